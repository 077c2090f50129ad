/*
 * Searches 8-bit text for a substring from a 1-based start, answering its 1-based position or 0.
 */
#include "support/VESKStringManips.h"

int TStringManips::PosFrom(int From, const std::string& S, const std::string& SubStr) {
    if (From < 1)
        From = 1;
    if (SubStr.empty() || static_cast<size_t>(From) > S.size())
        return 0;
    // From 3 searches from index 2; a match there answers 3.
    size_t p = S.find(SubStr, static_cast<size_t>(From - 1));
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}
