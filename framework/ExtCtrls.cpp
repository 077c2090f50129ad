#include "framework/ExtCtrls.h"

#include "framework/Layout.h"

namespace {

const TIdentTable<TBevelCut> BevelCuts = {{"bvNone", TBevelCut::bvNone},
                                          {"bvLowered", TBevelCut::bvLowered},
                                          {"bvRaised", TBevelCut::bvRaised}};

void DrawBevel(HDC DC, RECT& R, TBevelCut Cut) {
    if (Cut == TBevelCut::bvNone)
        return;
    DrawEdge(DC, &R, Cut == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
             BF_RECT | BF_ADJUST);
}

} // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    SetParentColor(true);
    SetTabStop(false);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    if (Value == FBevelOuter)
        return;
    FBevelOuter = Value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    if (Value == FBevelInner)
        return;
    FBevelInner = Value;
    Invalidate();
}

void TPanel::Paint() {
    RECT r = ClientRect();
    Canvas().FillRect(r, Color());
    DrawBevel(Canvas().Handle(), r, FBevelOuter);
    DrawBevel(Canvas().Handle(), r, FBevelInner);
    if (!Caption().empty())
        Canvas().DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Font());
}

bool TPanel::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static const TPropertyTable<TPanel> properties = {
        EnumProperty<TPanel, TBevelCut>("BevelOuter", &TPanel::SetBevelOuter, BevelCuts),
        EnumProperty<TPanel, TBevelCut>("BevelInner", &TPanel::SetBevelInner, BevelCuts),
    };
    return properties.Apply(*this, PropName, Value) || TCustomControl::SetProperty(PropName, Value);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
}

void TImage::SetStretch(bool Value) {
    if (Value == FStretch)
        return;
    FStretch = Value;
    Invalidate();
}

HDC TImage::StretchedPicture() {
    if (FStretchedDC && FStretchedSize.cx == Width() && FStretchedSize.cy == Height())
        return FStretchedDC.get();
    DropStretchedPicture();
    // In the screen's format, whatever DC the paint at hand goes to.
    TUniqueWindowDC screen = ClientDC(nullptr);
    FStretchedDC.reset(CreateCompatibleDC(screen.get()));
    FStretched.reset(CreateCompatibleBitmap(screen.get(), Width(), Height()));
    if (!FStretchedDC || !FStretched) {
        DropStretchedPicture();
        return nullptr;
    }
    FStretchedSelection.emplace(FStretchedDC.get(), FStretched.get());
    FStretchedSize = {Width(), Height()};
    TUniqueMemoryDC source(CreateCompatibleDC(screen.get()));
    TSelectScope selectSource(source.get(), FPicture.Handle());
    // Rows or columns repeated rather than blended: the picture is stretched
    // by a few pixels at most, and blending would cost the first paint
    // several milliseconds.
    SetStretchBltMode(FStretchedDC.get(), COLORONCOLOR);
    StretchBlt(FStretchedDC.get(), 0, 0, Width(), Height(), source.get(), 0, 0, FPicture.Width(),
               FPicture.Height(), SRCCOPY);
    return FStretchedDC.get();
}

void TImage::DropStretchedPicture() {
    FStretchedSelection.reset(); // the bitmap is let go before it is freed
    FStretched.reset();
    FStretchedDC.reset();
}

void TImage::Paint() {
    if (FPicture.Empty())
        return;
    HDC dc = Canvas().Handle();
    // Only what the clipping leaves visible is copied.
    if (FStretch) {
        if (HDC picture = StretchedPicture())
            BitBlt(dc, 0, 0, Width(), Height(), picture, 0, 0, SRCCOPY);
        return;
    }
    TUniqueMemoryDC source(CreateCompatibleDC(dc));
    TSelectScope select(source.get(), FPicture.Handle());
    BitBlt(dc, 0, 0, FPicture.Width(), FPicture.Height(), source.get(), 0, 0, SRCCOPY);
}

bool TImage::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static const TPropertyTable<TImage> properties = {
        TextProperty<TImage>("Picture.Resource",
                             [](TImage& I, const std::string& Name) {
                                 I.FPicture.LoadFromResource(Name);
                                 I.DropStretchedPicture();
                                 I.Invalidate();
                             }),
        BooleanProperty<TImage>("Stretch", &TImage::SetStretch),
    };
    return properties.Apply(*this, PropName, Value) ||
           TGraphicControl::SetProperty(PropName, Value);
}
