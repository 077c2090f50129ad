#include "controls/ElXPThemedControl.h"

#include "framework/Layout.h"

TElXPThemedControl::TElXPThemedControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TElXPThemedControl::SetUseXPThemes(bool Value) {
    if (Value == FUseXPThemes)
        return;
    FUseXPThemes = Value;
    RecreateWnd();
}

bool TElXPThemedControl::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    if (SameText(PropName, "UseXPThemes"))
        SetUseXPThemes(Value.AsBoolean());
    else
        return TCustomControl::SetProperty(PropName, Value);
    return true;
}
