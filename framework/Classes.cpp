#include "framework/Classes.h"

#include <windows.h>

int TStringList::Add(const std::string& S) {
    FStrings.push_back(S);
    return Count() - 1;
}

int TStringList::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& item = FStrings[i];
        bool equal = FCaseSensitive
                         ? item == S
                         : CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, item.data(),
                                          static_cast<int>(item.size()), S.data(),
                                          static_cast<int>(S.size())) == CSTR_EQUAL;
        if (equal)
            return i;
    }
    return -1;
}
