// Layout and caption drawing of the button content, measured with the real
// fonts the launcher's buttons use.

#include <gtest/gtest.h>

#include <string>

#include "controls/ElButtonGlyph.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// The buttons' bold Tahoma, selected into a canvas for the test's life.
class TCaptionFont {
public:
    explicit TCaptionFont(HDC DC, BYTE Quality = DEFAULT_QUALITY)
        : FDC(DC), FFont(MakeFont(Quality)), FSelect(DC, FFont.get()) {}
    SIZE Extent(const std::string& Text) const {
        SIZE s{};
        GetTextExtentPoint32A(FDC, Text.c_str(), static_cast<int>(Text.size()), &s);
        return s;
    }

private:
    static HFONT MakeFont(BYTE Quality) {
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_BOLD;
        lf.lfQuality = Quality;
        lstrcpyA(lf.lfFaceName, "Tahoma");
        return CreateFontIndirectA(&lf);
    }

    HDC FDC;
    TUniqueFont FFont;
    TSelectScope FSelect;
};

// A solid square icon of the given size.
HICON MakeIcon(int Size) {
    TUniqueWindowDC screen = ClientDC(nullptr);
    TUniqueBitmap color(CreateCompatibleBitmap(screen.get(), Size, Size));
    TUniqueBitmap mask(CreateBitmap(Size, Size, 1, 1, nullptr));
    ICONINFO info{TRUE, 0, 0, mask.get(), color.get()};
    return CreateIconIndirect(&info);
}

// The cases' part of a request; the rectangle is the Exit button's unless
// a case says otherwise.
struct Placement {
    TElFString Caption;
    TButtonLayout Layout = blGlyphLeft;
    int Margin = -1, Spacing = 4;
    RECT Client{1, 1, 69, 21};
    int ArrowWidth = 0;
    bool MultiLine = false;
};

TElContentLayout Place(TElButtonGlyph& Glyph, HDC DC, const Placement& P) {
    return Glyph.CalcLayout(DC, {.Client = P.Client,
                                 .Caption = P.Caption,
                                 .Layout = P.Layout,
                                 .Margin = P.Margin,
                                 .Spacing = P.Spacing,
                                 .MultiLine = P.MultiLine,
                                 .ArrowWidth = P.ArrowWidth});
}

TEST(ElButtonGlyph, ExitButtonCaptionIsCentred) {
    TPixelCanvas canvas(70, 22, RGB(255, 255, 255));
    TCaptionFont font(canvas.DC());
    TElButtonGlyph glyph;
    const int w = font.Extent("Exit").cx;
    TElContentLayout l = Place(glyph, canvas.DC(), {"Exit"});
    EXPECT_EQ(l.TextBounds.left, 1 + (68 - w) / 2);
    EXPECT_EQ(l.TextBounds.right, 1 + (68 - w) / 2 + w);
    EXPECT_EQ(l.TextBounds.top, 4);
    EXPECT_EQ(l.TextBounds.bottom, 17);

    // The arrow part's width is kept free at the right.
    l = Place(glyph, canvas.DC(), {.Caption = "Exit", .ArrowWidth = 13});
    EXPECT_EQ(l.TextBounds.left, 1 + (55 - w) / 2);
}

TEST(ElButtonGlyph, WideCaptionsArePinnedAndClamped) {
    TPixelCanvas canvas(200, 30, RGB(255, 255, 255));
    TCaptionFont font(canvas.DC());
    TElButtonGlyph glyph;
    const std::string caption = "Review Our System Requirements";
    const int w = font.Extent(caption).cx;
    ASSERT_GT(w, 72);
    // Client widths around the caption width; the rectangle starts at x = 1.
    struct Case {
        int Size; // Client width
        int Left, Right;
    } cases[] = {
        {w + 1, 1 + 0, 1 + w}, // fits: margin 0
        {w - 1, 1, w},         // margin (-1) div 2 = 0: clamped to the right edge
        {w - 2, 0, w - 3},     // margin -1: centred start, width less one
        {w - 3, 0, w - 4},     // margin -1 as well
        {w - 4, 1, w - 3},     // margin -2: pinned to the left edge, clamped right
        {68, 1, 69},           // the Exit button's rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        TElContentLayout l =
            Place(glyph, canvas.DC(), {.Caption = caption, .Client = {1, 1, 1 + c.Size, 21}});
        EXPECT_EQ(l.TextBounds.left, c.Left);
        EXPECT_EQ(l.TextBounds.right, c.Right);
    }
}

TEST(ElButtonGlyph, GlyphAndCaptionShareTheRectangle) {
    TPixelCanvas canvas(100, 60, RGB(255, 255, 255));
    TCaptionFont font(canvas.DC());
    const SIZE t = font.Extent("Exit");
    TElButtonGlyph glyph;
    glyph.SetIcon(MakeIcon(16));
    glyph.SetUseIcon(true);
    struct Case {
        Placement P;
        POINT Glyph;
        POINT Text;
    } cases[] = {
        // Margin -1 and Spacing -1: thirds of the free width.
        {{.Caption = "Exit", .Margin = -1, .Spacing = -1, .Client = {0, 0, 100, 20}},
         {(100 - 16 - t.cx) / 3, 2},
         {2 * ((100 - 16 - t.cx) / 3) + 16, (20 - t.cy) / 2}},
        // Content that fits is never moved by the overflow rule, even where the
        // spacing exceeds the glyph's position.
        {{.Caption = "Exit", .Margin = 5, .Spacing = -1, .Client = {0, 0, 100, 20}},
         {5, 2},
         {5 + 16 + (100 - 5 - 16 - t.cx) / 2, (20 - t.cy) / 2}},
        {{.Caption = "Exit", .Margin = 0, .Spacing = 4, .Client = {0, 0, 100, 20}},
         {0, 2},
         {16 + 4, (20 - t.cy) / 2}},
        {{.Caption = "Exit",
          .Layout = blGlyphRight,
          .Margin = 3,
          .Spacing = 2,
          .Client = {0, 0, 100, 20}},
         {100 - 3 - 16, 2},
         {100 - 3 - 16 - 2 - t.cx, (20 - t.cy) / 2}},
        {{.Caption = "Exit",
          .Layout = blGlyphTop,
          .Margin = 2,
          .Spacing = 3,
          .Client = {0, 0, 60, 60}},
         {(60 - 16) / 2, 2},
         {(60 - t.cx) / 2, 2 + 16 + 3}},
        {{.Caption = "Exit",
          .Layout = blGlyphBottom,
          .Margin = 2,
          .Spacing = 3,
          .Client = {0, 0, 60, 60}},
         {(60 - 16) / 2, 60 - 2 - 16},
         {(60 - t.cx) / 2, 60 - 2 - 16 - 3 - t.cy}},
        // No caption: no spacing, the glyph alone is centred.
        {{.Caption = "", .Margin = -1, .Spacing = 10, .Client = {0, 0, 100, 20}},
         {(100 - 16) / 2, 2},
         {(100 - 16) / 2 + 16, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.P.Layout) << " " << c.P.Margin << " " << c.P.Spacing);
        TElContentLayout l = Place(glyph, canvas.DC(), c.P);
        EXPECT_EQ(l.GlyphPos.x, c.Glyph.x);
        EXPECT_EQ(l.GlyphPos.y, c.Glyph.y);
        EXPECT_EQ(l.TextBounds.left, c.Text.x);
        EXPECT_EQ(l.TextBounds.top, c.Text.y);
        EXPECT_FALSE(glyph.Stretched());
    }
}

TEST(ElButtonGlyph, TallGlyphIsScaledDown) {
    TPixelCanvas canvas(100, 20, RGB(255, 255, 255));
    TElButtonGlyph glyph;
    glyph.SetIcon(MakeIcon(40));
    glyph.SetUseIcon(true);
    TElContentLayout l = Place(glyph, canvas.DC(), {.Caption = "", .Client = {0, 0, 100, 20}});
    EXPECT_TRUE(glyph.Stretched());
    EXPECT_EQ(glyph.StretchSize().cx, 18); // in proportion: MulDiv(40, 18, 40)
    EXPECT_EQ(glyph.StretchSize().cy, 18);
    EXPECT_EQ(l.GlyphPos.y, 1);

    // Without the icon flag the icon is no source: no picture at all.
    glyph.SetUseIcon(false);
    l = Place(glyph, canvas.DC(), {.Caption = "", .Client = {0, 0, 100, 20}});
    EXPECT_FALSE(glyph.Stretched());
    EXPECT_EQ(l.GlyphPos.x, 50);
}

// At a button's scale a picture is laid out larger by as much, stretched as a
// picture too large is, and then fitted by the same rules.
TEST(ElButtonGlyph, APictureIsScaledWithItsButton) {
    TPixelCanvas canvas(100, 60, RGB(255, 255, 255));
    TElButtonGlyph glyph;
    glyph.SetIcon(MakeIcon(16));
    glyph.SetUseIcon(true);
    const struct {
        int Dpi;
        bool Stretched;
        SIZE Size;
        int Top; // the picture centred in the rectangle's height
    } cases[] = {{96, false, {16, 16}, 22},
                 {144, true, {24, 24}, 18},
                 {192, true, {32, 32}, 14},
                 {480, true, {58, 58}, 1}}; // then too tall: fitted in proportion
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dpi);
        TElContentLayout l = glyph.CalcLayout(
            canvas.DC(), {.Client = {0, 0, 100, 60}, .Caption = "", .PixelsPerInch = c.Dpi});
        EXPECT_EQ(glyph.Stretched(), c.Stretched);
        if (c.Stretched) {
            EXPECT_EQ(glyph.StretchSize().cx, c.Size.cx);
            EXPECT_EQ(glyph.StretchSize().cy, c.Size.cy);
        }
        EXPECT_EQ(l.GlyphPos.y, c.Top);
        EXPECT_EQ(l.GlyphPos.x, (100 - c.Size.cx) / 2);
    }
}

TEST(ElButtonGlyph, MultiLineCaptionIsMeasuredByLines) {
    TPixelCanvas canvas(100, 40, RGB(255, 255, 255));
    TCaptionFont font(canvas.DC());
    const SIZE one = font.Extent("Documentation");
    TElButtonGlyph glyph;
    const std::string caption = "Read\r\nDocumentation";
    TElContentLayout multi = Place(
        glyph, canvas.DC(), {.Caption = caption, .Client = {0, 0, 100, 40}, .MultiLine = true});
    EXPECT_EQ(multi.TextBounds.right - multi.TextBounds.left, one.cx);
    EXPECT_EQ(multi.TextBounds.bottom - multi.TextBounds.top, 2 * one.cy);
    EXPECT_EQ(multi.TextBounds.top, (40 - 2 * one.cy) / 2);
    TElContentLayout single =
        Place(glyph, canvas.DC(), {.Caption = caption, .Client = {0, 0, 100, 40}});
    EXPECT_EQ(single.TextBounds.bottom - single.TextBounds.top, one.cy);
}

TEST(ElButtonGlyph, CaptionRectangleStaysInsideTheClient) {
    TPixelCanvas canvas(100, 40, RGB(255, 255, 255));
    TCaptionFont font(canvas.DC());
    TElButtonGlyph glyph;
    // Lower than the caption: the height is the client height less one.
    TElContentLayout low = Place(glyph, canvas.DC(), {.Caption = "Exit", .Client = {0, 0, 60, 10}});
    EXPECT_EQ(low.TextBounds.bottom - low.TextBounds.top, 9);
    // A margin beyond the right edge leaves an empty caption, never a reversed one.
    TElContentLayout beyond =
        Place(glyph, canvas.DC(), {.Caption = "Exit", .Margin = 100, .Client = {0, 0, 68, 20}});
    EXPECT_EQ(beyond.TextBounds.right, beyond.TextBounds.left);
    TElContentLayout flat = Place(glyph, canvas.DC(), {.Caption = "Exit", .Client = {0, 0, 60, 0}});
    EXPECT_EQ(flat.TextBounds.bottom, flat.TextBounds.top);
}

// Pixels of colour C inside the canvas.
int Count(const TPixelCanvas& c, COLORREF C) {
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += c.Pixel(x, y) == C;
    return n;
}

constexpr COLORREF Paper = RGB(0, 128, 0);

TEST(ElButtonGlyph, CaptionIsDrawnInTheTextColour) {
    TPixelCanvas canvas(70, 22, Paper);
    TCaptionFont font(canvas.DC(), NONANTIALIASED_QUALITY);
    SetTextColor(canvas.DC(), RGB(255, 0, 0));
    SetBkMode(canvas.DC(), OPAQUE);
    TElButtonGlyph glyph;
    RECT bounds = glyph.DrawContent(
        canvas.DC(), {.Client = {1, 1, 69, 21}, .Caption = "Exit", .ShowFocus = true});
    EXPECT_GT(Count(canvas, RGB(255, 0, 0)), 20);
    EXPECT_EQ(Count(canvas, RGB(255, 0, 0)) + Count(canvas, Paper), 70 * 22); // no background box
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 70; ++x)
            if (canvas.Pixel(x, y) != Paper) {
                EXPECT_GE(x, bounds.left);
                EXPECT_LT(x, bounds.right);
            }
    EXPECT_EQ(GetTextColor(canvas.DC()), RGB(255, 0, 0));
    EXPECT_EQ(GetBkMode(canvas.DC()), OPAQUE);
}

TEST(ElButtonGlyph, DisabledCaptionIsEmbossed) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    const RECT bounds{10, 4, 60, 17};
    // The plain caption's pixels, for comparison.
    TPixelCanvas plain(70, 22, Paper);
    TCaptionFont plainFont(plain.DC(), NONANTIALIASED_QUALITY);
    SetTextColor(plain.DC(), RGB(0, 0, 0));
    TElButtonGlyph glyph;
    glyph.DrawCaption(plain.DC(), {.Caption = "Exit"}, bounds);

    TPixelCanvas disabled(70, 22, Paper);
    TCaptionFont font(disabled.DC(), NONANTIALIASED_QUALITY);
    glyph.DrawCaption(disabled.DC(),
                      {.Caption = "Exit", .State = bsDisabled, .TextDrawType = tdtRaised}, bounds);
    int ink = 0;
    for (int y = 0; y + 1 < 22; ++y)
        for (int x = 0; x + 1 < 70; ++x) {
            bool here = plain.Pixel(x, y) == RGB(0, 0, 0);
            ink += here;
            if (here)
                EXPECT_EQ(disabled.Pixel(x, y), sh) << x << "," << y;
            else if (plain.Pixel(x - (x > 0), y - (y > 0)) == RGB(0, 0, 0) && x > 0 && y > 0)
                EXPECT_EQ(disabled.Pixel(x, y), hi) << x << "," << y;
            else
                EXPECT_EQ(disabled.Pixel(x, y), Paper) << x << "," << y;
        }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(GetTextColor(disabled.DC()), sh);
}

TEST(ElButtonGlyph, ShadowedCaptionHasItsShadowBelowRight) {
    const COLORREF sh = GetSysColor(COLOR_BTNSHADOW);
    TPixelCanvas canvas(70, 22, Paper);
    TCaptionFont font(canvas.DC(), NONANTIALIASED_QUALITY);
    SetTextColor(canvas.DC(), RGB(0, 0, 0));
    TElButtonGlyph glyph;
    glyph.DrawCaption(canvas.DC(), {.Caption = "I", .TextDrawType = tdtShadowed},
                      RECT{10, 2, 30, 18});
    // The lowest row of ink is shadow, two rows under the lowest black one.
    int lastBlack = -1, lastShadow = -1;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 70; ++x) {
            if (canvas.Pixel(x, y) == RGB(0, 0, 0))
                lastBlack = y;
            if (canvas.Pixel(x, y) == sh)
                lastShadow = y;
        }
    ASSERT_GE(lastBlack, 0);
    EXPECT_EQ(lastShadow, lastBlack + 2);
    EXPECT_EQ(GetTextColor(canvas.DC()), RGB(0, 0, 0));
}

TEST(ElButtonGlyph, OverlongCaptionEndsInAnEllipsis) {
    TPixelCanvas canvas(120, 22, Paper);
    TCaptionFont font(canvas.DC(), NONANTIALIASED_QUALITY);
    SetTextColor(canvas.DC(), RGB(0, 0, 0));
    TElButtonGlyph glyph;
    const RECT bounds{1, 4, 69, 17};
    glyph.DrawCaption(canvas.DC(), {.Caption = "WWWWWWWWWWWWWWWWWWWW"}, bounds);
    int inkRight = -1;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 22; ++y)
            if (canvas.Pixel(x, y) == RGB(0, 0, 0))
                inkRight = x;
    ASSERT_GE(inkRight, 50);
    EXPECT_LT(inkRight, bounds.right);
    // The last columns hold only the dots on the base line, not a cut letter.
    int top = 99, bottom = -1;
    for (int x = inkRight - 5; x <= inkRight; ++x)
        for (int y = 0; y < 22; ++y)
            if (canvas.Pixel(x, y) == RGB(0, 0, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LE(bottom - top, 2);
    EXPECT_GE(top, 10);
}

} // namespace
