#pragma once
// Libraries from the system folder only.

#include <windows.h>

// Makes every later DLL load of the process, the system's own delayed ones
// included, search the system folder only: never the program's folder (a
// writable medium may carry a DLL named like a system library) nor the current
// folder. Both calls are looked up at run time, for systems that lack them.
void RestrictDllSearch();

// Loads a system DLL by its full path in the system folder, so that a file of
// the same name beside the program (on the medium) is never picked up;
// nullptr when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* FileName) noexcept;
