/*
 * Loads uxtheme.dll on first use and forwards each Themes call to the entry point found there.
 * TThemeLibrary holds the module and one pointer per entry point, and any of them may be null: the
 * module on platforms without themes, a pointer where that system's library lacks the function.
 * Each wrapper checks its own pointer and otherwise returns E_NOTIMPL, nullptr or 0. OpenThemeData
 * prefers the per-DPI entry point.
 */
#include "framework/Themes.h"

#include <uxtheme.h>

#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"
#include "core/WindowsVersion.h"

namespace Themes {

namespace {

// Kept for the process's life: theme handles may outlive any one window. The
// platform check always passes on the systems the launcher runs on (Windows 7
// on); it stays as the controls' rule has it.
HMODULE LoadThemeModule() noexcept {
    // When the version cannot be read, no library is loaded and themes stay unavailable.
    OSVERSIONINFOA version;
    return ReadWindowsVersion(version) && PlatformHasThemes(version)
               ? LoadSystemLibrary("uxtheme.dll")
               : nullptr;
}

struct TThemeLibrary {
    // Declared first because members initialize in declaration order and every RUNTIME_ENTRY below
    // reads Module.
    HMODULE Module = LoadThemeModule();
    RUNTIME_ENTRY(Module, OpenThemeData);
    RUNTIME_ENTRY(Module, OpenThemeDataForDpi);
    RUNTIME_ENTRY(Module, CloseThemeData);
    RUNTIME_ENTRY(Module, DrawThemeEdge);
    RUNTIME_ENTRY(Module, DrawThemeBackground);
    RUNTIME_ENTRY(Module, DrawThemeText);
    RUNTIME_ENTRY(Module, GetThemeTextExtent);
    RUNTIME_ENTRY(Module, GetThemeSysSize);
    RUNTIME_ENTRY(Module, GetThemePartSize);
};

const TThemeLibrary& Library() {
    return RuntimeTable<TThemeLibrary>();
}

} // namespace

bool PlatformHasThemes(const OSVERSIONINFOA& Version) {
    // NT 5.1 or later; an earlier NT version or a non-NT platform gives false.
    return IsNTPlatform(Version) && VersionAtLeast(Version, 5, 1);
}

bool ThemesAvailable() {
    return Library().Module != nullptr;
}

HTHEME OpenThemeData(HWND Wnd, LPCWSTR ClassList, int Dpi) {
    const TThemeLibrary& library = Library();
    // Where the per-DPI entry point is missing, the plain one is used and Dpi is ignored, so sizes
    // follow the system's DPI.
    if (library.OpenThemeDataForDpi)
        return library.OpenThemeDataForDpi(Wnd, ClassList, Dpi);
    return library.OpenThemeData ? library.OpenThemeData(Wnd, ClassList) : nullptr;
}

HRESULT CloseThemeData(HTHEME Theme) {
    auto f = Library().CloseThemeData;
    // E_NOTIMPL is a failing HRESULT, so callers testing FAILED treat a missing library like any
    // other failure.
    return f ? f(Theme) : E_NOTIMPL;
}

HRESULT DrawThemeEdge(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT DestRect, UINT Edge,
                      UINT Flags, LPRECT ContentRect) {
    auto f = Library().DrawThemeEdge;
    return f ? f(Theme, DC, PartId, StateId, DestRect, Edge, Flags, ContentRect) : E_NOTIMPL;
}

HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT Rect,
                            LPCRECT ClipRect) {
    auto f = Library().DrawThemeBackground;
    return f ? f(Theme, DC, PartId, StateId, Rect, ClipRect) : E_NOTIMPL;
}

HRESULT DrawThemeText(HTHEME Theme, HDC DC, int PartId, int StateId, LPCWSTR Text, int CharCount,
                      DWORD TextFlags, DWORD TextFlags2, LPCRECT Rect) {
    auto f = Library().DrawThemeText;
    return f ? f(Theme, DC, PartId, StateId, Text, CharCount, TextFlags, TextFlags2, Rect)
             : E_NOTIMPL;
}

HRESULT GetThemeTextExtent(HTHEME Theme, HDC DC, int PartId, int StateId, LPCWSTR Text,
                           int CharCount, DWORD TextFlags, LPCRECT BoundingRect,
                           LPRECT ExtentRect) {
    auto f = Library().GetThemeTextExtent;
    return f ? f(Theme, DC, PartId, StateId, Text, CharCount, TextFlags, BoundingRect, ExtentRect)
             : E_NOTIMPL;
}

int GetThemeSysSize(HTHEME Theme, int SizeId) {
    auto f = Library().GetThemeSysSize;
    // This returns a size rather than an HRESULT, so 0 stands in for failure and cannot be told
    // from a real size of 0.
    return f ? f(Theme, SizeId) : 0;
}

// TThemeSize is cast straight to THEMESIZE below, so its values must equal the library's;
// reordering the enum stops the build here instead of asking for the wrong size.
static_assert(static_cast<int>(tsMin) == TS_MIN && static_cast<int>(tsTrue) == TS_TRUE &&
              static_cast<int>(tsDraw) == TS_DRAW);

HRESULT GetThemePartSize(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT Rect,
                         TThemeSize Size, SIZE* Result) {
    auto f = Library().GetThemePartSize;
    // The library only reads Rect, which its declaration leaves writable.
    return f ? f(Theme, DC, PartId, StateId, const_cast<LPRECT>(Rect), static_cast<THEMESIZE>(Size),
                 Result)
             : E_NOTIMPL;
}

} // namespace Themes
