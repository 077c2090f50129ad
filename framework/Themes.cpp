#include "framework/Themes.h"

#include <string>

namespace Themes {

namespace {

using OpenThemeDataFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME);
using DrawThemeEdgeFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, UINT, UINT, LPRECT);
using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, LPCRECT);
using DrawThemeTextFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD,
                                         LPCRECT);
using GetThemeTextExtentFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, LPCRECT,
                                              LPRECT);
using GetThemeSysSizeFn = int(WINAPI*)(HTHEME, int);

struct TThemeLibrary {
    HMODULE Module = nullptr;
    OpenThemeDataFn Open = nullptr;
    CloseThemeDataFn Close = nullptr;
    DrawThemeEdgeFn Edge = nullptr;
    DrawThemeBackgroundFn Background = nullptr;
    DrawThemeTextFn Text = nullptr;
    GetThemeTextExtentFn TextExtent = nullptr;
    GetThemeSysSizeFn SysSize = nullptr;
};

template <class F> void Resolve(HMODULE Module, const char* Name, F& Entry) {
    Entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

// A DLL of the same name beside the program (on the medium) must never be
// picked up, so only the full path into the system folder is tried.
HMODULE LoadFromSystemFolder() {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::string path(folder, length);
    if (path.back() != '\\')
        path += '\\';
    path += "uxtheme.dll";
    return LoadLibraryA(path.c_str());
}

TThemeLibrary LoadLibraryOnce() {
    TThemeLibrary lib;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || !PlatformHasThemes(version))
        return lib;
    // Kept for the process's life: theme handles may outlive any one window.
    lib.Module = LoadFromSystemFolder();
    if (!lib.Module)
        return lib;
    Resolve(lib.Module, "OpenThemeData", lib.Open);
    Resolve(lib.Module, "CloseThemeData", lib.Close);
    Resolve(lib.Module, "DrawThemeEdge", lib.Edge);
    Resolve(lib.Module, "DrawThemeBackground", lib.Background);
    Resolve(lib.Module, "DrawThemeText", lib.Text);
    Resolve(lib.Module, "GetThemeTextExtent", lib.TextExtent);
    Resolve(lib.Module, "GetThemeSysSize", lib.SysSize);
    return lib;
}

const TThemeLibrary& Library() {
    static const TThemeLibrary lib = LoadLibraryOnce();
    return lib;
}

} // namespace

bool PlatformHasThemes(const OSVERSIONINFOA& Version) {
    return Version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           (Version.dwMajorVersion > 5 ||
            (Version.dwMajorVersion == 5 && Version.dwMinorVersion >= 1));
}

bool ThemesAvailable() {
    return Library().Module != nullptr;
}

HTHEME OpenThemeData(HWND Wnd, LPCWSTR ClassList) {
    auto f = Library().Open;
    return f ? f(Wnd, ClassList) : nullptr;
}

HRESULT CloseThemeData(HTHEME Theme) {
    auto f = Library().Close;
    return f ? f(Theme) : E_NOTIMPL;
}

HRESULT DrawThemeEdge(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT DestRect, UINT Edge,
                      UINT Flags, LPRECT ContentRect) {
    auto f = Library().Edge;
    return f ? f(Theme, DC, PartId, StateId, DestRect, Edge, Flags, ContentRect) : E_NOTIMPL;
}

HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT Rect,
                            LPCRECT ClipRect) {
    auto f = Library().Background;
    return f ? f(Theme, DC, PartId, StateId, Rect, ClipRect) : E_NOTIMPL;
}

HRESULT DrawThemeText(HTHEME Theme, HDC DC, int PartId, int StateId, LPCWSTR Text, int CharCount,
                      DWORD TextFlags, DWORD TextFlags2, LPCRECT Rect) {
    auto f = Library().Text;
    return f ? f(Theme, DC, PartId, StateId, Text, CharCount, TextFlags, TextFlags2, Rect)
             : E_NOTIMPL;
}

HRESULT GetThemeTextExtent(HTHEME Theme, HDC DC, int PartId, int StateId, LPCWSTR Text,
                           int CharCount, DWORD TextFlags, LPCRECT BoundingRect,
                           LPRECT ExtentRect) {
    auto f = Library().TextExtent;
    return f ? f(Theme, DC, PartId, StateId, Text, CharCount, TextFlags, BoundingRect, ExtentRect)
             : E_NOTIMPL;
}

int GetThemeSysSize(HTHEME Theme, int SizeId) {
    auto f = Library().SysSize;
    return f ? f(Theme, SizeId) : 0;
}

} // namespace Themes
