#pragma once
// Libraries from the system folder only.

#include <windows.h>

// Makes every later DLL load of the process, the system's own delayed ones
// included, search the system folder only: never the program's folder (a
// writable medium may carry a DLL named like a system library) nor the current
// folder. Both calls are looked up at run time: Windows 7 has the first only
// with its update KB2533623.
void RestrictDllSearch();

// Loads a system DLL by its full path in the system folder, so that a file of
// the same name beside the program (on the medium) is never picked up;
// nullptr, with the reason as the thread's last error, when it cannot be
// loaded.
HMODULE LoadSystemLibrary(const char* FileName) noexcept;

// A system library as a table of functions loaded at run time holds it
// (RuntimeTable.h) when a missing library is reported: loaded by
// LoadSystemLibrary, with the load's error kept for the report.
struct TSystemLibrary {
    explicit TSystemLibrary(const char* FileName) noexcept
        : Module(LoadSystemLibrary(FileName)), Error(Module ? ERROR_SUCCESS : GetLastError()) {}
    operator HMODULE() const noexcept { return Module; }

    HMODULE Module;
    DWORD Error;
};
