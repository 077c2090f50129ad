// The glyph's pictures: the disabled looks of strips and image-list
// pictures, image lists and the glyph cache, read back pixel by pixel.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/ElButtonGlyph.h"
#include "tests/controls/PictureStrip.h"
#include "tests/controls/PixelCanvas.h"

namespace {

constexpr COLORREF Paper = RGB(0, 128, 0);
const std::vector<COLORREF> Colours = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(250, 200, 0),
                                       RGB(0, 200, 200)};

// Draws State's picture at (2, 2) on paper and returns the canvas.
void DrawState(TElButtonGlyph& Glyph, TPixelCanvas& Canvas, TElButtonState State) {
    Glyph.CalcLayout(Canvas.DC(), {.Client = {0, 0, Canvas.Width(), Canvas.Height()}});
    Glyph.DrawImage(Canvas.DC(), POINT{2, 2}, State, true, clBtnFace);
}

TEST(ElButtonPicture, OnePictureIsEmbossedFromItsBlackPixelsWhenDisabled) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    // A black cross on the picture's transparent colour, one pixel wide.
    auto cross = CrossPicture(16, RGB(255, 0, 255), RGB(0, 0, 0));
    TElButtonGlyph glyph;
    glyph.SetBitmap(*cross);
    TPixelCanvas canvas(20, 20, Paper);
    DrawState(glyph, canvas, bsDisabled);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool ink = x == 8 || y == 8;
            const bool belowRight = !ink && (x == 9 || y == 9) && x > 0 && y > 0;
            const COLORREF expected = ink ? sh : belowRight ? hi : Paper;
            ASSERT_EQ(canvas.Pixel(2 + x, 2 + y), expected) << x << "," << y;
        }
}

TEST(ElButtonPicture, StripsWithADisabledPictureShowItInSystemColours) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    // Picture 1: grey inside a white ring inside the transparent rim.
    TElButtonGlyph glyph;
    glyph.SetBitmap(*PictureStrip(32, 16, {RGB(200, 0, 0), RGB(128, 128, 128)}, RGB(255, 0, 255),
                                  RGB(255, 255, 255)));
    TPixelCanvas canvas(20, 20, Paper);
    DrawState(glyph, canvas, bsDisabled);
    EXPECT_EQ(canvas.Pixel(2 + 8, 2 + 8), sh);     // grey became the shadow
    EXPECT_EQ(canvas.Pixel(2 + 1, 2 + 1), hi);     // white became the highlight
    EXPECT_EQ(canvas.Pixel(2 + 0, 2 + 15), Paper); // the transparent colour stays out
}

// An image list of 16 x 16 pictures in the given colours, framed in white.
std::unique_ptr<TImageList> ColourList(const std::vector<COLORREF>& Pictures) {
    auto list = std::make_unique<TImageList>(nullptr);
    auto strip =
        PictureStrip(16 * int(Pictures.size()), 16, Pictures, RGB(255, 0, 255), RGB(255, 255, 255));
    list->AddMasked(strip->Handle(), RGB(255, 0, 255));
    return list;
}

TEST(ElButtonPicture, ImageListPicturesAndTheirGhost) {
    auto list = ColourList({RGB(200, 0, 0), RGB(0, 0, 200)});
    ASSERT_EQ(list->Count(), 2);
    TElButtonGlyph glyph;
    glyph.SetImageList(list.get());
    glyph.SetUseImageList(true);
    struct Case {
        int Index;
        TElButtonState State;
        COLORREF Middle, Frame, Corner;
    } cases[] = {
        {1, bsUp, RGB(0, 0, 200), RGB(255, 255, 255), Paper},
        {0, bsDown, RGB(200, 0, 0), RGB(255, 255, 255), Paper},
        // Disabled: non-white pixels in the shadow colour, white keyed out.
        {1, bsDisabled, GetSysColor(COLOR_BTNSHADOW), Paper, Paper},
        {2, bsUp, Paper, Paper, Paper}, // outside the list: no picture
        {-1, bsUp, Paper, Paper, Paper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Index << " state " << int(c.State));
        glyph.SetImageIndex(c.Index);
        TPixelCanvas canvas(20, 20, Paper);
        DrawState(glyph, canvas, c.State);
        EXPECT_EQ(canvas.Pixel(2 + 8, 2 + 8), c.Middle);
        EXPECT_EQ(canvas.Pixel(2 + 1, 2 + 1), c.Frame);
        EXPECT_EQ(canvas.Pixel(2, 2), c.Corner);
    }
    // No picture takes no room: the layout centres nothing.
    glyph.SetImageIndex(5);
    TPixelCanvas canvas(40, 20, Paper);
    EXPECT_EQ(glyph.CalcLayout(canvas.DC(), {.Client = {0, 0, 40, 20}}).GlyphPos.x, 20);
}

TEST(ElButtonPicture, GlyphsOfOneSizeShareAListThatGoesWithTheLastOfThem) {
    const auto strip16 = PictureStrip(16, 16, {RGB(200, 0, 0)});
    const auto strip24 = PictureStrip(24, 24, {RGB(0, 0, 200)});
    {
        TElButtonGlyph a, b, c;
        ASSERT_NE(GlyphCache(), nullptr);
        a.SetBitmap(*strip16);
        b.SetBitmap(*strip16);
        c.SetBitmap(*strip24);
        const int upA = a.StateImage(bsUp), disabledA = a.StateImage(bsDisabled);
        const int upB = b.StateImage(bsUp);
        c.StateImage(bsUp);
        EXPECT_EQ(a.GlyphList(), b.GlyphList());
        EXPECT_NE(a.GlyphList(), c.GlyphList());
        EXPECT_EQ(GlyphCache()->ListCount(), 2);
        EXPECT_EQ(a.GlyphList()->UsedCount(), 3);
        EXPECT_EQ(a.StateImage(bsUp), upA); // made once
        EXPECT_NE(upA, upB);
        // A new source hands the pictures back; their slots are used again.
        a.SetBitmap(*strip16);
        EXPECT_EQ(b.GlyphList()->UsedCount(), 1);
        EXPECT_EQ(a.StateImage(bsDisabled), std::min(upA, disabledA));
        c.SetBitmap(TBitmap{});
        EXPECT_EQ(GlyphCache()->ListCount(), 1); // the 24 x 24 list went with its last slot
        EXPECT_EQ(c.NumGlyphs(), 1);
    }
    EXPECT_EQ(GlyphCache(), nullptr); // freed with the last glyph
}

TEST(ElButtonPicture, BadStripsDrawNoPicture) {
    TElButtonGlyph glyph;
    glyph.SetBitmap(*PictureStrip(3, 16, {RGB(200, 0, 0)}));
    glyph.SetNumGlyphs(4); // narrower than four pictures: each would be 0 wide
    glyph.SetNumGlyphs(0); // no number: ignored
    EXPECT_EQ(glyph.NumGlyphs(), 4);
    EXPECT_EQ(glyph.StateImage(bsUp), -1);
    TPixelCanvas canvas(20, 20, Paper);
    DrawState(glyph, canvas, bsUp);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), Paper);
}

} // namespace
