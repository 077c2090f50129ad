#include "framework/Themes.h"

#include "core/Platform.h"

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
using GetThemePartSizeFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, int, SIZE*);

struct TThemeLibrary {
    HMODULE Module = nullptr;
    OpenThemeDataFn Open = nullptr;
    CloseThemeDataFn Close = nullptr;
    DrawThemeEdgeFn Edge = nullptr;
    DrawThemeBackgroundFn Background = nullptr;
    DrawThemeTextFn Text = nullptr;
    GetThemeTextExtentFn TextExtent = nullptr;
    GetThemeSysSizeFn SysSize = nullptr;
    GetThemePartSizeFn PartSize = nullptr;
};

TThemeLibrary LoadLibraryOnce() {
    TThemeLibrary lib;
    OSVERSIONINFOA version;
    if (!ReadWindowsVersion(version) || !PlatformHasThemes(version))
        return lib;
    // Kept for the process's life: theme handles may outlive any one window.
    lib.Module = LoadSystemLibrary("uxtheme.dll");
    if (!lib.Module)
        return lib;
    ResolveEntry(lib.Module, "OpenThemeData", lib.Open);
    ResolveEntry(lib.Module, "CloseThemeData", lib.Close);
    ResolveEntry(lib.Module, "DrawThemeEdge", lib.Edge);
    ResolveEntry(lib.Module, "DrawThemeBackground", lib.Background);
    ResolveEntry(lib.Module, "DrawThemeText", lib.Text);
    ResolveEntry(lib.Module, "GetThemeTextExtent", lib.TextExtent);
    ResolveEntry(lib.Module, "GetThemeSysSize", lib.SysSize);
    ResolveEntry(lib.Module, "GetThemePartSize", lib.PartSize);
    return lib;
}

const TThemeLibrary& Library() {
    static const TThemeLibrary lib = LoadLibraryOnce();
    return lib;
}

} // namespace

bool PlatformHasThemes(const OSVERSIONINFOA& Version) {
    return IsNTPlatform(Version) && VersionAtLeast(Version, 5, 1);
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

HRESULT GetThemePartSize(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT Rect,
                         TThemeSize Size, SIZE* Result) {
    auto f = Library().PartSize;
    return f ? f(Theme, DC, PartId, StateId, Rect, Size, Result) : E_NOTIMPL;
}

} // namespace Themes
