// Painting of the popup button: the whole picture is composed off screen and
// copied to the window in one transfer. With the platform's visual styles the
// theme draws the body, the arrow part and the caption; without them, or when
// a theme cannot be opened, the button draws its own frames.

#include <vssym32.h>

#include "controls/ElButtonDraw.h"
#include "controls/ElPopBtn.h"
#include "core/DoubleBuffer.h"

namespace {

// A frame Line pixels wide in one colour.
void FrameInColour(HDC DC, const RECT& R, TColor Color, int Line) {
    const COLORREF colour = ColorToRGB(Color);
    DrawRing(DC, R, Line, colour, colour);
}

} // namespace

void TCustomElPopupButton::PaintParentBeneath(HDC DC) {
    // The parent paints what lies beneath the button straight into the
    // off-screen picture: no screen read, no flicker.
    const POINT origin = ClientOrigin();
    Parent()->PaintRectTo(DC, POINT{Left() + origin.x, Top() + origin.y});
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
    const TBitmap& picture =
        (Down() && IsSwitch()) || (FStates.Pressed() && !FDownBackground.Empty()) ? FDownBackground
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
    // A press moves the content, unless pictures of their own show it: a
    // list of pressed pictures, or a strip with a picture per state.
    const bool ownDownImages = UseImageList() && (!FDownImages || FDownImages == FImages);
    const bool onePicture = !UseImageList() && !UseIcon() && NumGlyphs() < 2;
    if (S.Pressed && (FStates.State == bsExclusive || ownDownImages || UseIcon() || onePicture))
        return {Line(), Line()};
    return {0, 0};
}

TCustomImageList* TCustomElPopupButton::PaintImages(const TPaintState& S) const {
    return S.Pressed ? FDownImages : nullptr;
}

TElButtonState TCustomElPopupButton::GlyphStateFor(const TPaintState& S) const {
    const TCustomImageList* list = S.Images ? S.Images : FGlyph->ImageList();
    if (FStates.State == bsDisabled && UseImageList() && FDisabledImages && list == FDisabledImages)
        return TElButtonState::bsUp;
    return FStates.State;
}

HFONT TCustomElPopupButton::CaptionFont(const TPaintState&, TUniqueFont&) {
    return Font().Handle();
}

RECT TCustomElPopupButton::FocusRect(const TPaintState& S, const RECT&) const {
    RECT f = S.R;
    f.right -= S.ArrowW;
    InflateRect(&f, -2 * Line(), -2 * Line());
    return f;
}

RECT TCustomElPopupButton::ContentRect() const {
    RECT r = ClientRect();
    // Inside the default frame; a theme marks the default button itself.
    if (!IsThemed() && Default() && DrawDefaultFrame())
        InflateRect(&r, -Line(), -Line());
    if (AdjustSpaceForGlyph()) {
        const int room = ThinFrame() ? Line() : 2 * Line();
        InflateRect(&r, -room, -room);
    }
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
            .State = FStates.State,
            .GlyphState = S.GlyphState,
            .MultiLine = FMultiLine,
            .ShowFocus = S.Focused && ShowFocus(),
            .ShowGlyph = ShowGlyph(),
            .ShowText = ShowText(),
            .ArrowWidth = S.TextArrowW,
            .TextDrawType = TextDrawType(),
            .Color = Color(),
            // The theme draws the caption only on a body it draws, and only in
            // the font it was given.
            .Theme = PaintsThemed() && ParentFont() ? Theme() : nullptr,
            .UseThemeText = PaintsThemed() && ParentFont(),
            .PartId = BP_PUSHBUTTON,
            .StateId = S.ThemeState,
            .Images = S.Images,
            .PixelsPerInch = PixelsPerInch()};
}

// ---------------------------------------------------------- frame colours

void TCustomElPopupButton::SetShadowColor(TColor& Field, TColor Value) {
    if (Value == Field)
        return;
    Field = Value;
    if (FShadowsUseCustom)
        Invalidate();
}

void TCustomElPopupButton::ColorChanged() {
    TElButtonControl::ColorChanged();
    if (!FShadowsUseCustom) {
        const TElFrameColors shades = ShadesOf(ColorToRGB(Color()));
        FShadowBtnHighlight = shades.Hi;
        FShadowBtnShadow = shades.Sh;
        FShadowBtnDkShadow = shades.Dk;
    }
    Invalidate();
}

void TCustomElPopupButton::SysColorChanged() {
    TElButtonControl::SysColorChanged();
    Invalidate();
    FGlyph->DropImages();
    FGlyph->StateImage(FStates.State);
}

void TCustomElPopupButton::DrawFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed,
                                     TColor Face) const {
    if (FShadowsUseCustom)
        DrawButtonFrame(DC, R, FullEdges, Pressed,
                        TElFrameColors{ColorToRGB(FShadowBtnHighlight),
                                       ColorToRGB(FShadowBtnDkShadow), ColorToRGB(Color()),
                                       ColorToRGB(FShadowBtnShadow)},
                        ThinFrame(), Line());
    else
        DrawButtonFrame(DC, R, FullEdges, Pressed, Face, ThinFrame(), Line());
}

// ---------------------------------------------------------------- painting

void TCustomElPopupButton::PaintParentErase(HDC DC) {
    if (!Parent() || !Parent()->HandleAllocated())
        return;
    TSaveDCScope saved(DC);
    SetMapMode(DC, MM_ANISOTROPIC);
    const POINT origin = ClientOrigin();
    OffsetViewportOrgEx(DC, -Left() - origin.x, -Top() - origin.y, nullptr);
    SendMessageA(Parent()->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
}

void TCustomElPopupButton::PaintThemedFrame(HDC DC, TPaintState& S) {
    const HTHEME theme = Theme();
    Themes::DrawThemeBackground(theme, DC, BP_PUSHBUTTON, 0, &S.R, nullptr);
    // Disabled as drawn: also on a disabled parent.
    const bool disabled = FStates.State == bsDisabled;
    S.ThemeState = disabled                                         ? PBS_DISABLED
                   : S.Pressed                                      ? PBS_PRESSED
                   : S.Hot                                          ? PBS_HOT
                   : (Default() && DrawDefaultFrame()) || S.Focused ? PBS_DEFAULTED
                                                                    : PBS_NORMAL;
    if (UseArrow()) {
        S.ArrowW = S.TextArrowW = ArrowWidth();
        S.R.right -= S.ArrowW;
    }
    RECT clip;
    GetClipBox(DC, &clip);
    Themes::DrawThemeBackground(theme, DC, BP_PUSHBUTTON, S.ThemeState, &S.R, &clip);
    if (!UseArrow())
        return;
    const RECT arrow{S.R.right, S.R.top, S.R.right + S.ArrowW, S.R.bottom};
    const bool arrowPressed = FStates.State == bsExclusive || FStates.State == bsArrowDown;
    const int arrowState = disabled       ? CBXS_DISABLED
                           : arrowPressed ? CBXS_PRESSED
                           : S.Hot        ? CBXS_HOT
                                          : CBXS_NORMAL;
    Themes::DrawThemeBackground(FArrowTheme.get(), DC, CP_DROPDOWNBUTTON, arrowState, &arrow,
                                &clip);
}

void TCustomElPopupButton::PaintFrames(HDC DC, TPaintState& S) {
    const RECT client = ClientRect();
    const TColor shadowFace = ShadowFollowsColor() ? Color() : clBtnFace;
    // Frames are drawn over a background picture only when asked to.
    const bool frames = ShowBorder() && (FBackground.Empty() || FBackgroundDrawBorder);
    const bool disabled = FStates.State == bsDisabled;
    auto moneyFlatColour = [&](bool Pressed) {
        return Pressed              ? MoneyFlatDownColor()
               : S.Hot && !disabled ? MoneyFlatActiveColor()
                                    : MoneyFlatInactiveColor();
    };

    // The theme marks the default button itself.
    if (!IsThemed() && Default() && DrawDefaultFrame()) {
        FrameInColour(DC, S.R,
                      MoneyFlat()   ? moneyFlatColour(S.Pressed)
                      : OldStyled() ? TColor(clSystemColor | COLOR_3DDKSHADOW)
                                    : clBtnShadow,
                      Line());
        InflateRect(&S.R, -Line(), -Line());
    }

    if (UseArrow()) {
        S.ArrowW = S.TextArrowW = ArrowWidth();
        S.R.right -= S.ArrowW;
    }
    if (Flat()) {
        if (MoneyFlat())
            FrameInColour(DC, S.R, moneyFlatColour(S.Pressed), Line());
        else if ((S.Pressed || (S.Hot && !disabled) || S.Focused) && frames)
            DrawFrame(DC, S.R, false, S.Pressed, shadowFace);
    } else if (frames) {
        if (MoneyFlat())
            FrameInColour(DC, S.R, moneyFlatColour(S.Pressed), Line());
        else {
            const bool full =
                (OldStyled() || (!S.Pressed && (FStates.MouseInControl || S.Focused))) &&
                !ThinFrame();
            DrawFrame(DC, S.R, full, S.Pressed, shadowFace);
        }
    }

    if (!UseArrow())
        return;
    RECT arrow{S.R.right, 0, S.R.right + S.ArrowW, client.bottom};
    if (Default() && DrawDefaultFrame())
        InflateRect(&arrow, 0, -Line());
    const bool arrowPressed = FStates.State == bsDown || FStates.State == bsArrowDown;
    if (frames && MoneyFlat())
        FrameInColour(DC, arrow, moneyFlatColour(arrowPressed), Line());
    else if (frames &&
             (!Flat() || S.Hot || FStates.State == bsExclusive || FStates.State == bsArrowDown))
        DrawFrame(DC, arrow, (FStates.MouseInArrow || OldStyled()) && !ThinFrame() && !Down(),
                  arrowPressed, shadowFace);
    DrawArrow(DC, arrow, Font().Color(), !disabled, Line());
}

void TCustomElPopupButton::Paint() {
    RECT client = ClientRect();
    TDoubleBuffer buffer(Canvas().Handle(), client);
    HDC b = buffer.DC();

    // With a theme the parent's own background shows around the themed body.
    if (IsThemed())
        PaintParentErase(b);

    Feed({.Kind = evDrawn, .Disabled = !Enabled() || (Parent() && !Parent()->Enabled())});

    TPaintState s;
    s.R = client;
    if (!IsThemed())
        PaintBackground(b, client);

    s.Pressed = FStates.Pressed();
    s.Hot = FStates.Hot();
    s.Focused = Focused();
    if (PaintsThemed())
        PaintThemedFrame(b, s);
    else
        PaintFrames(b, s);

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
        // Dotted lines of whole pixels, as many as the scale has for one.
        for (int i = Line(); i > 0; --i, InflateRect(&f, -1, -1))
            DrawFocusRect(b, &f);
    }
}
