#include "launcher/LauncherInstance.h"

#include <cstdint>

namespace {
// What the first launcher tells the later ones: its window, 0 until it has one.
struct TShared {
    volatile LONG Window;
};

// The object's name: kernel object names are shorter than paths and take no
// backslash, so the path (in capitals) is hashed (64-bit FNV-1a).
std::wstring ObjectName(std::wstring Path) {
    CharUpperBuffW(Path.data(), static_cast<DWORD>(Path.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : Path)
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    wchar_t name[32];
    wsprintfW(name, L"Local\\AutoRun.%08lX%08lX", static_cast<DWORD>(hash >> 32),
              static_cast<DWORD>(hash));
    return name;
}
} // namespace

// Without the object nothing can be found out, and this launcher runs.
TLauncherInstance::TLauncherInstance(const std::wstring& ExePath) {
    const std::wstring name = ObjectName(ExePath);
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(TShared), name.c_str());
    // Whether the mapping was made or found, read before anything else runs.
    FFirst = !mapping || GetLastError() != ERROR_ALREADY_EXISTS;
    FMapping.reset(mapping);
    FView.reset(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TShared)));
}

void TLauncherInstance::ActivateFirst() const {
    const auto* shared = static_cast<const TShared*>(FView.get());
    HWND window =
        shared ? reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<ULONG>(shared->Window)))
               : nullptr;
    if (!window)
        return;
    // The task-bar button is the window's owner's, the application's window:
    // that one is minimised (the window then hidden with it) and restored,
    // and hidden while the launcher waits out of sight.
    HWND owner = GetWindow(window, GW_OWNER);
    HWND button = owner ? owner : window;
    if (!IsWindowVisible(button)) {
        // The person started the medium to see it: the first may come to
        // the front, as this start could.
        DWORD first = 0;
        GetWindowThreadProcessId(window, &first);
        AllowSetForegroundWindow(first);
        PostMessageA(window, WM_SHOWAGAIN, 0, 0);
        return;
    }
    // Restored as its task-bar button restores it, which shows the windows
    // it hid along with it; posted, so a first launcher that does not answer
    // keeps no start waiting.
    if (IsIconic(button))
        PostMessageA(button, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(window);
}

void TLauncherInstance::Publish(HWND Window) {
    if (auto* shared = static_cast<TShared*>(FView.get()))
        InterlockedExchange(&shared->Window, static_cast<LONG>(reinterpret_cast<UINT_PTR>(Window)));
}

void TLauncherInstance::Withdraw() {
    FView.reset();
    FMapping.reset();
}
