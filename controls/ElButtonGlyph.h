#pragma once
// The picture and caption of a button: where they go inside the button and how
// they look in each button state.

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>

#include "controls/ElBtnCtl.h"
#include "framework/Graphics.h"
#include "core/Handles.h"
#include "framework/Themes.h"

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The state of a button, which also picks its picture.
enum TElButtonState : uint8_t { bsUp, bsDisabled, bsDown, bsExclusive, bsArrowDown };
constexpr int ElButtonStateCount = 5;

class TElGlyphList;

// Where CalcLayout puts the picture and the caption.
struct TElContentLayout {
    POINT GlyphPos;
    RECT TextBounds;
};

class TElButtonGlyph {
public:
    TElButtonGlyph() = default;
    TElButtonGlyph(const TElButtonGlyph&) = delete;
    TElButtonGlyph& operator=(const TElButtonGlyph&) = delete;

    // Told after the picture source changes, so the button can repaint.
    std::function<void()> OnChange;

    // The icon source: the glyph takes ownership; nullptr removes it.
    void SetIcon(HICON Icon);
    HICON Icon() const { return FIcon.get(); }
    bool UseIcon() const { return FUseIcon; }
    void SetUseIcon(bool Value);
    int NumGlyphs() const { return FNumGlyphs; }

    // Lays out and draws the picture and the caption inside Client, in the
    // DC's current font; returns the caption's rectangle.
    RECT DrawContent(HDC DC, const RECT& Client, POINT Offset, const TElFString& Caption,
                     TButtonLayout Layout, int Margin, int Spacing, TElButtonState State,
                     TElButtonState GlyphState, bool Transparent, bool MultiLine, bool ShowFocus,
                     bool ShowGlyph, bool ShowText, int ArrowWidth, TElTextDrawType TextDrawType,
                     TColor Color, bool UseThemeText, HTHEME Theme, int PartId, int StateId);

    // Places the picture and measures and places the caption; ArrowWidth
    // pixels at the right of Client stay free. A negative Margin or Spacing
    // (-1) asks for centring or even distribution.
    TElContentLayout CalcLayout(HDC DC, const RECT& Client, POINT Offset, const TElFString& Caption,
                                TButtonLayout Layout, int Margin, int Spacing, bool ShowGlyph,
                                bool ShowText, bool MultiLine, int ArrowWidth, bool UseThemeText,
                                HTHEME Theme, int PartId, int StateId);

    // Draws the caption centred in TextBounds, cut with an ellipsis where it
    // does not fit; embossed when State is bsDisabled.
    void DrawCaption(HDC DC, const TElFString& Caption, const RECT& TextBounds,
                     TElButtonState State, bool MultiLine, bool Transparent,
                     TElTextDrawType TextDrawType, bool UseThemeText, HTHEME Theme, int PartId,
                     int StateId);

    void DrawImage(HDC DC, POINT P, TElButtonState State, bool Transparent, TColor Color);

    // The last layout scaled the picture down to StretchSize.
    bool Stretched() const { return FStretched; }
    SIZE StretchSize() const { return FStretchSize; }

private:
    enum class TSource { ImageList, Icon, Bitmap };
    // Image list before icon before bitmap.
    TSource Source() const;
    // The natural size of one picture of the current source; 0 x 0 for none.
    SIZE PictureSize() const;
    // Forgets the pictures made for the states.
    void DropImages();

    TBitmap FBitmap; // up to four state pictures side by side
    uint8_t FNumGlyphs = 1;
    TColor FTransparentColor = 0x008080; // olive until a bitmap says otherwise
    TUniqueIcon FIcon;
    bool FUseIcon = false;
    HIMAGELIST FImageList = nullptr; // not owned
    int FImageIndex = -1;
    bool FUseImageList = false;
    int FStateImages[ElButtonStateCount] = {-1, -1, -1, -1, -1};
    TElGlyphList* FGlyphList = nullptr; // shared between buttons, not owned
    bool FStretched = false;
    SIZE FStretchSize{0, 0};
};
