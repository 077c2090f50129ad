#pragma once
// Labels: windowless text on their parent.

#include "framework/Controls.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // An ampersand marks the next character as the access key; "&&" shows one.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;
    void Loaded() override;

    // Read by screen readers as static text, as it shows.
    long AccessibleRole() const override { return arStaticText; }
    std::string AccessibleName() const override;

protected:
    void Paint() override;
    // A new text or font is measured again.
    void TextChanged() override;
    void FontChanged() override;

private:
    UINT DrawFlags() const;
    // Fits the bounds to the text on one line, keeping the edge that the
    // alignment holds still.
    void AdjustBounds();

    bool FAutoSize = true;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FTransparent = false;
    bool FShowAccelChar = true;
};
