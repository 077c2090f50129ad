/*
 * Sets up a popup button to look and act like a link: flat, white, borderless, unthemed, with a
 * hand cursor. While HotTracking is on and the pointer is over it, the caption gets an underlined
 * font and a press does not shift the drawing. In a layout it adds HotTracking and refuses the
 * sound and money-frame properties.
 */
#include "controls/VESKHyperGraphicButton.h"

#include "framework/Layout.h"

TVESKHyperGraphicButton::TVESKHyperGraphicButton(TComponent* AOwner)
    : TCustomElPopupButton(AOwner) {
    // Keeps the position the base gave and sets only the size.
    SetBounds(Left(), Top(), 75, 20);
    SetFlat(true);
    SetColor(clWhite);
    SetParentFont(true);
    Font().SetColor(0xFF0000);
    SetShowBorder(false);
    SetCaption("VESKHyperGraphicButton");
    SetCursor(crHandPoint);
    // Without the theme it draws with its own colour and font.
    SetUseXPThemes(false);
}

// Focus is taken before the base handles the press, and only when the control can take it and is a
// tab stop; the repaint afterwards shows the new focus and pressed look.
void TVESKHyperGraphicButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus() && TabStop())
        SetFocus();
    TCustomElPopupButton::MouseDown(Button, Shift, X, Y);
    Invalidate();
}

POINT TVESKHyperGraphicButton::PressedShift(const TPaintState& S) const {
    // A link under the pointer never moves when pressed.
    if (FHotTracking && MouseInControl())
        return {0, 0};
    return TCustomElPopupButton::PressedShift(S);
}

HFONT TVESKHyperGraphicButton::CaptionFont(const TPaintState& S, TUniqueFont& Owner) {
    // There is nothing to add when the font is already underlined, so the base font serves then
    // too.
    if (!FHotTracking || !MouseInControl() || (Font().Style() & fsUnderline))
        return TCustomElPopupButton::CaptionFont(S, Owner);
    LOGFONTA lf{};
    GetObjectA(Font().Handle(), sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    // Owner holds the underlined copy, so the returned handle lives as long as the caller keeps
    // Owner.
    Owner.reset(CreateFontIndirectA(&lf));
    return Owner.get();
}

bool TVESKHyperGraphicButton::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TVESKHyperGraphicButton;
    static constexpr TLayoutProperty<T> properties[] = {
        BooleanProperty<T, &T::SetHotTracking>("HotTracking"),
    };
    // A link offers neither sounds nor the money frame in a layout.
    for (const char* refused : {"SoundMap", "MoneyFlat", "MoneyFlatActiveColor",
                                "MoneyFlatInactiveColor", "MoneyFlatDownColor"})
        if (SameText(PropName, refused))
            return false;
    return ApplyProperty(*this, properties, PropName, Value) ||
           TCustomElPopupButton::SetProperty(PropName, Value);
}
