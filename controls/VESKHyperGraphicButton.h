#pragma once
// A button drawn as a hyperlink.

#include "controls/ElPopBtn.h"

class TVESKHyperGraphicButton : public TCustomElPopupButton {
public:
    using TCustomElPopupButton::TCustomElPopupButton;

protected:
    const char* ClassName() const override { return "TVESKHyperGraphicButton"; }
    UINT CaptionFormat() const override { return DT_LEFT | DT_VCENTER | DT_SINGLELINE; }
};
