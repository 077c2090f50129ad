/*
 * Confines the process's DLL search to the system folder, and loads system DLLs by a full path
 * built in a fixed buffer from GetSystemDirectoryA, with no allocation.
 */
#include "core/SystemLibrary.h"

#include <cstring>

#include "core/RuntimeTable.h"

void RestrictDllSearch() {
    const struct {
        HMODULE Module = GetModuleHandleA("kernel32.dll");
        RUNTIME_ENTRY(Module, SetDefaultDllDirectories);
        RUNTIME_ENTRY(Module, SetDllDirectoryA);
    } kernel;
    if (kernel.SetDefaultDllDirectories)
        kernel.SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (kernel.SetDllDirectoryA)
        kernel.SetDllDirectoryA(""); // takes the current folder out of the search
}

HMODULE LoadSystemLibrary(const char* FileName) noexcept {
    // Built in place: nothing here may fail but the load itself.
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    const size_t name = std::strlen(FileName);
    if (length == 0)
        return nullptr;
    if (length + 1 + name >= MAX_PATH) {
        // Setting the last error lets a caller tell a path that is too long from a failed folder
        // lookup or load, since all three give nullptr.
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    if (path[length - 1] != '\\')
        path[length++] = '\\';
    std::memcpy(path + length, FileName, name + 1);
    return LoadLibraryA(path);
}
