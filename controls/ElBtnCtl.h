#pragma once
// Base of the library's buttons: caption style, transparency over the parent,
// the accelerator, flat single-colour frames, a checked state and the link
// that lets an action drive all of it.

#include <cstdint>
#include <memory>
#include <string>

#include "controls/ElXPThemedControl.h"
#include "framework/ActnList.h"

using TElFString = std::string;

// How descendants draw the caption text.
enum TElTextDrawType : uint8_t { tdtNormal, tdtShadowed, tdtRaised };

// The accelerator of a caption: the character after the last single "&"
// ("&&" is a literal ampersand); 0 when there is none.
char AcceleratorOf(const TElFString& Caption);

class TElButtonControl;

class TElButtonActionLink : public TWinControlActionLink {
public:
    explicit TElButtonActionLink(TElButtonControl* AClient);

protected:
    bool IsCheckedLinked() const override;
    bool IsImageIndexLinked() const override { return true; }
    void SetCaption(const std::string& Value) override;
    void SetChecked(bool Value) override;

private:
    TElButtonControl* const FButton;
};

class TElButtonControl : public TElXPThemedControl {
public:
    explicit TElButtonControl(TComponent* AOwner);

    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    TElTextDrawType TextDrawType() const { return FTextDrawType; }
    void SetTextDrawType(TElTextDrawType Value);
    bool MoneyFlat() const { return FMoneyFlat; }
    void SetMoneyFlat(bool Value);
    TColor MoneyFlatActiveColor() const { return FMoneyFlatActiveColor; }
    void SetMoneyFlatActiveColor(TColor Value);
    TColor MoneyFlatInactiveColor() const { return FMoneyFlatInactiveColor; }
    void SetMoneyFlatInactiveColor(TColor Value);
    TColor MoneyFlatDownColor() const { return FMoneyFlatDownColor; }
    void SetMoneyFlatDownColor(TColor Value);

    virtual bool GetCheckedState() const = 0;
    virtual void SetCheckedState(bool Value) = 0;

    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    // Also takes the checked state from a standard action; with CheckDefaults
    // only when the button is not checked yet.
    void ActionChange(TObject* Sender, bool CheckDefaults) override;

    void WndProc(TMessage& Message) override;
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    const wchar_t* ThemeClassName() const override { return L"BUTTON"; }
    void CreateParams(TCreateParams& Params) override;
    // The caption's access key clicks the button.
    bool DialogChar(unsigned Char, TKeyData KeyData) override;

private:
    bool AcceleratorHit(unsigned Char) const;
    void SetFrameColor(TColor& Field, TColor Value);

    bool FTransparent = false;
    TElTextDrawType FTextDrawType = tdtNormal;
    bool FMoneyFlat = false;
    TColor FMoneyFlatActiveColor = clBlack;
    TColor FMoneyFlatInactiveColor = clBlack;
    TColor FMoneyFlatDownColor = clBlack;
};
