#pragma once
// A panel that holds other controls, and a picture control.

#include "framework/Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    const char* ClassName() const override { return "TPanel"; }
    void Paint() override;

private:
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);

    TPicture& Picture() { return FPicture; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

    // Picture.Resource names a picture resource of the module (a bitmap, an
    // icon, or of a registered format), which may come with a bitmap of
    // twice its size named with _2X after its name (BACKGROUND_2X), drawn
    // from where the picture is too small for the control; Picture.FileName
    // a picture file, below the program's folder unless it is a full path.
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    void Paint() override;

private:
    // The picture stretched to the control's size, on a memory DC of its own:
    // made by the first paint that needs it, so every later paint, the
    // buttons' backgrounds above all, only copies the part it shows. nullptr
    // when it cannot be made.
    HDC StretchedPicture();
    void DropStretchedPicture();
    // The bitmap stretched: the picture, unless it is too small for the
    // control and has a copy of twice its size.
    HBITMAP StretchSource();

    TPicture FPicture;
    std::string FLargeResource;  // the copy's name, when the picture is a resource
    TUniqueBitmap FLargePicture; // the copy, once read
    bool FStretch = false;
    TUniqueMemoryDC FStretchedDC;
    TUniqueBitmap FStretched;
    std::optional<TSelectScope> FStretchedSelection;
    SIZE FStretchedSize{0, 0};
};
