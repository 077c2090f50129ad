#pragma once
// A button drawn as a hyperlink: its caption is underlined while the pointer
// is over it, and its focus rectangle hugs the caption.

#include "controls/ElPopBtn.h"

class TVESKHyperGraphicButton : public TCustomElPopupButton {
public:
    explicit TVESKHyperGraphicButton(TComponent* AOwner);

    bool HotTracking() const { return FHotTracking; }
    void SetHotTracking(bool Value) { FHotTracking = Value; }

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

    // Read as a link, whose default action follows it.
    long AccessibleRole() const override { return arLink; }
    std::string AccessibleAction() const override { return "Jump"; }

protected:
    const char* ClassName() const override { return "TVESKHyperGraphicButton"; }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    POINT PressedShift(const TPaintState& S) const override;
    // A link keeps its pictures when pressed.
    TCustomImageList* PaintImages(const TPaintState&) const override { return nullptr; }
    // Disabled with DisabledImages set, a link draws its picture as it is,
    // whatever list that picture comes from.
    TElButtonState GlyphStateFor(const TPaintState&) const override {
        return State() == bsDisabled && DisabledImages() ? bsUp : State();
    }
    HFONT CaptionFont(const TPaintState& S, TUniqueFont& Owner) override;
    // Around the caption, not the button's edges.
    RECT FocusRect(const TPaintState&, const RECT& TextBounds) const override { return TextBounds; }

private:
    bool FHotTracking = true;
};
