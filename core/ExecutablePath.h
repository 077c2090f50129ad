#pragma once
// Where the running program lives.

#include <string>

// The full path of the running executable, in wide characters: a folder of
// any name keeps its name, which the 8-bit path would not outside the
// system's code page. Empty when it cannot be had.
std::wstring ExecutablePath();

// The folder of the running program, ending in exactly one backslash.
std::wstring ExecutableFolder();
