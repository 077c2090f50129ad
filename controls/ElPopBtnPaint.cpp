// Painting of the popup button: the whole picture is composed off screen and
// copied to the window in one transfer.

#include "controls/ElButtonDraw.h"
#include "controls/ElPopBtn.h"

namespace {

// A one-pixel frame in one colour.
void FrameInColour(HDC DC, const RECT& R, TColor Color) {
    TUniqueBrush brush(CreateSolidBrush(ColorToRGB(Color)));
    FrameRect(DC, &R, brush.get());
}

} // namespace

void TCustomElPopupButton::PaintParentBeneath(HDC DC) {
    // The parent paints what lies beneath the button straight into the
    // off-screen picture: no screen read, no flicker.
    Parent()->PaintRectTo(DC, POINT{Left(), Top()});
}

void TCustomElPopupButton::PaintBackground(HDC DC, const RECT& Client) {
    if (Transparent() && Parent()) {
        PaintParentBeneath(DC);
        return;
    }
    if (TWinControl* behind = FImageForm ? FImageForm->RealControl() : nullptr) {
        // The image form's picture where the button stands on its control;
        // nothing when the button is that control itself.
        if (behind != this && behind->HandleAllocated()) {
            POINT origin{0, 0};
            MapWindowPoints(Handle(), behind->Handle(), &origin, 1);
            FImageForm->PaintBackground(DC, Client, origin);
        }
        return;
    }
    // A switch held down shows DownBackground even when it has none.
    const TBitmap& picture = (FDown && IsSwitch()) || (PressedLook() && !FDownBackground.Empty())
                                 ? FDownBackground
                                 : FBackground;
    // The picture's last row and column are left out of the stretch.
    const bool drawn = !FBackground.Empty() && picture.Width() > 1 && picture.Height() > 1;
    // Only a picture that is not the button's size covers it all when
    // stretched; one the button's size is drawn over the colour.
    if (!drawn || (FBackground.Width() == Client.right && FBackground.Height() == Client.bottom))
        TCanvas(DC).FillRect(Client, Color());
    if (!drawn)
        return;
    TBitmapReader source(picture.Handle());
    const int mode = SetStretchBltMode(DC, COLORONCOLOR);
    StretchBlt(DC, 0, 0, Client.right, Client.bottom, source.DC(), 0, 0, picture.Width() - 1,
               picture.Height() - 1, SRCCOPY);
    SetStretchBltMode(DC, mode);
}

POINT TCustomElPopupButton::PressedShift(const TPaintState& S) const {
    // A button drawn from neither an image list nor an icon is not shifted.
    const bool ownDownImages = UseImageList() && (!FDownImages || FDownImages == FImages);
    if (S.Pressed && (FState == TElButtonState::bsExclusive || ownDownImages || UseIcon()))
        return {1, 1};
    return {0, 0};
}

TCustomImageList* TCustomElPopupButton::PaintImages(const TPaintState& S) const {
    return S.Pressed ? FDownImages : nullptr;
}

TElButtonState TCustomElPopupButton::GlyphStateFor(const TPaintState& S) const {
    const TCustomImageList* list = S.Images ? S.Images : FGlyph->ImageList();
    if (FState == TElButtonState::bsDisabled && UseImageList() && FDisabledImages &&
        list == FDisabledImages)
        return TElButtonState::bsUp;
    return FState;
}

HFONT TCustomElPopupButton::CaptionFont(const TPaintState&, TUniqueFont&) {
    return Font().Handle();
}

RECT TCustomElPopupButton::FocusRect(const TPaintState& S, const RECT&) const {
    RECT f = S.R;
    f.right -= S.ArrowW;
    InflateRect(&f, -2, -2);
    return f;
}

RECT TCustomElPopupButton::ContentRect() const {
    RECT r = ClientRect();
    if (Default() && DrawDefaultFrame())
        InflateRect(&r, -1, -1);
    if (AdjustSpaceForGlyph())
        InflateRect(&r, ThinFrame() ? -1 : -2, ThinFrame() ? -1 : -2);
    return r;
}

TCustomElPopupButton::TCaptionFit TCustomElPopupButton::CaptionFit() {
    TUniqueWindowDC screen = ClientDC(nullptr);
    TUniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
    TPaintState s;
    s.R = ContentRect();
    s.TextArrowW = UseArrow() ? ArrowWidth() : 0;
    TUniqueFont madeFont;
    auto selectFont = SelectInto(dc.get(), CaptionFont(s, madeFont));
    TElContentLayout layout = FGlyph->CalcLayout(dc.get(), GlyphRequest(s));
    RECT needed{0, 0, 0, 0};
    if (ShowText())
        DrawTextA(dc.get(), Caption().c_str(), static_cast<int>(Caption().size()), &needed,
                  FMultiLine ? DT_CALCRECT : DT_CALCRECT | DT_SINGLELINE);
    return {needed.right - needed.left, layout.TextBounds.right - layout.TextBounds.left};
}

TElGlyphRequest TCustomElPopupButton::GlyphRequest(const TPaintState& S) const {
    return {.Client = S.R,
            .Offset = S.PressedOffset,
            .Caption = Caption(),
            .Layout = Layout(),
            .Margin = Margin(),
            .Spacing = Spacing(),
            .State = FState,
            .GlyphState = S.GlyphState,
            .MultiLine = FMultiLine,
            .ShowFocus = S.Focused && ShowFocus(),
            .ShowGlyph = ShowGlyph(),
            .ShowText = ShowText(),
            .ArrowWidth = S.TextArrowW,
            .TextDrawType = TextDrawType(),
            .Color = Color(),
            .Theme = Theme(),
            .UseThemeText = ParentFont() && Theme() != nullptr,
            .Images = S.Images};
}

void TCustomElPopupButton::Paint() {
    RECT client = ClientRect();
    TDoubleBuffer buffer(Canvas().Handle(), client);
    HDC b = buffer.DC();

    if ((!Enabled()) || (Parent() && !Parent()->Enabled())) {
        FState = TElButtonState::bsDisabled;
        FDragging = false;
    } else if (FState == TElButtonState::bsDisabled)
        FState = FDown && GroupIndex() != 0 ? TElButtonState::bsExclusive : TElButtonState::bsUp;

    TPaintState s;
    s.R = client;
    TColor shadowFace = ShadowFollowsColor() ? Color() : clBtnFace;

    PaintBackground(b, client);

    s.Pressed = (FDown && IsSwitch()) || FState == TElButtonState::bsDown ||
                FState == TElButtonState::bsExclusive;
    s.Hot = FMouseInControl || FMouseInArrow;
    s.Focused = HandleAllocated() && GetFocus() == Handle();
    // Frames are drawn over a background picture only when asked to.
    const bool frames = ShowBorder() && (FBackground.Empty() || FBackgroundDrawBorder);
    auto moneyFlatColour = [&](bool Pressed) {
        return Pressed                                         ? MoneyFlatDownColor()
               : s.Hot && FState != TElButtonState::bsDisabled ? MoneyFlatActiveColor()
                                                               : MoneyFlatInactiveColor();
    };

    if (Default() && DrawDefaultFrame()) {
        FrameInColour(b, s.R,
                      MoneyFlat()   ? moneyFlatColour(s.Pressed)
                      : OldStyled() ? TColor(clSystemColor | COLOR_3DDKSHADOW)
                                    : clBtnShadow);
        InflateRect(&s.R, -1, -1);
    }

    if (UseArrow()) {
        s.ArrowW = s.TextArrowW = ArrowWidth();
        s.R.right -= s.ArrowW;
    }
    if (Flat()) {
        if (MoneyFlat())
            FrameInColour(b, s.R, moneyFlatColour(s.Pressed));
        else if ((s.Pressed || (s.Hot && FState != TElButtonState::bsDisabled) || s.Focused) &&
                 frames)
            DrawButtonFrame(b, s.R, false, s.Pressed, shadowFace, ThinFrame());
    } else if (frames) {
        if (MoneyFlat())
            FrameInColour(b, s.R, moneyFlatColour(s.Pressed));
        else {
            bool full =
                (OldStyled() || (!s.Pressed && (FMouseInControl || s.Focused))) && !ThinFrame();
            DrawButtonFrame(b, s.R, full, s.Pressed, shadowFace, ThinFrame());
        }
    }

    if (UseArrow()) {
        RECT arrow{s.R.right, 0, s.R.right + s.ArrowW, client.bottom};
        if (Default() && DrawDefaultFrame())
            InflateRect(&arrow, 0, -1);
        bool arrowPressed =
            FState == TElButtonState::bsDown || FState == TElButtonState::bsArrowDown;
        if (frames && MoneyFlat())
            FrameInColour(b, arrow, moneyFlatColour(arrowPressed));
        else if (frames && (!Flat() || s.Hot || FState == TElButtonState::bsExclusive ||
                            FState == TElButtonState::bsArrowDown))
            DrawButtonFrame(b, arrow, (FMouseInArrow || OldStyled()) && !ThinFrame() && !FDown,
                            arrowPressed, shadowFace, ThinFrame());
        DrawArrow(b, arrow, Font().Color(), FState != TElButtonState::bsDisabled);
    }

    s.PressedOffset = PressedShift(s);
    s.Images = PaintImages(s);
    s.GlyphState = GlyphStateFor(s);
    s.R = ContentRect();

    TUniqueFont madeFont;
    auto selectFont = SelectInto(b, CaptionFont(s, madeFont));
    SetTextColor(b, ColorToRGB(Font().Color()));
    RECT textBounds = FGlyph->DrawContent(b, GlyphRequest(s));

    if (s.Focused && ShowFocus()) {
        RECT f = FocusRect(s, textBounds);
        SetTextColor(b, GetSysColor(COLOR_WINDOWFRAME));
        SetBkColor(b, GetSysColor(COLOR_BTNFACE));
        DrawFocusRect(b, &f);
    }
}
