#pragma once
// Base of the owner-drawn controls: a custom control that may use the
// platform's visual styles.

#include "framework/Controls.h"

class TElXPThemedControl : public TCustomControl {
public:
    explicit TElXPThemedControl(TComponent* AOwner);

    bool UseXPThemes() const { return FUseXPThemes; }
    void SetUseXPThemes(bool Value);

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

private:
    bool FUseXPThemes = true;
};
