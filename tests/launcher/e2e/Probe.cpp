// A program the launcher starts in the tests: it records that it started, with
// its own path and command line (in UTF-8), then runs until the test lets it
// end. Its paths are wide, so it works in a folder of any name.

#include <windows.h>

#include <string>

namespace {
std::string Utf8(const std::wstring& Text) {
    std::string text(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, Text.data(),
                                                             static_cast<int>(Text.size()), nullptr,
                                                             0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), text.data(),
                        static_cast<int>(text.size()), nullptr, nullptr);
    return text;
}

bool Exists(const std::wstring& Path) {
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t path[32768];
    DWORD n = GetModuleFileNameW(nullptr, path, 32768);
    std::wstring self(path, n);
    std::wstring folder = self.substr(0, self.rfind(L'\\') + 1);
    std::wstring id = std::to_wstring(GetCurrentProcessId());
    std::string record = Utf8(self) + "\r\n" + Utf8(GetCommandLineW()) + "\r\n";
    // Written under a temporary name and renamed, so a reader never sees half of it.
    std::wstring file = folder + L"probe-" + id + L".started";
    HANDLE f =
        CreateFileW((file + L".tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(f, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(f);
    MoveFileW((file + L".tmp").c_str(), file.c_str());
    std::wstring release = folder + L"probe-" + id + L".release";
    std::wstring releaseAll = folder + L"release-all";
    for (int i = 0; i < 60000 / 20; ++i) { // never more than a minute
        if (Exists(release) || Exists(releaseAll))
            break;
        Sleep(20);
    }
    return 0;
}
