// The shared drawing routines: the integer colour model, the frame rings and
// the drop-down arrow, read back pixel by pixel.

#include <gtest/gtest.h>

#include "controls/ElButtonDraw.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// Every canvas starts in this colour, so a pixel that still reads Paper shows that nothing was
// drawn there.
constexpr COLORREF Paper = RGB(0, 128, 0); // never a frame colour

// One round trip: RGBToHLS of Rgb must give Hls exactly, and HLSToRGB of Hls must give Back, which
// may differ from Rgb by rounding, as grey 128 comes back as 127.
struct HLSCase {
    COLORREF Rgb;
    THLS Hls;
    COLORREF Back; // what the HLS value turns back into
};

TEST(ElButtonDraw, ColourModelConvertsBothWays) {
    // The cases put white's lightness at 252 and pure red, green and blue at hues 0, 84 and 168;
    // greys carry hue 168 with saturation 0.
    const HLSCase cases[] = {
        {RGB(0, 0, 0), {168, 0, 0}, RGB(0, 0, 0)},
        {RGB(255, 255, 255), {168, 252, 0}, RGB(255, 255, 255)},
        {RGB(128, 128, 128), {168, 126, 0}, RGB(127, 127, 127)},
        {RGB(255, 0, 0), {0, 126, 252}, RGB(255, 0, 0)},
        {RGB(0, 255, 0), {84, 126, 252}, RGB(0, 255, 0)},
        {RGB(0, 0, 128), {168, 63, 252}, RGB(0, 0, 128)},
        {RGB(255, 0, 128), {231, 126, 252}, RGB(255, 0, 128)}, // hue wrapped below 0
    };
    for (const HLSCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Rgb);
        THLS hls = RGBToHLS(c.Rgb);
        EXPECT_EQ(hls.H, c.Hls.H);
        EXPECT_EQ(hls.L, c.Hls.L);
        EXPECT_EQ(hls.S, c.Hls.S);
        // The reverse conversion is fed the expected HLS rather than the computed one, so each
        // direction is checked on its own.
        EXPECT_EQ(HLSToRGB(c.Hls.H, c.Hls.L, c.Hls.S), c.Back);
    }
}

// The arguments are x, y, width, height: (1, 2, 3, 2) covers columns 1 to 3 and rows 2 to 3, and
// (4, 3) and (1, 4) are the first pixels just outside.
TEST(ElButtonDraw, FillSolidRectKeepsTheBackgroundColour) {
    TPixelCanvas canvas(6, 6, Paper);
    SetBkColor(canvas.DC(), RGB(1, 2, 3));
    FillSolidRect(canvas.DC(), 1, 2, 3, 2, RGB(200, 0, 0));
    EXPECT_EQ(GetBkColor(canvas.DC()), RGB(1, 2, 3));
    EXPECT_EQ(canvas.Pixel(1, 2), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Pixel(3, 3), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Pixel(4, 3), Paper);
    EXPECT_EQ(canvas.Pixel(1, 4), Paper);
    FillSolidRect(canvas.DC(), 0, 0, -3, 4, RGB(200, 0, 0)); // empty: nothing
    EXPECT_EQ(canvas.Pixel(0, 0), Paper);
}

// The colours of both rings of a frame drawn at (1, 1) with size 8 x 6.
struct Rings {
    // Outer and inner ring, each split into its top-left edges and its bottom-right edges.
    COLORREF OuterTL, OuterBR, InnerTL, InnerBR;
};

// For RECT{1, 1, 9, 7} the outer ring runs over columns 1 to 8 and rows 1 to 6, and the inner ring
// over columns 2 to 7 and rows 2 to 5; the bottom-right edges own the shared corners, such as (8,
// 1) and (1, 6).
Rings ReadRings(const TPixelCanvas& c) {
    // Every edge pixel of one ring must agree with the others of its side.
    auto same = [&](std::initializer_list<POINT> pts) {
        // The first listed point is the reference that the rest must match.
        COLORREF first = c.Pixel(pts.begin()->x, pts.begin()->y);
        for (POINT p : pts)
            EXPECT_EQ(c.Pixel(p.x, p.y), first) << p.x << "," << p.y;
        return first;
    };
    Rings r;
    r.OuterTL = same({{1, 1}, {7, 1}, {1, 5}});         // top to x+w-2, left to y+h-2
    r.OuterBR = same({{8, 1}, {8, 6}, {1, 6}, {4, 6}}); // right from y, bottom from x
    r.InnerTL = same({{2, 2}, {6, 2}, {2, 4}});
    r.InnerBR = same({{7, 2}, {7, 5}, {2, 5}});
    // Pixels just beyond opposite corners must stay Paper, so nothing is painted outside the
    // rectangle.
    EXPECT_EQ(c.Pixel(0, 0), Paper);
    EXPECT_EQ(c.Pixel(9, 7), Paper);
    EXPECT_EQ(c.Pixel(4, 3), Paper); // the face is not filled
    return r;
}

TEST(ElButtonDraw, FrameRingsTakeTheirColoursByCase) {
    // System colours are read at run time, so the expectations follow the current theme.
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), dk = GetSysColor(COLOR_3DDKSHADOW),
                   face = GetSysColor(COLOR_BTNFACE), sh = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF navy = RGB(0, 0, 128), navyHi = RGB(0, 0, 170), navyDk = RGB(0, 0, 65),
                   navySh = RGB(0, 0, 85);
    // Full gives the inner ring its own shade colours; without it the inner ring is all face.
    // Pressed swaps the light and dark sides.
    struct Case {
        const char* Name;
        TColor Face;
        bool Full, Pressed;
        Rings Expected;
    } cases[] = {
        {"up full", clBtnFace, true, false, {hi, dk, face, sh}},
        {"up", clBtnFace, false, false, {hi, sh, face, face}},
        {"pressed full", clBtnFace, true, true, {dk, hi, sh, face}},
        {"pressed", clBtnFace, false, true, {sh, hi, face, face}},
        {"navy shades", navy, true, false, {navyHi, navyDk, navy, navySh}},
        {"black keeps system shades", clBlack, true, false, {hi, dk, RGB(0, 0, 0), sh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPixelCanvas canvas(10, 8, Paper);
        // The final false asks for both rings; the one-ring form is tested separately.
        DrawButtonFrame(canvas.DC(), RECT{1, 1, 9, 7}, c.Full, c.Pressed, c.Face, false);
        Rings r = ReadRings(canvas);
        EXPECT_EQ(r.OuterTL, c.Expected.OuterTL);
        EXPECT_EQ(r.OuterBR, c.Expected.OuterBR);
        EXPECT_EQ(r.InnerTL, c.Expected.InnerTL);
        EXPECT_EQ(r.InnerBR, c.Expected.InnerBR);
    }
}

// With the thin flag only the outer ring is drawn, so the inner ring's corners (2, 2) and (7, 5)
// stay Paper; with custom colours, pressed gives both rings even though Full is false.
TEST(ElButtonDraw, ThinFrameHasOneRingAndCustomPressedIsFull) {
    TPixelCanvas thin(10, 8, Paper);
    DrawButtonFrame(thin.DC(), RECT{1, 1, 9, 7}, true, false, clBtnFace, true);
    EXPECT_EQ(thin.Pixel(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(thin.Pixel(2, 2), Paper);
    EXPECT_EQ(thin.Pixel(7, 5), Paper);

    const TElFrameColors custom{RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
    TPixelCanvas pressed(10, 8, Paper);
    DrawButtonFrame(pressed.DC(), RECT{1, 1, 9, 7}, false, true, custom, false);
    Rings r = ReadRings(pressed);
    EXPECT_EQ(r.OuterTL, custom.Dk);
    EXPECT_EQ(r.OuterBR, custom.Hi);
    EXPECT_EQ(r.InnerTL, custom.Sh);
    EXPECT_EQ(r.InnerBR, custom.Lt);
}

// The columns of one row that hold colour C, as [first, last]; {-1, -1} for none.
std::pair<int, int> Span(const TPixelCanvas& c, int Y, COLORREF C) {
    // first is set only once and last on every match, so a gap between two runs of C inside the
    // row goes unnoticed.
    int first = -1, last = -1;
    for (int x = 0; x < c.Width(); ++x)
        if (c.Pixel(x, Y) == C) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(ElButtonDraw, ArrowIsATriangleOfFourRows) {
    const COLORREF ink = RGB(0, 0, 255);
    TPixelCanvas canvas(13, 20, Paper);
    DrawArrow(canvas.DC(), RECT{0, 0, 13, 20}, ink, true);
    // Box at (13 div 2 - 3, 20 div 2 - 2) = (3, 8).
    EXPECT_EQ(Span(canvas, 7, ink), std::make_pair(-1, -1));
    // Row 8 spans 7 pixels from 3 to 9, and each lower row loses one pixel per side until a single
    // pixel remains at column 6.
    EXPECT_EQ(Span(canvas, 8, ink), std::make_pair(3, 9));
    EXPECT_EQ(Span(canvas, 9, ink), std::make_pair(4, 8));
    EXPECT_EQ(Span(canvas, 10, ink), std::make_pair(5, 7));
    EXPECT_EQ(Span(canvas, 11, ink), std::make_pair(6, 6));
    EXPECT_EQ(Span(canvas, 12, ink), std::make_pair(-1, -1));
}

// The shadow copy sits where the enabled arrow would be, and the highlight copy one pixel right
// and down shows only where the shadow leaves it uncovered.
TEST(ElButtonDraw, DisabledArrowIsEmbossed) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    TPixelCanvas canvas(13, 20, Paper);
    DrawArrow(canvas.DC(), RECT{0, 0, 13, 20}, RGB(0, 0, 255), false);
    EXPECT_EQ(Span(canvas, 8, sh), std::make_pair(3, 9));
    EXPECT_EQ(Span(canvas, 11, sh), std::make_pair(6, 6));
    // The highlight copy one pixel right and down shows where the shadow leaves it.
    EXPECT_EQ(canvas.Pixel(9, 9), hi);
    EXPECT_EQ(canvas.Pixel(10, 9), hi);
    // The arrow's tip (6, 11), shifted one pixel right and down.
    EXPECT_EQ(canvas.Pixel(7, 12), hi);
    EXPECT_EQ(Span(canvas, 8, hi), std::make_pair(-1, -1));
}

// At a scale of two pixels to one, every line and every step is two pixels.
TEST(ElButtonDraw, LinesAndArrowsAreDrawnInWholePixelsOfTheScale) {
    // At scale 2 the frame is not full, so its outer ring is hi and sh, two pixels thick, and its
    // inner ring is face; (5, 5) lies inside both rings.
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW),
                   face = GetSysColor(COLOR_BTNFACE);
    TPixelCanvas frame(20, 16, Paper);
    DrawButtonFrame(frame.DC(), RECT{1, 1, 19, 15}, false, false, clBtnFace, false, 2);
    const struct {
        int X, Y;
        COLORREF Colour;
    } pixels[] = {{1, 1, hi},     {2, 2, hi},    {16, 2, hi},  {17, 2, sh},
                  {18, 14, sh},   {4, 13, sh},   {3, 3, face}, {4, 4, face},
                  {15, 12, face}, {5, 5, Paper}, {0, 0, Paper}};
    for (const auto& p : pixels)
        EXPECT_EQ(frame.Pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

    const COLORREF ink = RGB(0, 0, 255);
    TPixelCanvas arrow(26, 40, Paper);
    DrawArrow(arrow.DC(), RECT{0, 0, 26, 40}, ink, true, 2);
    // Box at (26 div 2 - 6, 40 div 2 - 4) = (7, 16): rows of 14, 10, 6 and 2.
    const std::pair<int, int> rows[] = {{-1, -1}, {7, 20},  {7, 20},  {9, 18},  {9, 18},
                                        {11, 16}, {11, 16}, {13, 14}, {13, 14}, {-1, -1}};
    // Rows 15 to 24 cover one blank row, four doubled arrow rows and one blank row.
    for (int y = 15; y < 25; ++y)
        EXPECT_EQ(Span(arrow, y, ink), rows[y - 15]) << y;
    TPixelCanvas small(26, 40, Paper);
    // A width of 11 pixels is less than the arrow's 12, so nothing is drawn.
    DrawArrow(small.DC(), RECT{0, 0, 11, 40}, ink, true, 2); // 6 units are 12 pixels
    EXPECT_EQ(Span(small, 16, ink), std::make_pair(-1, -1));
}

TEST(ElButtonDraw, ArrowNeedsRoom) {
    // Width 5 is below the arrow's six columns, and height 2 is below its three rows.
    const RECT tooSmall[] = {{0, 0, 5, 20}, {0, 0, 13, 2}};
    for (const RECT& r : tooSmall) {
        TPixelCanvas canvas(13, 20, Paper);
        DrawArrow(canvas.DC(), r, RGB(0, 0, 255), true);
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(Span(canvas, y, RGB(0, 0, 255)), std::make_pair(-1, -1));
    }
    TPixelCanvas smallest(13, 20, Paper);
    // At 6 by 3 the computed top would be 3 div 2 - 2 = -1, yet the arrow starts at row 0.
    DrawArrow(smallest.DC(), RECT{0, 0, 6, 3}, RGB(0, 0, 255), true);
    EXPECT_EQ(Span(smallest, 0, RGB(0, 0, 255)), std::make_pair(0, 6)); // box pinned at 0, 0
}

} // namespace
