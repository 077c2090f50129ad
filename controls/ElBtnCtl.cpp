/*
 * Implements the common base of the buttons and the action link that drives it. Each property
 * setter stores its value only when it differs, then recreates, repaints or invalidates the window
 * as that change needs. The action link forwards caption and checked changes to the button, and
 * the descendants supply the checked state through GetCheckedState and SetCheckedState. The
 * caption's accelerator is found by AcceleratorOf and matched in DialogChar. A stored layout
 * reaches the setters through SetProperty's table, which falls back to the themed base for names
 * it does not know.
 */
#include "controls/ElBtnCtl.h"

#include "framework/Forms.h"
#include "framework/Layout.h"

// Scans the caption in pairs. A "&" followed by anything but "&" records the next character, so a
// later marker replaces an earlier one. Example: "Save && E&xit" skips the "&&" pair and returns
// 'x'. A trailing "&" is never taken as a marker, because the loop stops one short of the end.
char AcceleratorOf(const TElFString& Caption) {
    char accel = 0;
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] != '&')
            accel = Caption[i + 1];
        ++i; // past the marked character, or past the second "&" of a pair
    }
    return accel;
}

namespace {

// Upper case in the user's code page, one byte.
BYTE UpperChar(BYTE c) {
    // CharUpperA treats a pointer argument whose high word is zero as a single character and
    // returns it upper-cased in the low word, so the byte travels inside the pointer value.
    return static_cast<BYTE>(
        reinterpret_cast<UINT_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(c)))));
}

} // namespace

// ------------------------------------------------------ TElButtonActionLink

TElButtonActionLink::TElButtonActionLink(TElButtonControl* AClient)
    : TWinControlActionLink(AClient), FButton(AClient) {}

// True only while the base link reports the checked state as linked and the button already shows
// the same checked value as the action.
bool TElButtonActionLink::IsCheckedLinked() const {
    return TWinControlActionLink::IsCheckedLinked() &&
           FButton->GetCheckedState() == CustomAction()->Checked();
}

void TElButtonActionLink::SetCaption(const std::string& Value) {
    if (IsCaptionLinked())
        FButton->SetCaption(Value);
}

void TElButtonActionLink::SetChecked(bool Value) {
    if (IsCheckedLinked())
        FButton->SetCheckedState(Value);
}

// --------------------------------------------------------- TElButtonControl

TElButtonControl::TElButtonControl(TComponent* AOwner) : TElXPThemedControl(AOwner) {
    SetTabStop(true);
    SetControlStyle(ControlStyle() & ~csSetCaption);
    SetColor(clBtnFace);
    Font().SetColor(clBtnText);
    SetParentFont(true);
}

// Transparency clears csOpaque and, through CreateParams, adds WS_EX_TRANSPARENT. RecreateWnd
// makes CreateParams run again so that the new window gets the changed extended style.
void TElButtonControl::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    if (Value)
        SetControlStyle(ControlStyle() & ~csOpaque);
    else
        SetControlStyle(ControlStyle() | csOpaque);
    RecreateWnd();
}

void TElButtonControl::SetTextDrawType(TElTextDrawType Value) {
    if (Value == FTextDrawType)
        return;
    FTextDrawType = Value;
    // Only the caption drawing changes, and Repaint redraws it at once instead of waiting for the
    // next paint message.
    Repaint();
}

void TElButtonControl::SetMoneyFlat(bool Value) {
    if (Value == FMoneyFlat)
        return;
    FMoneyFlat = Value;
    Invalidate();
}

// Shared by the three frame-colour setters, with the reference choosing which field changes. An
// unchanged value returns before anything else happens.
void TElButtonControl::SetFrameColor(TColor& Field, TColor Value) {
    if (Value == Field)
        return;
    Field = Value;
    if (FMoneyFlat) // the colours show only in a flat frame
        Invalidate();
}

void TElButtonControl::SetMoneyFlatActiveColor(TColor Value) {
    SetFrameColor(FMoneyFlatActiveColor, Value);
}

void TElButtonControl::SetMoneyFlatInactiveColor(TColor Value) {
    SetFrameColor(FMoneyFlatInactiveColor, Value);
}

void TElButtonControl::SetMoneyFlatDownColor(TColor Value) {
    SetFrameColor(FMoneyFlatDownColor, Value);
}

std::unique_ptr<TControlActionLink> TElButtonControl::CreateActionLink() {
    return std::make_unique<TElButtonActionLink>(this);
}

void TElButtonControl::ActionChange(TObject* Sender, bool CheckDefaults) {
    TElXPThemedControl::ActionChange(Sender, CheckDefaults);
    // Only a TCustomAction carries a checked value, so other senders leave the checked state
    // alone.
    if (auto* action = dynamic_cast<TCustomAction*>(Sender))
        if (!CheckDefaults || !GetCheckedState())
            SetCheckedState(action->Checked());
}

void TElButtonControl::CreateParams(TCreateParams& Params) {
    TElXPThemedControl::CreateParams(Params);
    if (FTransparent)
        Params.ExStyle |= WS_EX_TRANSPARENT;
    else
        Params.ExStyle &= ~WS_EX_TRANSPARENT;
}

// Returns false for a caption without an accelerator and for character codes above 0xFF, which
// cannot match a one-byte accelerator. Otherwise both sides are upper-cased, so typing 'x' matches
// the caption "E&Xit".
bool TElButtonControl::AcceleratorHit(unsigned Char) const {
    char accel = AcceleratorOf(Caption());
    if (!accel || Char > 0xFF)
        return false;
    return UpperChar(static_cast<BYTE>(Char)) == UpperChar(static_cast<BYTE>(accel));
}

bool TElButtonControl::DialogChar(unsigned Char, TKeyData KeyData) {
    // The button must be able to take focus and must sit on a form. Otherwise the character passes
    // on to the base handler, which may give it to another control.
    if (AcceleratorHit(Char) && CanFocus() && GetParentForm(this)) {
        Click();
        return true;
    }
    return TElXPThemedControl::DialogChar(Char, KeyData);
}

void TElButtonControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_MOVE:
        TElXPThemedControl::WndProc(Message);
        if (FTransparent) // what shows through has changed
            Repaint();
        return;
    // UI-state messages go straight to the default window procedure and skip the base class.
    // Without a window handle the message is dropped and its Result is left as it was.
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE:
        if (HandleAllocated())
            Message.Result = DefWindowProcA(Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TElXPThemedControl::WndProc(Message);
}

bool TElButtonControl::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TElButtonControl;
    // The static tables are built once and shared by every instance. ApplyProperty looks the name
    // up in them, and a name that is not found falls through to the base, so the result says
    // whether any level accepted the property.
    static constexpr TIdent<TElTextDrawType> drawTypes[] = {
        {"tdtNormal", tdtNormal}, {"tdtShadowed", tdtShadowed}, {"tdtRaised", tdtRaised}};
    static constexpr TLayoutProperty<T> properties[] = {
        BooleanProperty<T, &T::SetTransparent>("Transparent"),
        EnumProperty<T, &T::SetTextDrawType, drawTypes>("TextDrawType"),
        BooleanProperty<T, &T::SetMoneyFlat>("MoneyFlat"),
        ColorProperty<T, &T::SetMoneyFlatActiveColor>("MoneyFlatActiveColor"),
        ColorProperty<T, &T::SetMoneyFlatInactiveColor>("MoneyFlatInactiveColor"),
        ColorProperty<T, &T::SetMoneyFlatDownColor>("MoneyFlatDownColor"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TElXPThemedControl::SetProperty(PropName, Value);
}
