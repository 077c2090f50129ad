#pragma once
// The system's text for an error code.

#include <windows.h>

#include <string>

#include "core/SettingScope.h"

// The code page the system's texts are given in: the system's own, unless a
// scope sets another (a program that writes UTF-8 wants them in UTF-8, among
// its other texts).
using TErrorTextCodePageScope = TSettingScope<struct TErrorTextCodePageTag, UINT>;

// The system's text for an error code, at most 255 characters, without the
// trailing line break, blanks and full stop; empty when there is none.
std::string SysErrorMessage(DWORD Error);
