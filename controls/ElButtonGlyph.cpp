#include "controls/ElButtonGlyph.h"

#include <algorithm>
#include <string>

namespace {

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

void TElButtonGlyph::SetIcon(HICON Icon) {
    if (Icon == FIcon.get())
        return;
    FIcon.reset(Icon);
    if (!Icon)
        SetUseIcon(false);
    DropImages();
    if (OnChange)
        OnChange();
}

void TElButtonGlyph::SetNumGlyphs(int Value) {
    if (Value == FNumGlyphs || Value < 1 || Value > 4)
        return;
    DropImages();
    FNumGlyphs = static_cast<uint8_t>(Value);
    if (OnChange)
        OnChange();
}

void TElButtonGlyph::SetUseIcon(bool Value) {
    if (Value == FUseIcon)
        return;
    FUseIcon = Value;
    DropImages();
}

void TElButtonGlyph::DropImages() {
    // The made pictures live in the shared glyph lists, which come later;
    // until then there is nothing to hand back.
    std::fill(std::begin(FStateImages), std::end(FStateImages), -1);
}

TElButtonGlyph::TSource TElButtonGlyph::Source() const {
    if (FUseImageList && FImageList)
        return TSource::ImageList;
    if (FUseIcon)
        return TSource::Icon;
    return TSource::Bitmap;
}

SIZE TElButtonGlyph::PictureSize() const {
    switch (Source()) {
    case TSource::ImageList:
        // Image-list pictures are not drawn yet.
        return {0, 0};
    case TSource::Icon:
        return FIcon ? IconSize(FIcon.get()) : SIZE{0, 0};
    case TSource::Bitmap:
        break;
    }
    return {FBitmap.Width() / std::max<int>(FNumGlyphs, 1), FBitmap.Height()};
}

TElContentLayout TElButtonGlyph::CalcLayout(HDC DC, const TElGlyphRequest& R) {
    const RECT& Client = R.Client;
    const POINT Offset = R.Offset;
    const TElFString& Caption = R.Caption;
    const TButtonLayout Layout = R.Layout;
    const int ArrowWidth = R.ArrowWidth;
    const HTHEME Theme = R.Theme;
    int Margin = R.Margin, Spacing = R.Spacing;
    const int clientW = Client.right - Client.left, clientH = Client.bottom - Client.top;
    const POINT size{clientW - ArrowWidth, clientH};
    FStretched = false;

    SIZE glyph{0, 0};
    if (R.ShowGlyph) {
        SIZE g = PictureSize();
        if (g.cy > size.y) {
            g.cx = MulDiv(g.cx, size.y - 2, size.y);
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
        if (FStretched)
            FStretchSize = g;
        glyph = g;
    }

    RECT text{0, 0, 0, 0};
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
    if (Margin == -1 && Spacing == -1) {
        Margin = (sizeA - (glyphA + textA)) / 3;
        Spacing = Margin;
    } else if (Margin == -1) {
        Margin = (sizeA - (glyphA + Spacing + textA)) / 2;
    } else if (Spacing == -1) {
        Spacing = ((sizeA - (Margin + glyphA)) - textA) / 2;
    }

    switch (Layout) {
    case blGlyphLeft:
        glyphPos.x = Margin;
        textPos.x = glyphPos.x + glyph.cx + Spacing;
        break;
    case blGlyphRight:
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

    glyphPos.x += Client.left + Offset.x;
    glyphPos.y += Client.top + Offset.y;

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

    if (Theme) {
        OffsetRect(&text, textPos.x + Offset.x, textPos.y + Offset.y);
    } else {
        OffsetRect(&text, Client.left + textPos.x + Offset.x, Client.top + textPos.y + Offset.y);
        LONG width = Margin >= 0 ? std::min<LONG>(textSize.cx, Client.right - text.left - Margin)
                                 : std::min<LONG>(text.right - text.left, clientW - 1);
        text.right = text.left + std::max<LONG>(width, 0);
        LONG height = std::min<LONG>(text.bottom - text.top, clientH - 1);
        text.bottom = text.top + std::max<LONG>(height, 0);
    }
    return {glyphPos, text};
}

void TElButtonGlyph::DrawCaption(HDC DC, const TElGlyphRequest& R, const RECT& TextBounds) {
    const TElFString& Caption = R.Caption;
    const bool MultiLine = R.MultiLine;
    RECT r = TextBounds;
    const COLORREF textColor = GetTextColor(DC);
    TScopeExit restoreMode([DC, mode = SetBkMode(DC, TRANSPARENT)] { SetBkMode(DC, mode); });
    if (R.Theme && R.UseThemeText) {
        std::wstring w = Widen(Caption);
        Themes::DrawThemeText(
            R.Theme, DC, R.PartId, R.StateId, w.c_str(), static_cast<int>(w.size()),
            MultiLine ? DT_CENTER | DT_VCENTER : DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &r);
        return;
    }
    const UINT flags = MultiLine ? DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS
                                 : DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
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
    draw(0, 0, textColor);
}

void TElButtonGlyph::DrawImage(HDC DC, POINT P, TElButtonState /*State*/, bool /*Transparent*/,
                               TColor /*Color*/) {
    switch (Source()) {
    case TSource::Icon:
        if (FIcon) {
            SIZE s = FStretched ? FStretchSize : IconSize(FIcon.get());
            DrawIconEx(DC, P.x, P.y, FIcon.get(), s.cx, s.cy, 0, nullptr, DI_NORMAL);
        }
        break;
    case TSource::ImageList:
    case TSource::Bitmap:
        // State pictures from bitmaps and image lists come with the glyph cache.
        break;
    }
}

RECT TElButtonGlyph::DrawContent(HDC DC, const TElGlyphRequest& R) {
    TElContentLayout layout = CalcLayout(DC, R);
    if (R.ShowGlyph)
        DrawImage(DC, layout.GlyphPos, R.GlyphState, R.Transparent, R.Color);
    if (R.ShowText)
        DrawCaption(DC, R, layout.TextBounds);
    return layout.TextBounds;
}
