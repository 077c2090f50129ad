#pragma once
// 8-bit text in a code page, and the code page a language writes in.

#include <windows.h>

#include <string>
#include <string_view>

// Text in CodePage (the system's by default) as wide characters, and back.
std::wstring ToWide(std::string_view Text, UINT CodePage = CP_ACP);
std::string ToAnsi(const std::wstring& Text, UINT CodePage = CP_ACP);

// The 8-bit code page a language writes in, the language named as the
// platform names locales ("ru", "pt-BR"); 0 when it has none (it writes in
// Unicode only) or the name is no language the system knows.
UINT LanguageCodePage(const std::string& Name);
