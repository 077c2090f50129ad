/*
 * Writes one line of UTF-8 text to the standard output or error: as wide characters when the
 * handle is a console, otherwise as the UTF-8 bytes unchanged.
 */
#include "kit/Console.h"

#include <windows.h>

#include <string>

#include "kit/Utf8.h"

void WriteLine(TStream Stream, std::string_view Text) {
    const HANDLE handle =
        GetStdHandle(Stream == TStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    const std::string line = std::string(Text) + "\n";
    DWORD mode, written;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Wide(line);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
