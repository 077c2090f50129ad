#pragma once
// Base of the owner-drawn controls: a custom control that may draw with the
// platform's visual styles. It holds a theme for its window, opened and closed
// with the window and reopened when the system theme changes, and may carry a
// bevelled border in its non-client area.

#include <cstdint>

#include "framework/Controls.h"
#include "framework/Themes.h"

// Border decoration drawn around the client area in the non-client area.
struct TElBorder {
    enum TKind : uint8_t { bkNone, bkTile, bkSoft, bkFlat };
    enum TCut : uint8_t { cutNone, cutLowered, cutRaised, cutSpace };
    enum TEdge : unsigned { beLeft = 1, beTop = 2, beRight = 4, beBottom = 8 };

    TKind Kind = bkNone;
    TCut Inner = cutRaised;
    TCut Outer = cutLowered;
    unsigned Edges = beLeft | beTop | beRight | beBottom;
    int BevelWidth = 1;
    int BorderWidth = 0;
    bool Ctl3D = true;

    bool operator==(const TElBorder&) const = default;
    // The width of the bevel on each edge it is drawn on: 0 without a bevel.
    int EdgeSize() const;
    // Drawn at all: a bevel, or a border width.
    bool Shown() const { return Kind != bkNone || BorderWidth > 0; }
    // How far the client area lies inside the window on each side.
    RECT Insets() const;
};

class TElXPThemedControl : public TCustomControl {
public:
    explicit TElXPThemedControl(TComponent* AOwner);

    bool UseXPThemes() const { return FUseXPThemes; }
    virtual void SetUseXPThemes(bool Value);
    // Draws with the theme: asked for, and a theme is open.
    bool IsThemed() const { return FUseXPThemes && FTheme; }
    HTHEME Theme() const { return FTheme.get(); }
    // The display's pixels per inch the control is laid out for, its
    // layout's 96 until its form is scaled.
    int PixelsPerInch() const { return FPixelsPerInch; }
    // V pixels of the layout at that scale.
    int Scaled(int V) const { return MulDiv(V, FPixelsPerInch, USER_DEFAULT_SCREEN_DPI); }
    // A line of the layout at that scale, in whole pixels, so that it stays
    // sharp: frames, focus rectangles and the shift of a pressed look are
    // drawn in such lines.
    int Line() const { return FLine; }

    // The border around the client area: the window's frame is recalculated
    // and drawn again on a change.
    const TElBorder& Border() const { return FBorder; }
    void SetBorder(const TElBorder& Value);
    void SetBevelKind(TElBorder::TKind Value);
    void SetBevelInner(TElBorder::TCut Value);
    void SetBevelOuter(TElBorder::TCut Value);
    void SetBevelEdges(unsigned Value);
    void SetBevelWidth(int Value);
    void SetBorderWidth(int Value);
    void SetCtl3D(bool Value);

    // Inside the border.
    RECT ClientRect() const override;
    // Where the client area's top left lies in the window.
    POINT ClientOrigin() const;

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
    // The border in the non-client area: with the theme's edge and
    // background when themed, else with the system's edge and the colour.
    void PaintBorder(bool Themed);

    // No border by default: the whole window is client area.
    TElBorder FBorder;
    // Closed with the window, and at the latest with the control.
    TUniqueTheme FTheme;
    bool FUseXPThemes = true;
    int FPixelsPerInch = USER_DEFAULT_SCREEN_DPI;
    int FLine = 1;
};
