#pragma once
// The picture and caption of a button: where they go inside the button and how
// they look in each button state.

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/ElBtnCtl.h"
#include "controls/ElPopBtnState.h"
#include "core/Handles.h"
#include "framework/Graphics.h"
#include "framework/ImgList.h"
#include "framework/Themes.h"

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The made pictures of every button whose pictures have one size: slots of
// an image list, claimed by the glyphs and released again. Released slots
// are reused; the list goes as a whole once its last slot is released.
class TElGlyphList : public TCustomImageList {
public:
    TElGlyphList(int AWidth, int AHeight) : TCustomImageList(nullptr, AWidth, AHeight) {}

    // The first free slot, made when there is none.
    int ClaimSlot();
    // Puts the picture at the top left of Source in a claimed slot,
    // MaskColor transparent; returns the slot.
    int AddImage(HDC Source, COLORREF MaskColor);
    void ReleaseSlot(int Slot);
    int UsedCount() const { return FUsedCount; }

private:
    std::vector<uint8_t> FUsed; // per slot: claimed
    int FUsedCount = 0;
};

// The glyph lists of all buttons, one per picture size.
class TElGlyphCache {
public:
    // The list for pictures of W x H, made when there is none.
    TElGlyphList* ListForSize(int W, int H);
    // Frees List when none of its slots is used any more.
    void ReleaseList(TElGlyphList* List);
    bool IsEmpty() const { return FLists.empty(); }
    int ListCount() const { return static_cast<int>(FLists.size()); }

private:
    std::vector<std::unique_ptr<TElGlyphList>> FLists;
};

// The cache every button shares: made with the first glyph (and again when a
// picture is made without one), freed when a glyph goes and it holds no list
// any more. nullptr while there is none.
TElGlyphCache* GlyphCache();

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
    TElFString Caption = {};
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
    // Drawn from in place of the glyph's own image list for this request (a
    // pressed button's DownImages); nullptr for the glyph's own.
    TCustomImageList* Images = nullptr;
    // The button's scale: the picture is laid out at its size times
    // PixelsPerInch / 96, and stretched to it.
    int PixelsPerInch = USER_DEFAULT_SCREEN_DPI;
};

class TElButtonGlyph {
public:
    TElButtonGlyph();
    ~TElButtonGlyph();
    TElButtonGlyph(const TElButtonGlyph&) = delete;
    TElButtonGlyph& operator=(const TElButtonGlyph&) = delete;

    // Told after the picture source changes, so the button can repaint.
    std::function<void()> OnChange;

    // The bitmap source: NumGlyphs pictures of equal width side by side, in
    // the order up, disabled, down, held down. Setting it copies Value and
    // derives NumGlyphs from its shape.
    const TBitmap& Bitmap() const { return FBitmap; }
    void SetBitmap(const TBitmap& Value);
    // A strip whose width is a whole multiple of its height holds that many
    // pictures (one when more than four); other shapes keep the number.
    void DeriveNumGlyphs();
    // The icon source: the glyph takes ownership; nullptr removes it.
    void SetIcon(HICON Icon);
    HICON Icon() const { return FIcon.get(); }
    bool UseIcon() const { return FUseIcon; }
    void SetUseIcon(bool Value);
    // The number of state pictures side by side in the bitmap, 1 to 4;
    // other values are ignored.
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    // The image-list source: picture ImageIndex of the list (not owned).
    TCustomImageList* ImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Draw from the image list (when there is one).
    bool UseImageList() const { return FUseImageList; }
    void SetUseImageList(bool Value) { FUseImageList = Value; }

    // The slot in GlyphList() of the bitmap's picture for State, made on
    // first use; -1 when there is no picture.
    int StateImage(TElButtonState State);
    TElGlyphList* GlyphList() const { return FGlyphList; }
    // Hands the made pictures back to the glyph lists; each is made again on
    // its next use (after the system's colours change, in the new ones).
    void DropImages();

    // Lays out and draws the picture and the caption, in the DC's current
    // font; returns the caption's rectangle.
    RECT DrawContent(HDC DC, const TElGlyphRequest& R);

    // Places the picture and measures and places the caption.
    TElContentLayout CalcLayout(HDC DC, const TElGlyphRequest& R);

    // Draws the caption centred in TextBounds, cut with an ellipsis where it
    // does not fit; embossed when the state is bsDisabled.
    void DrawCaption(HDC DC, const TElGlyphRequest& R, const RECT& TextBounds);

    // Draws the picture of State at P, scaled as the last layout said. The
    // picture is drawn transparently when Transparent, for the held-down
    // state, or when Color is clNone; otherwise on Color. Images replaces the
    // glyph's own image list for this call.
    void DrawImage(HDC DC, POINT P, TElButtonState State, bool Transparent, TColor Color,
                   TCustomImageList* Images = nullptr);

    // The last layout scaled the picture down to StretchSize.
    bool Stretched() const { return FStretched; }
    SIZE StretchSize() const { return FStretchSize; }

private:
    enum class TSource { ImageList, Icon, Bitmap };
    // Image list before icon before bitmap; List is the image list in use.
    TSource Source(const TCustomImageList* List) const;
    // The natural size of one picture of the current source; 0 x 0 for none.
    SIZE PictureSize(const TCustomImageList* List) const;
    void BitmapChanged();
    // The picture for a disabled button, made from the bitmap.
    void MakeDisabledPicture(const TMemoryBitmap& Target, int Index);
    // Copies a picture made off screen to P, scaled when the layout said so.
    void PutPicture(HDC DC, POINT P, const TMemoryBitmap& Picture, COLORREF Key) const;
    void Changed();

    TBitmap FBitmap; // up to four state pictures side by side
    uint8_t FNumGlyphs = 1;
    COLORREF FTransparentColor = 0x008080; // olive until a bitmap says otherwise
    TUniqueIcon FIcon;
    SIZE FIconSize{0, 0};
    bool FUseIcon = false;
    TCustomImageList* FImageList = nullptr; // not owned
    int FImageIndex = -1;
    bool FUseImageList = false;
    int FStateImages[ElButtonStateCount] = {-1, -1, -1, -1, -1};
    TElGlyphList* FGlyphList = nullptr; // in the glyph cache, shared
    bool FStretched = false;
    SIZE FStretchSize{0, 0};
};
