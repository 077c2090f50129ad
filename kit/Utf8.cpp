/*
 * Thin UTF-8 wrappers over the code-page conversions, routing a language file's text through
 * UTF-16.
 */
#include "kit/Utf8.h"

#include "core/CodePage.h"

std::wstring Wide(std::string_view Utf8) {
    return ToWide(Utf8, CP_UTF8);
}

std::string Utf8(std::wstring_view Text) {
    return ToAnsi(std::wstring(Text), CP_UTF8);
}

std::string Utf8FromCodePage(std::string_view Text, UINT CodePage) {
    return Utf8(ToWide(Text, CodePage));
}
