#pragma once
// Drawing routines the buttons share: 3-D frames from a face colour, a solid
// fill, the drop-down arrow, and the integer HLS colour model the frame shades
// are derived with (hue, lightness and saturation each 0..252).

#include <windows.h>

#include "framework/Graphics.h"

// Fills with an opaque empty text output: cheaper than a brush per edge.
void FillSolidRect(HDC DC, int X, int Y, int W, int H, COLORREF Color);

struct THLS {
    int H, L, S;
    bool operator==(const THLS&) const = default;
};
THLS RGBToHLS(COLORREF Color);
COLORREF HLSToRGB(int H, int L, int S);

// The four frame colours: highlight, dark shadow, light (face), shadow.
struct TElFrameColors {
    COLORREF Hi, Dk, Lt, Sh;
};
// Lighter and darker shades of Face (the light edge is Face itself).
TElFrameColors ShadesOf(COLORREF Face);
// System button colours for the system face and for black; shades of the
// face otherwise.
TElFrameColors FrameColorsFor(TColor Face);

// A ring of edges Line pixels wide just inside R: the top and left ones in
// TopLeft, the others in BottomRight.
void DrawRing(HDC DC, const RECT& R, int Line, COLORREF TopLeft, COLORREF BottomRight);
// One ring (Thin) or two rings of edges Line pixels wide just inside R.
void DrawButtonFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed, TColor Face, bool Thin,
                     int Line = 1);
// The same with explicit colours; a pressed frame then always has full edges.
void DrawButtonFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed,
                     const TElFrameColors& Custom, bool Thin, int Line = 1);

// A small down-pointing arrow (7 units wide, a unit being Unit pixels) near
// the middle of R; embossed when disabled. Nothing when R is narrower than 6
// units or lower than 3.
void DrawArrow(HDC DC, const RECT& R, TColor Color, bool Enabled, int Unit = 1);
