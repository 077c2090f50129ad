#pragma once
// The platform's visual styles (uxtheme.dll), loaded on first use. Every call
// is safe without the library: it then does nothing and reports failure, so
// callers need only ThemesAvailable() to choose their drawing path.

#include <windows.h>

#include "core/Handles.h"

typedef HANDLE HTHEME;

namespace Themes {

// The library is loaded (NT 5.1 or later, from the system folder only).
bool ThemesAvailable();

// The platforms that have visual styles: NT from version 5.1 on.
bool PlatformHasThemes(const OSVERSIONINFOA& Version);

// Thin callers of the library's entry points. Without the library, or without
// the entry point, the handle results are nullptr and the others E_NOTIMPL (0 for
// GetThemeSysSize).
// The theme's sizes are those for Dpi pixels per inch where the system has
// themes for each (Windows 10, 1703 on), else the system's.
HTHEME OpenThemeData(HWND Wnd, LPCWSTR ClassList, int Dpi);
HRESULT CloseThemeData(HTHEME Theme);
HRESULT DrawThemeEdge(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT DestRect, UINT Edge,
                      UINT Flags, LPRECT ContentRect);
HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT Rect,
                            LPCRECT ClipRect);
HRESULT DrawThemeText(HTHEME Theme, HDC DC, int PartId, int StateId, LPCWSTR Text, int CharCount,
                      DWORD TextFlags, DWORD TextFlags2, LPCRECT Rect);
HRESULT GetThemeTextExtent(HTHEME Theme, HDC DC, int PartId, int StateId, LPCWSTR Text,
                           int CharCount, DWORD TextFlags, LPCRECT BoundingRect, LPRECT ExtentRect);
int GetThemeSysSize(HTHEME Theme, int SizeId);
// Which size of a part: the least, its own, or the one to draw in a rectangle.
enum TThemeSize { tsMin, tsTrue, tsDraw };
HRESULT GetThemePartSize(HTHEME Theme, HDC DC, int PartId, int StateId, LPCRECT Rect,
                         TThemeSize Size, SIZE* Result);

} // namespace Themes

// A theme opened on a window, closed with it.
using TUniqueTheme = TUniqueAny<HTHEME, Themes::CloseThemeData>;
