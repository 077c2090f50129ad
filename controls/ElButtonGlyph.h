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

// What a button asks of its glyph for one paint: where the content goes, what
// it shows and how.
struct TElGlyphRequest {
    RECT Client{0, 0, 0, 0};
    // The whole content is moved by this (a pressed button's shift).
    POINT Offset{0, 0};
    TElFString Caption;
    TButtonLayout Layout = blGlyphLeft;
    // -1 asks for centring (Margin) or even distribution (Spacing).
    int Margin = -1;
    int Spacing = 4;
    // The button's state gives the caption's look, GlyphState the picture.
    TElButtonState State = bsUp;
    TElButtonState GlyphState = bsUp;
    bool Transparent = true;
    bool MultiLine = false;
    bool ShowFocus = false;
    bool ShowGlyph = true;
    bool ShowText = true;
    // Pixels at the right of Client kept free for the arrow part.
    int ArrowWidth = 0;
    TElTextDrawType TextDrawType = tdtNormal;
    // The face the picture is drawn on.
    TColor Color = clBtnFace;
    // The caption goes through the theme when there is one and UseThemeText.
    HTHEME Theme = nullptr;
    bool UseThemeText = false;
    int PartId = 1;
    int StateId = 0;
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
    // The number of state pictures side by side in the bitmap, 1 to 4;
    // other values are ignored.
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    // Draw from the image list (when there is one).
    bool UseImageList() const { return FUseImageList; }
    void SetUseImageList(bool Value) { FUseImageList = Value; }

    // Lays out and draws the picture and the caption, in the DC's current
    // font; returns the caption's rectangle.
    RECT DrawContent(HDC DC, const TElGlyphRequest& R);

    // Places the picture and measures and places the caption.
    TElContentLayout CalcLayout(HDC DC, const TElGlyphRequest& R);

    // Draws the caption centred in TextBounds, cut with an ellipsis where it
    // does not fit; embossed when the state is bsDisabled.
    void DrawCaption(HDC DC, const TElGlyphRequest& R, const RECT& TextBounds);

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
