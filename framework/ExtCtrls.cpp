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

HBITMAP TImage::StretchedPicture() {
    if (FStretched && FStretchedSize.cx == Width() && FStretchedSize.cy == Height())
        return FStretched.get();
    // In the screen's format, whatever DC the paint at hand goes to.
    TUniqueWindowDC screen = ClientDC(nullptr);
    FStretched.reset(CreateCompatibleBitmap(screen.get(), Width(), Height()));
    FStretchedSize = {Width(), Height()};
    TUniqueMemoryDC source(CreateCompatibleDC(screen.get()));
    TUniqueMemoryDC target(CreateCompatibleDC(screen.get()));
    TSelectScope selectSource(source.get(), FPicture.Handle());
    TSelectScope selectTarget(target.get(), FStretched.get());
    // Rows or columns repeated rather than blended: the picture is stretched
    // by a few pixels at most, and blending would cost the first paint
    // several milliseconds.
    SetStretchBltMode(target.get(), COLORONCOLOR);
    StretchBlt(target.get(), 0, 0, Width(), Height(), source.get(), 0, 0, FPicture.Width(),
               FPicture.Height(), SRCCOPY);
    return FStretched.get();
}

void TImage::Paint() {
    if (FPicture.Empty())
        return;
    HDC dc = Canvas().Handle();
    TUniqueMemoryDC source(CreateCompatibleDC(dc));
    TSelectScope select(source.get(), FStretch ? StretchedPicture() : FPicture.Handle());
    // Only what the clipping leaves visible is copied.
    BitBlt(dc, 0, 0, FStretch ? Width() : FPicture.Width(), FStretch ? Height() : FPicture.Height(),
           source.get(), 0, 0, SRCCOPY);
}

bool TImage::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static const TPropertyTable<TImage> properties = {
        TextProperty<TImage>("Picture.Resource",
                             [](TImage& I, const std::string& Name) {
                                 I.FPicture.LoadFromResource(Name);
                                 I.FStretched.reset();
                                 I.Invalidate();
                             }),
        BooleanProperty<TImage>("Stretch", &TImage::SetStretch),
    };
    return properties.Apply(*this, PropName, Value) ||
           TGraphicControl::SetProperty(PropName, Value);
}
