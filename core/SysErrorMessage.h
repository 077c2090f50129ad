#pragma once
// The system's text for an error code.

#include <windows.h>

#include <string>

// The system's text for an error code, at most 255 characters, without the
// trailing line break, blanks and full stop; empty when there is none.
std::string SysErrorMessage(DWORD Error);
