#pragma once
// The kit's texts and paths are UTF-8 from its command line to its output, so
// that every name and text keeps every character of every script, whatever
// the system's code page; they meet the platform's wide calls and a language
// file's code page only here.

#include <windows.h>

#include <string>
#include <string_view>

std::wstring Wide(std::string_view Utf8);
std::string Utf8(std::wstring_view Text);
// Text written in CodePage (a language file's value) as UTF-8, to show.
std::string Utf8FromCodePage(std::string_view Text, UINT CodePage);
