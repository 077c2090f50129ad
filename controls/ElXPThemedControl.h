#pragma once
// Base of the owner-drawn controls: a custom control that may draw with the
// platform's visual styles. It holds a theme for its window, opened and closed
// with the window and reopened when the system theme changes.

#include <cstdint>

#include "framework/Controls.h"
#include "framework/Themes.h"

// Border decoration drawn around the client area in the non-client area.
struct TElBorder {
    enum TKind : uint8_t { bkNone, bkTile, bkSoft, bkFlat };
    enum TCut : uint8_t { cutNone, cutLowered, cutRaised, cutSpace };
    enum TEdge : uint8_t { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };

    TKind Kind = bkNone;
    TCut Inner = cutRaised;
    TCut Outer = cutLowered;
    unsigned Edges = beLeft | beTop | beRight | beBottom;
    int BevelWidth = 1;
    int BorderWidth = 0;
    bool Ctl3D = true;
};

class TElXPThemedControl : public TCustomControl {
public:
    explicit TElXPThemedControl(TComponent* AOwner);

    bool UseXPThemes() const { return FUseXPThemes; }
    virtual void SetUseXPThemes(bool Value);
    // Draws with the theme: asked for, and a theme is open.
    bool IsThemed() const { return FUseXPThemes && FTheme; }
    HTHEME Theme() const { return FTheme.get(); }

    void WndProc(TMessage& Message) override;
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    // The theme class the control draws with, such as L"BUTTON".
    virtual const wchar_t* ThemeClassName() const = 0;
    virtual void CloseControlTheme();
    virtual void OpenControlTheme();
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void PaintThemedBorder();

    // No border by default: the themed border is then left to the system.
    TElBorder FBorder;
    // Closed with the window, and at the latest with the control.
    TUniqueTheme FTheme;
    bool FUseXPThemes = true;
};
