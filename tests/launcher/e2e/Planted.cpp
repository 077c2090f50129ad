// A DLL that the tests plant beside the launcher under the names of system
// libraries: whichever process loads it leaves a record beside it,
// <its path>.<process id>.loaded.

#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
    if (Reason != DLL_PROCESS_ATTACH)
        return TRUE;
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(Instance, path, MAX_PATH);
    const std::string record =
        std::string(path, n) + "." + std::to_string(GetCurrentProcessId()) + ".loaded";
    CloseHandle(CreateFileA(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return TRUE;
}
