/*
 * Converts between 8-bit text in a code page and wide text, and asks the system for the ANSI code
 * page of a named locale.
 */
#include "core/CodePage.h"

#include <algorithm>

std::wstring ToWide(std::string_view Text, UINT CodePage) {
    const int size = static_cast<int>(Text.size());
    // The first call, with no buffer, only measures; a failed call gives 0 and so an empty result.
    // The explicit length means no terminator is counted and embedded nulls are kept.
    std::wstring wide(std::max(MultiByteToWideChar(CodePage, 0, Text.data(), size, nullptr, 0), 0),
                      L'\0');
    MultiByteToWideChar(CodePage, 0, Text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string ToAnsi(const std::wstring& Text, UINT CodePage) {
    const int size = static_cast<int>(Text.size());
    std::string text(
        std::max(WideCharToMultiByte(CodePage, 0, Text.data(), size, nullptr, 0, nullptr, nullptr),
                 0),
        '\0');
    WideCharToMultiByte(CodePage, 0, Text.data(), size, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
    return text;
}

UINT LanguageCodePage(const std::string& Name) {
    // An empty name is the platform's invariant locale, no language; an
    // unknown one leaves the answer 0.
    UINT codePage = 0;
    if (!Name.empty())
        GetLocaleInfoEx(ToWide(Name).c_str(), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<wchar_t*>(&codePage), sizeof codePage / sizeof(wchar_t));
    return codePage;
}
