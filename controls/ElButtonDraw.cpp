/*
 * Draws button frames and the drop-down arrow entirely from solid rectangles, and converts between
 * RGB and an integer HLS model to derive frame shades from a face colour. To draw a frame,
 * FrameColorsFor or an explicit colour set supplies the four colours, and DrawFrame picks the edge
 * colours for the pressed and full-edge cases. DrawRing then draws one or two rings, each edge by
 * FillSolidRect. The HLS routines add half the divisor before each integer division, so every
 * result is rounded to the nearest value.
 */
#include "controls/ElButtonDraw.h"

#include <algorithm>

namespace {

// HLS components run from 0 to HLSMax. 252 divides exactly by 6 and by 12, which the hue sixths
// and their rounding terms below depend on.
constexpr int HLSMax = 252;
constexpr int RGBMax = 255;
constexpr int Undefined = HLSMax * 2 / 3; // hue of a grey

// Moves a hue by one full turn in either direction and is applied once.
int WrapHue(int H) {
    if (H < 0)
        H += HLSMax;
    if (H > HLSMax)
        H -= HLSMax;
    return H;
}

// Rounds to the nearest RGB level and clamps the result. Example: 126 gives (126*255+126)/252 =
// 128.
int ScaleToRGB(int X) {
    return std::clamp((X * RGBMax + HLSMax / 2) / HLSMax, 0, RGBMax);
}

// A raised frame is lit top-left and shaded bottom-right, and a pressed frame swaps the two.
// Without full edges the inner ring uses the light (face) colour on all sides, so only the outer
// ring shows relief. The inner ring sits Line pixels further in and is left out when Thin.
void DrawFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed, const TElFrameColors& C,
               bool Thin, int Line) {
    COLORREF outerTL, outerBR, innerTL, innerBR;
    if (!Pressed && FullEdges) {
        outerTL = C.Hi, outerBR = C.Dk, innerTL = C.Lt, innerBR = C.Sh;
    } else if (!Pressed) {
        outerTL = C.Hi, outerBR = C.Sh, innerTL = C.Lt, innerBR = C.Lt;
    } else if (FullEdges) {
        outerTL = C.Dk, outerBR = C.Hi, innerTL = C.Sh, innerBR = C.Lt;
    } else {
        outerTL = C.Sh, outerBR = C.Hi, innerTL = C.Lt, innerBR = C.Lt;
    }
    DrawRing(DC, R, Line, outerTL, outerBR);
    if (!Thin)
        DrawRing(DC, {R.left + Line, R.top + Line, R.right - Line, R.bottom - Line}, Line, innerTL,
                 innerBR);
}

} // namespace

void DrawRing(HDC DC, const RECT& R, int Line, COLORREF TopLeft, COLORREF BottomRight) {
    const int x = R.left, y = R.top, w = R.right - R.left, h = R.bottom - R.top;
    FillSolidRect(DC, x, y, w - Line, Line, TopLeft);
    FillSolidRect(DC, x, y, Line, h - Line, TopLeft);
    FillSolidRect(DC, x + w - Line, y, Line, h, BottomRight);
    FillSolidRect(DC, x, y + h - Line, w, Line, BottomRight);
}

void FillSolidRect(HDC DC, int X, int Y, int W, int H, COLORREF Color) {
    if (W <= 0 || H <= 0) // a frame too small for this edge
        return;
    // The previous background colour is put back afterwards, so the caller's DC keeps its state.
    COLORREF old = SetBkColor(DC, Color);
    RECT r{X, Y, X + W, Y + H};
    ExtTextOutA(DC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(DC, old);
}

// Lightness is the rounded mean of the maximum and minimum channels, scaled to HLSMax. Example:
// white gives (510*252+255)/510 = 252. A grey stops here with saturation 0 and the undefined hue.
// Otherwise saturation is the range divided by the sum on the dark side, or by the sum's distance
// from 2*RGBMax on the light side.
THLS RGBToHLS(COLORREF Color) {
    int r = GetRValue(Color), g = GetGValue(Color), b = GetBValue(Color);
    int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    THLS hls{Undefined, ((mx + mn) * HLSMax + RGBMax) / (2 * RGBMax), 0};
    if (mx == mn)
        return hls;
    int sum = mx + mn, range = mx - mn;
    if (hls.L <= HLSMax / 2)
        hls.S = (range * HLSMax + sum / 2) / sum;
    else
        hls.S = (range * HLSMax + (2 * RGBMax - sum) / 2) / (2 * RGBMax - sum);
    // Measures each channel's distance from the maximum as a fraction of the range, in sixths of a
    // turn. The channel that holds the maximum picks the third of the circle. Example: for pure
    // red, d(b) = d(g) = (255*42+127)/255 = 42, so the hue is 0.
    auto d = [&](int c) { return ((mx - c) * (HLSMax / 6) + range / 2) / range; };
    if (r == mx)
        hls.H = d(b) - d(g);
    else if (g == mx)
        hls.H = HLSMax / 3 + d(r) - d(b);
    else
        hls.H = 2 * HLSMax / 3 + d(g) - d(r);
    hls.H = WrapHue(hls.H);
    return hls;
}

// Zero saturation gives a grey of the scaled lightness. Otherwise m2 and m1 are the top and bottom
// of a trapezoid ramp, and each channel samples that ramp at the hue: red a third of a turn ahead,
// green at the hue itself and blue a third behind.
COLORREF HLSToRGB(int H, int L, int S) {
    if (S == 0) {
        int grey = std::clamp(L * RGBMax / HLSMax, 0, RGBMax);
        return RGB(grey, grey, grey);
    }
    int m2 = L <= HLSMax / 2 ? (L * (HLSMax + S) + HLSMax / 2) / HLSMax
                             : L + S - (L * S + HLSMax / 2) / HLSMax;
    int m1 = 2 * L - m2;
    // The ramp rises from m1 to m2 over the first sixth of a turn, holds m2 up to half a turn,
    // falls back over the sixth that ends at two thirds, and stays at m1 after that.
    auto ramp = [&](int h) {
        h = WrapHue(h);
        if (h < HLSMax / 6)
            return m1 + ((m2 - m1) * h + HLSMax / 12) / (HLSMax / 6);
        if (h < HLSMax / 2)
            return m2;
        if (h < HLSMax * 2 / 3)
            return m1 + ((m2 - m1) * (HLSMax * 2 / 3 - h) + HLSMax / 12) / (HLSMax / 6);
        return m1;
    };
    return RGB(ScaleToRGB(ramp(H + HLSMax / 3)), ScaleToRGB(ramp(H)),
               ScaleToRGB(ramp(H - HLSMax / 3)));
}

// Keeps hue and saturation and changes only lightness. The highlight is raised by a third, the
// dark shadow lowered by half and the shadow lowered by a third. Example: L 120 gives 160, 60 and
// 80.
TElFrameColors ShadesOf(COLORREF Face) {
    const THLS hls = RGBToHLS(Face);
    // The shades stay a little short of white.
    constexpr int Top = 239;
    return {HLSToRGB(hls.H, std::min(Top, hls.L + hls.L / 3), hls.S),
            HLSToRGB(hls.H, std::min(Top, hls.L - hls.L / 2), hls.S), Face,
            HLSToRGB(hls.H, std::min(Top, hls.L - hls.L / 3), hls.S)};
}

// The system face returns the system colours unchanged. Any other face whose lightness is 0 keeps
// the system colours, with only the light edge replaced by the face. Every other face gets its own
// shades from ShadesOf.
TElFrameColors FrameColorsFor(TColor Face) {
    TElFrameColors c{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW),
                     GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW)};
    if (Face == clBtnFace)
        return c;
    const COLORREF face = ColorToRGB(Face);
    c.Lt = face;
    if (RGBToHLS(face).L == 0) // black has no shades: the system's frame it is
        return c;
    return ShadesOf(face);
}

void DrawButtonFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed, TColor Face, bool Thin,
                     int Line) {
    DrawFrame(DC, R, FullEdges, Pressed, FrameColorsFor(Face), Thin, Line);
}

void DrawButtonFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed,
                     const TElFrameColors& Custom, bool Thin, int Line) {
    DrawFrame(DC, R, FullEdges || Pressed, Pressed, Custom, Thin, Line);
}

// Centres the shape: the 7-unit top row starts 3 units left of the middle, and the four rows start
// 2 units above it. Example: a 20x10 rectangle with Unit 1 puts the top row at x 7 to 13 on row y
// 3.
void DrawArrow(HDC DC, const RECT& R, TColor Color, bool Enabled, int Unit) {
    int w = R.right - R.left, h = R.bottom - R.top;
    if (w < 6 * Unit || h < 3 * Unit)
        return;
    int x = R.left + std::max(w / 2 - 3 * Unit, 0), y = R.top + std::max(h / 2 - 2 * Unit, 0);
    // Rows of 7, 5, 3 and 1 units, each a unit further right and down.
    auto triangle = [&](int X, int Y, COLORREF C) {
        for (int row = 0; row < 4; ++row)
            FillSolidRect(DC, X + row * Unit, Y + row * Unit, (7 - 2 * row) * Unit, Unit, C);
    };
    if (Enabled) {
        triangle(x, y, ColorToRGB(Color));
    } else {
        triangle(x + Unit, y + Unit, GetSysColor(COLOR_BTNHIGHLIGHT));
        triangle(x, y, GetSysColor(COLOR_BTNSHADOW));
    }
}
