/*
 * Turns a button's picture source (a bitmap strip, an icon or an image-list entry) into drawn
 * content placed beside the caption. A bitmap strip is cut into as many as four state pictures,
 * and each one is built once and copied into a TElGlyphList. That list is chosen by picture size
 * from a process-wide TElGlyphCache, and the glyph remembers its slot in it. DropImages releases
 * the slots, and every change of source calls it. DrawContent runs CalcLayout, which places the
 * picture and caption from margin, spacing, DPI and client size, and then DrawImage and
 * DrawCaption. A glyph creates the cache when it is made, and its destructor removes the cache
 * when it finds it empty.
 */
#include "controls/ElButtonGlyph.h"
#include "core/ScopeExit.h"

#include <algorithm>
#include <string>

namespace {

// Converts from the ANSI code page in two passes, the first only to learn the length. A failed or
// empty conversion gives an empty string.
std::wstring Widen(const TElFString& Text) {
    int n = MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
    std::wstring w(std::max(n, 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), w.data(), n);
    return w;
}

// Size of an icon from its colour bitmap (its mask when it has none, which
// then holds the picture and its mask one above the other).
SIZE IconSize(HICON Icon) {
    // Gives 0x0 when GetIconInfo fails, or when no bitmap can be read. The bitmaps GetIconInfo
    // hands back go straight into TUniqueBitmap holders.
    ICONINFO info{};
    if (!GetIconInfo(Icon, &info))
        return {0, 0};
    TUniqueBitmap color(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    if (color)
        GetObjectA(color.get(), sizeof bm, &bm);
    else if (mask && GetObjectA(mask.get(), sizeof bm, &bm))
        bm.bmHeight /= 2;
    return {bm.bmWidth, bm.bmHeight};
}

} // namespace

// --------------------------------------------------------- glyph lists

int TElGlyphList::ClaimSlot() {
    // Reuses the lowest free slot. When none is free it appends one, and grows the list's image
    // count only when the list holds fewer images than there are used entries. Example: FUsed
    // {1,0,1} returns 1; {1,1} with Count 2 grows the count to 3 and returns 2.
    auto free = std::find(FUsed.begin(), FUsed.end(), 0);
    const int slot = static_cast<int>(free - FUsed.begin());
    if (free == FUsed.end()) {
        if (slot >= Count())
            SetCount(slot + 1);
        FUsed.push_back(0);
    }
    FUsed[slot] = 1;
    return slot;
}

// If ReplaceMasked throws, the slot claimed here is marked free again, so a failed add leaves
// FUsedCount unchanged and the slot open for reuse.
int TElGlyphList::AddImage(HDC Source, COLORREF MaskColor) {
    const int slot = ClaimSlot();
    try {
        ReplaceMasked(slot, Source, MaskColor);
    } catch (...) {
        FUsed[slot] = 0;
        throw;
    }
    ++FUsedCount;
    return slot;
}

// Out-of-range and already free slots are ignored, so releasing a slot twice lowers FUsedCount
// only once.
void TElGlyphList::ReleaseSlot(int Slot) {
    if (Slot < 0 || Slot >= static_cast<int>(FUsed.size()) || !FUsed[Slot])
        return;
    FUsed[Slot] = 0;
    --FUsedCount;
}

// Searches from the newest list and needs an exact match of width and height. When nothing matches
// it creates a list, which the cache keeps owning.
TElGlyphList* TElGlyphCache::ListForSize(int W, int H) {
    for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
        if ((*it)->Width() == W && (*it)->Height() == H)
            return it->get();
    FLists.push_back(std::make_unique<TElGlyphList>(W, H));
    return FLists.back().get();
}

// Only a list with no used slots is erased, and null is ignored. After an erase the pointer no
// longer points to a list, and the callers here clear or drop their copy straight after.
void TElGlyphCache::ReleaseList(TElGlyphList* List) {
    if (!List || List->UsedCount() > 0)
        return;
    std::erase_if(FLists,
                  [List](const std::unique_ptr<TElGlyphList>& L) { return L.get() == List; });
}

namespace {

// Process-wide cache. It is null before the first glyph is made and after a glyph's destructor
// finds it empty.
std::unique_ptr<TElGlyphCache> Cache;

TElGlyphCache& NeededCache() {
    if (!Cache)
        Cache = std::make_unique<TElGlyphCache>();
    return *Cache;
}

// Where a mask's set bits are (its clear bits, when not OnSetBits), the
// picture takes Color; the rest stays.
void PaintMaskBits(const TMemoryBitmap& Picture, const TMemoryBitmap& Mask, int X, int Y,
                   COLORREF Color, bool OnSetBits = true) {
    TUniqueBrush brush(CreateSolidBrush(Color));
    auto selected = SelectInto(Picture.DC(), brush.get());
    // The bits expand to these colours; the brush goes where they are white.
    SetTextColor(Picture.DC(), OnSetBits ? RGB(0, 0, 0) : RGB(255, 255, 255));
    SetBkColor(Picture.DC(), OnSetBits ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // The copy covers the whole picture even when X and Y shift the mask, so a shifted mask is cut
    // off at the right and bottom edges.
    BitBlt(Picture.DC(), X, Y, Picture.Width(), Picture.Height(), Mask.DC(), 0, 0,
           0x00E20746); // DSPDxax: the brush where the source is white
}

// A disabled look for an image-list picture, in place: every pixel that is
// not white becomes the shadow colour, with a highlight below and right of it.
void MakeGhost(const TMemoryBitmap& Picture) {
    // With the picture's background set to white, the copy to monochrome sets the mask bits of the
    // white pixels. PaintMaskBits with OnSetBits false then paints every other pixel: first the
    // highlight, one pixel down-right, then the shadow in place over it.
    TMemoryBitmap mask(Picture.Width(), Picture.Height(), TMemoryBitmap::TMonochrome{});
    SetBkColor(Picture.DC(), RGB(255, 255, 255));
    BitBlt(mask.DC(), 0, 0, Picture.Width(), Picture.Height(), Picture.DC(), 0, 0, SRCCOPY);
    PaintMaskBits(Picture, mask, 1, 1, GetSysColor(COLOR_BTNHIGHLIGHT), false);
    PaintMaskBits(Picture, mask, 0, 0, GetSysColor(COLOR_BTNSHADOW), false);
}

// Behind a picture that is scaled, a colour pictures rarely hold, so that
// their own colours stay when it is keyed out.
constexpr COLORREF ScaleKey = RGB(254, 1, 253);

} // namespace

// Only reports the cache and never creates one, so callers must allow for null.
TElGlyphCache* GlyphCache() {
    return Cache.get();
}

// ------------------------------------------------------------ the glyph

TElButtonGlyph::TElButtonGlyph() {
    // Makes sure the shared cache exists while this glyph lives, and routes the bitmap's change
    // notice to BitmapChanged.
    NeededCache();
    FBitmap.OnChange = [this] { BitmapChanged(); };
}

TElButtonGlyph::~TElButtonGlyph() {
    // The slots are released first, so the emptiness check no longer counts this glyph's pictures.
    DropImages();
    if (Cache && Cache->IsEmpty())
        Cache.reset();
}

void TElButtonGlyph::Changed() {
    if (OnChange)
        OnChange();
}

void TElButtonGlyph::SetBitmap(const TBitmap& Value) {
    // Pictures cut from the old bitmap are dropped before the new bitmap is taken.
    DropImages();
    FBitmap.Assign(Value);
}

void TElButtonGlyph::BitmapChanged() {
    FTransparentColor = FBitmap.TransparentColor();
    DeriveNumGlyphs();
    DropImages();
    Changed();
}

void TElButtonGlyph::DeriveNumGlyphs() {
    // A strip whose width is an exact multiple of its height is read as that many square pictures,
    // and more than four count as a single picture. Any other width keeps the current count.
    // Examples: 64x16 gives 4, 80x16 gives 1 and 50x16 keeps the count. An empty bitmap goes back
    // to one picture.
    if (FBitmap.Height() > 0) {
        FTransparentColor = FBitmap.TransparentColor();
        if (FBitmap.Width() % FBitmap.Height() == 0) {
            int n = FBitmap.Width() / FBitmap.Height();
            SetNumGlyphs(n > 4 ? 1 : n);
        }
    }
    if (FBitmap.Empty())
        SetNumGlyphs(1);
}

void TElButtonGlyph::SetIcon(HICON Icon) {
    if (Icon == FIcon.get())
        return;
    // FIcon now holds the handle. A null icon also turns UseIcon off, so drawing falls back to the
    // bitmap.
    FIcon.reset(Icon);
    // Read once: the platform copies the icon's bitmaps to tell it.
    FIconSize = Icon ? IconSize(Icon) : SIZE{0, 0};
    if (!Icon)
        SetUseIcon(false);
    DropImages();
    Changed();
}

void TElButtonGlyph::SetNumGlyphs(int Value) {
    // The current count and counts outside 1 to 4 are ignored, so the bitmap's width is always
    // split into one to four pictures.
    if (Value == FNumGlyphs || Value < 1 || Value > 4)
        return;
    DropImages();
    FNumGlyphs = static_cast<uint8_t>(Value);
    FTransparentColor = FBitmap.TransparentColor();
    Changed();
}

// Drops the cached pictures but does not call Changed, so no change notice goes out for this
// setter.
void TElButtonGlyph::SetUseIcon(bool Value) {
    if (Value == FUseIcon)
        return;
    FUseIcon = Value;
    DropImages();
}

void TElButtonGlyph::SetImageList(TCustomImageList* Value) {
    if (Value == FImageList)
        return;
    FImageList = Value;
    DropImages();
    Changed();
}

void TElButtonGlyph::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    DropImages();
    Changed();
}

void TElButtonGlyph::DropImages() {
    // A slot other than -1 means FGlyphList is set, because StateImage stores a slot only once it
    // has a list. The list itself goes back to the cache, which erases it only when no glyph still
    // uses any of its slots.
    for (int& slot : FStateImages)
        if (slot != -1) {
            FGlyphList->ReleaseSlot(slot);
            slot = -1;
        }
    if (FGlyphList && Cache)
        Cache->ReleaseList(FGlyphList);
    FGlyphList = nullptr;
}

// Returns the list slot that holds the picture for State, and builds it on first request. The mask
// colour is the picture's bottom-left pixel. The result is -1 when the bitmap is empty or image
// lists are not available. Example: a 96x24 strip with four glyphs makes 24x24 pictures, each
// copied from x = index * 24.
int TElButtonGlyph::StateImage(TElButtonState State) {
    if (State == bsDown && FNumGlyphs < 3) // a down picture comes from three pictures on
        State = bsUp;
    if (FStateImages[State] != -1)
        return FStateImages[State];
    const int width = FBitmap.Width() / FNumGlyphs, height = FBitmap.Height();
    if (width <= 0 || height <= 0 || !ImageLists::Available())
        return -1;
    // State doubles as the picture's index in the strip, and a state past the strip's count uses
    // the first picture.
    const int index = State < FNumGlyphs ? State : 0;
    TMemoryBitmap picture(width, height, GetSysColor(COLOR_BTNFACE));
    if (State == bsDisabled) {
        MakeDisabledPicture(picture, index);
    } else {
        TBitmapReader source(FBitmap.Handle());
        BitBlt(picture.DC(), 0, 0, width, height, source.DC(), index * width, 0, SRCCOPY);
    }
    // All states of one glyph share one size, so the list that already holds its other pictures is
    // reused. Otherwise the cache supplies a list of this size.
    TElGlyphList* list = FGlyphList ? FGlyphList : NeededCache().ListForSize(width, height);
    try {
        FStateImages[State] = list->AddImage(picture.DC(), picture.Pixel(0, height - 1));
    } catch (...) {
        // A list fetched by this call goes back to the cache when the add fails, and the cache
        // erases it only if nothing else uses it.
        if (!FGlyphList)
            Cache->ReleaseList(list);
        throw;
    }
    FGlyphList = list;
    return FStateImages[State];
}

void TElButtonGlyph::MakeDisabledPicture(const TMemoryBitmap& Target, int Index) {
    const int width = Target.Width(), height = Target.Height();
    TBitmapReader source(FBitmap.Handle());
    TMemoryBitmap mask(width, height, TMemoryBitmap::TMonochrome{});
    // Each maskOf call chooses the colour that the mask marks. The source's own background colour
    // is saved here and restored at the end, so the shared bitmap reader is left as it was found.
    const COLORREF sourceBk = GetBkColor(source.DC());
    // The mask's set bits: the pixels of the source's background colour.
    auto maskOf = [&](COLORREF Color) {
        SetBkColor(source.DC(), Color);
        BitBlt(mask.DC(), 0, 0, width, height, source.DC(), Index * width, 0, SRCCOPY);
    };
    if (FNumGlyphs > 1) {
        // The strip's own disabled picture, in the system's colours.
        BitBlt(Target.DC(), 0, 0, width, height, source.DC(), Index * width, 0, SRCCOPY);
        // White pixels become the highlight, mid-grey pixels the shadow, and pixels of the
        // transparent colour the face.
        maskOf(RGB(255, 255, 255));
        PaintMaskBits(Target, mask, 0, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
        maskOf(RGB(128, 128, 128));
        PaintMaskBits(Target, mask, 0, 0, GetSysColor(COLOR_BTNSHADOW));
        maskOf(FTransparentColor);
        PaintMaskBits(Target, mask, 0, 0, GetSysColor(COLOR_BTNFACE));
    } else {
        // Embossed from the picture's black pixels, on the face colour.
        maskOf(RGB(0, 0, 0));
        // The highlight goes one pixel down-right first, and the shadow is painted in place over
        // it.
        PaintMaskBits(Target, mask, 1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        PaintMaskBits(Target, mask, 0, 0, GetSysColor(COLOR_BTNSHADOW));
    }
    SetBkColor(source.DC(), sourceBk);
}

TElButtonGlyph::TSource TElButtonGlyph::Source(const TCustomImageList* List) const {
    // An image list comes first when enabled and one is given, then the icon when UseIcon is on,
    // and the bitmap otherwise. With UseImageList on but no list, the choice falls through to the
    // others.
    if (FUseImageList && List)
        return TSource::ImageList;
    if (FUseIcon)
        return TSource::Icon;
    return TSource::Bitmap;
}

SIZE TElButtonGlyph::PictureSize(const TCustomImageList* List) const {
    switch (Source(List)) {
    case TSource::ImageList:
        // An index outside the list shows no picture and takes no room.
        if (FImageIndex >= 0 && FImageIndex < List->Count())
            return {List->Width(), List->Height()};
        return {0, 0};
    case TSource::Icon:
        return FIconSize;
    case TSource::Bitmap:
        break;
    }
    // Bitmap source: one picture of the strip. Example: 64x16 with four glyphs gives 16x16.
    return {FBitmap.Width() / FNumGlyphs, FBitmap.Height()};
}

TElContentLayout TElButtonGlyph::CalcLayout(HDC DC, const TElGlyphRequest& R) {
    const RECT& Client = R.Client;
    const TElFString& Caption = R.Caption;
    const TButtonLayout Layout = R.Layout;
    const int ArrowWidth = R.ArrowWidth;
    const HTHEME Theme = R.Theme;
    int Margin = R.Margin, Spacing = R.Spacing;
    const int clientW = Client.right - Client.left, clientH = Client.bottom - Client.top;
    // The drop-down arrow's width is taken out of the room left for content.
    const POINT size{clientW - ArrowWidth, clientH};
    FStretched = false;

    SIZE glyph{0, 0};
    if (R.ShowGlyph) {
        SIZE g = PictureSize(R.Images ? R.Images : FImageList);
        // Scaled from the default 96 dpi. Example: a 16x16 picture at 144 dpi becomes 24x24.
        // FStretched sends drawing through the off-screen path.
        if (R.PixelsPerInch != USER_DEFAULT_SCREEN_DPI && g.cx > 0) {
            g = {MulDiv(g.cx, R.PixelsPerInch, USER_DEFAULT_SCREEN_DPI),
                 MulDiv(g.cy, R.PixelsPerInch, USER_DEFAULT_SCREEN_DPI)};
            FStretched = true;
        }
        // Scaled down in proportion: the width by the same factor as the height.
        if (g.cy > size.y) {
            // Example: a 32x32 picture in room 20 high becomes 18 high and MulDiv(32, 18, 32) = 18
            // wide.
            g.cx = MulDiv(g.cx, size.y - 2, g.cy);
            g.cy = size.y - 2;
            FStretched = true;
        }
        if (g.cx > size.x) {
            g.cy = MulDiv(g.cy, size.x - 4, g.cx);
            g.cx = size.x - 2;
            FStretched = true;
        }
        // A button too small for any picture shows none rather than a negative one.
        g.cx = std::max<LONG>(g.cx, 0);
        g.cy = std::max<LONG>(g.cy, 0);
        // FStretchSize changes only when the picture is scaled, and unscaled drawing ignores it.
        if (FStretched)
            FStretchSize = g;
        glyph = g;
    }

    RECT text{0, 0, 0, 0};
    // Only the text extent is measured here. The rectangle starts as wide as the room, and
    // DT_CALCRECT or the theme call fills in the size it needs.
    if (!Caption.empty() && R.ShowText) {
        text = {0, 0, size.x, 0};
        if (Theme && R.UseThemeText) {
            std::wstring w = Widen(Caption);
            Themes::GetThemeTextExtent(Theme, DC, R.PartId, R.StateId, w.c_str(),
                                       static_cast<int>(w.size()), R.MultiLine ? 0 : DT_SINGLELINE,
                                       &Client, &text);
        } else {
            DrawTextA(DC, Caption.c_str(), static_cast<int>(Caption.size()), &text,
                      R.MultiLine ? DT_CALCRECT : DT_CALCRECT | DT_SINGLELINE);
        }
    }
    const SIZE textSize{text.right - text.left, text.bottom - text.top};

    POINT glyphPos{0, 0}, textPos{0, 0};
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    // A horizontal layout centres both parts vertically and places them along x. A vertical layout
    // centres them along x and places them along y.
    if (horizontal) {
        glyphPos.y = (size.y - glyph.cy) / 2;
        textPos.y = (size.y - textSize.cy) / 2;
    } else {
        glyphPos.x = (size.x - glyph.cx) / 2;
        textPos.x = (size.x - textSize.cx) / 2;
    }

    if (textSize.cx == 0 || glyph.cx == 0) // nothing to keep apart
        Spacing = 0;

    const int sizeA = horizontal ? size.x : size.y;
    const int glyphA = horizontal ? glyph.cx : glyph.cy;
    const int textA = horizontal ? textSize.cx : textSize.cy;
    // A value of -1 asks for a share of the free length. When both are -1 the free length is split
    // in three: room 100, picture 16 and text 44 give margin and spacing of 13. When one is -1, a
    // Margin of -1 centres the group, and a Spacing of -1 takes half of what is left after the
    // margin.
    if (Margin == -1 && Spacing == -1) {
        Margin = (sizeA - (glyphA + textA)) / 3;
        Spacing = Margin;
    } else if (Margin == -1) {
        Margin = (sizeA - (glyphA + Spacing + textA)) / 2;
    } else if (Spacing == -1) {
        Spacing = ((sizeA - (Margin + glyphA)) - textA) / 2;
    }

    // These positions are relative to the content room. The picture is moved by Client's corner
    // below, and the text through OffsetRect later.
    switch (Layout) {
    case blGlyphLeft:
        glyphPos.x = Margin;
        textPos.x = glyphPos.x + glyph.cx + Spacing;
        break;
    case blGlyphRight:
        // Right and bottom layouts count Margin from the far side and put the text in front of the
        // picture.
        glyphPos.x = size.x - Margin - glyph.cx;
        textPos.x = glyphPos.x - Spacing - textSize.cx;
        break;
    case blGlyphTop:
        glyphPos.y = Margin;
        textPos.y = glyphPos.y + glyph.cy + Spacing;
        break;
    case blGlyphBottom:
        glyphPos.y = size.y - Margin - glyph.cy;
        textPos.y = glyphPos.y - Spacing - textSize.cy;
        break;
    }

    glyphPos.x += Client.left;
    glyphPos.y += Client.top;

    // Content wider than the rectangle starts at its left edge rather than
    // hanging over both. Content that fits keeps its place, however wide the
    // spacing asked for.
    const bool wider = horizontal ? glyph.cx + Spacing + textSize.cx > size.x
                                  : std::max(glyph.cx, textSize.cx) > size.x;
    if (wider && glyphPos.x < Spacing) {
        glyphPos.x = Spacing;
        text.left = 3 * Spacing;
        textPos.x = 3 * Spacing;
        Margin = 0;
    }

    // Themed text is moved by the layout offsets alone. Text without a theme is also moved by
    // Client's corner and cut to fit. Example: Client right 100, text left 70, Margin 10 and a
    // 40-wide text give a width of 20.
    if (Theme) {
        OffsetRect(&text, textPos.x, textPos.y);
    } else {
        OffsetRect(&text, Client.left + textPos.x, Client.top + textPos.y);
        LONG width = Margin >= 0 ? std::min<LONG>(textSize.cx, Client.right - text.left - Margin)
                                 : std::min<LONG>(text.right - text.left, clientW - 1);
        text.right = text.left + std::max<LONG>(width, 0);
        LONG height = std::min<LONG>(text.bottom - text.top, clientH - 1);
        text.bottom = text.top + std::max<LONG>(height, 0);
    }
    // Laid out where it rests, then moved: a pressed caption keeps its room.
    glyphPos.x += R.Offset.x;
    glyphPos.y += R.Offset.y;
    OffsetRect(&text, R.Offset.x, R.Offset.y);
    return {glyphPos, text};
}

// Draws on a transparent background, which the scope guard resets when the function returns. The
// text colour in the DC on entry is the caption's normal colour.
void TElButtonGlyph::DrawCaption(HDC DC, const TElGlyphRequest& R, const RECT& TextBounds) {
    const TElFString& Caption = R.Caption;
    const bool MultiLine = R.MultiLine;
    RECT r = TextBounds;
    const COLORREF textColor = GetTextColor(DC);
    TScopeExit restoreMode([DC, mode = SetBkMode(DC, TRANSPARENT)] { SetBkMode(DC, mode); });
    // Themed drawing ignores State and TextDrawType, and the theme chooses the look from PartId
    // and StateId.
    if (R.Theme && R.UseThemeText) {
        std::wstring w = Widen(Caption);
        Themes::DrawThemeText(
            R.Theme, DC, R.PartId, R.StateId, w.c_str(), static_cast<int>(w.size()),
            MultiLine ? DT_CENTER | DT_VCENTER : DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &r);
        return;
    }
    const UINT flags = MultiLine ? DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS
                                 : DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    // Each pass draws the same caption, offset, in a single colour. Passes run back to front, so
    // the normal pass lands on top.
    auto draw = [&](int Dx, int Dy, COLORREF Color) {
        RECT moved = r;
        OffsetRect(&moved, Dx, Dy);
        SetTextColor(DC, Color);
        DrawTextA(DC, Caption.c_str(), static_cast<int>(Caption.size()), &moved, flags);
    };
    if (R.State == bsDisabled) {
        // Embossed; the DC keeps the shadow colour afterwards.
        draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        draw(0, 0, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    // tdtShadowed lays a shadow 2 pixels down-right under the text, and tdtRaised lays a highlight
    // 1 pixel up-left.
    switch (R.TextDrawType) {
    case tdtShadowed:
        draw(2, 2, GetSysColor(COLOR_BTNSHADOW));
        break;
    case tdtRaised:
        draw(-1, -1, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    case tdtNormal:
        break;
    }
    // This last pass also leaves the DC's text colour as it was on entry.
    draw(0, 0, textColor);
}

void TElButtonGlyph::PutPicture(HDC DC, POINT P, const TMemoryBitmap& Picture, COLORREF Key) const {
    // Stretches the whole picture to the scaled size when stretched, and otherwise copies it at
    // its own size. Key is the colour that is keyed out, which the callers read from the picture's
    // bottom-left pixel.
    const SIZE size = FStretched ? FStretchSize : SIZE{Picture.Width(), Picture.Height()};
    BrushCopy(DC, RECT{P.x, P.y, P.x + size.cx, P.y + size.cy}, Picture.DC(),
              RECT{0, 0, Picture.Width(), Picture.Height()}, Key);
}

void TElButtonGlyph::DrawImage(HDC DC, POINT P, TElButtonState State, bool Transparent,
                               TColor Color, TCustomImageList* Images) {
    // A Transparent button, the bsExclusive state or a Color of clNone draws the picture without a
    // background. Otherwise the picture is drawn over Color. A list passed in Images takes the
    // place of the glyph's own list.
    const bool transparentDraw = Transparent || State == bsExclusive || Color == clNone;
    const UINT style = transparentDraw ? ILD_TRANSPARENT : ILD_NORMAL;
    const COLORREF back = transparentDraw ? CLR_NONE : ColorToRGB(Color);
    TCustomImageList* list = Images ? Images : FImageList;
    switch (Source(list)) {
    case TSource::ImageList: {
        if (FImageIndex < 0 || FImageIndex >= list->Count())
            return;
        const bool disabled = State == bsDisabled;
        // The direct path draws straight from the list. Scaled or disabled entries go through an
        // off-screen bitmap first.
        if (!FStretched && !disabled) {
            list->Draw(DC, FImageIndex, P.x, P.y, style, back);
            return;
        }
        // Made off screen, then keyed onto the target by its corner's colour.
        // The ghost keys on white, so it is made on white.
        TMemoryBitmap picture(list->Width(), list->Height(),
                              disabled ? RGB(255, 255, 255) : ScaleKey);
        list->Draw(picture.DC(), FImageIndex, 0, 0, style,
                   transparentDraw ? CLR_NONE : GetSysColor(COLOR_BTNFACE));
        // The key is read before the ghost is made, from whatever the list drew into that corner.
        const COLORREF key = picture.Pixel(0, picture.Height() - 1);
        if (disabled) // scaled or not: a disabled button never shows the live picture
            MakeGhost(picture);
        PutPicture(DC, P, picture, key);
        return;
    }
    case TSource::Icon:
        if (FIcon) {
            // Drawn at the scaled size, or else at the size read when the icon was set.
            SIZE s = FStretched ? FStretchSize : FIconSize;
            DrawIconEx(DC, P.x, P.y, FIcon.get(), s.cx, s.cy, 0, nullptr, DI_NORMAL);
        }
        return;
    case TSource::Bitmap:
        break;
    }
    // Bitmap source: the cached picture for this state, built on first use.
    const int slot = StateImage(State);
    if (slot < 0)
        return;
    if (!FStretched) {
        FGlyphList->Draw(DC, slot, P.x, P.y, style, back);
        return;
    }
    TMemoryBitmap picture(FGlyphList->Width(), FGlyphList->Height(), ScaleKey);
    // Here only Transparent or bsExclusive keys the picture, so a Color of clNone still fills it
    // with the face colour.
    const bool keyed = Transparent || State == bsExclusive;
    FGlyphList->Draw(picture.DC(), slot, 0, 0, keyed ? ILD_TRANSPARENT : ILD_NORMAL,
                     keyed ? CLR_NONE : GetSysColor(COLOR_BTNFACE));
    PutPicture(DC, P, picture, picture.Pixel(0, picture.Height() - 1));
}

RECT TElButtonGlyph::DrawContent(HDC DC, const TElGlyphRequest& R) {
    // Layout comes first, so that the picture and the text share one layout. The text rectangle is
    // returned even when no text is drawn.
    TElContentLayout layout = CalcLayout(DC, R);
    if (R.ShowGlyph)
        DrawImage(DC, layout.GlyphPos, R.GlyphState, R.Transparent, R.Color, R.Images);
    if (R.ShowText)
        DrawCaption(DC, R, layout.TextBounds);
    return layout.TextBounds;
}
