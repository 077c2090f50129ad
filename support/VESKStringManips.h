#pragma once
// Substring search on 8-bit strings, positions counted from 1, 0 for none.

#include <string>

class TStringManips {
public:
    TStringManips() = delete;

    // Position in S of the first SubStr that begins at or after From; 0 when
    // there is none, when SubStr is empty, or when From lies beyond S.
    static int PosFrom(int From, const std::string& S, const std::string& SubStr);
    static int PosOf(const std::string& S, const std::string& SubStr) {
        return PosFrom(1, S, SubStr);
    }
    // True when S begins with Prefix; an empty Prefix never matches.
    static bool StartsWith(const std::string& S, const std::string& Prefix) {
        return PosOf(S, Prefix) == 1;
    }
};
