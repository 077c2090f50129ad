#pragma once
// The flat push button and its common base with the hyperlink button.

#include "controls/ElBtnCtl.h"

class TCustomElPopupButton : public TElButtonControl {
public:
    explicit TCustomElPopupButton(TComponent* AOwner);

    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;
    // Where the caption goes inside the button and how it is aligned.
    virtual UINT CaptionFormat() const { return DT_CENTER | DT_VCENTER | DT_SINGLELINE; }
};

class TElPopupButton : public TCustomElPopupButton {
public:
    using TCustomElPopupButton::TCustomElPopupButton;

protected:
    const char* ClassName() const override { return "TElPopupButton"; }
};
