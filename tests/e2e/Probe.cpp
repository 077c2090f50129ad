// A program the launcher starts in the tests: it records that it started, with
// its own path and command line, then runs until the test lets it end.

#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string self(path, n);
    std::string folder = self.substr(0, self.rfind('\\') + 1);
    std::string id = std::to_string(GetCurrentProcessId());
    std::string record = self + "\r\n" + GetCommandLineA() + "\r\n";
    // Written under a temporary name and renamed, so a reader never sees half of it.
    std::string file = folder + "probe-" + id + ".started";
    HANDLE f =
        CreateFileA((file + ".tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(f, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(f);
    MoveFileA((file + ".tmp").c_str(), file.c_str());
    std::string release = folder + "probe-" + id + ".release";
    std::string releaseAll = folder + "release-all";
    for (int i = 0; i < 60000 / 20; ++i) { // never more than a minute
        if (GetFileAttributesA(release.c_str()) != INVALID_FILE_ATTRIBUTES ||
            GetFileAttributesA(releaseAll.c_str()) != INVALID_FILE_ATTRIBUTES)
            break;
        Sleep(20);
    }
    return 0;
}
