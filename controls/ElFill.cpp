#include "controls/ElFill.h"

#include <algorithm>
#include <vector>

#include "controls/ElImgFrm.h"
#include "core/Handles.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Layout.h"

namespace {

constexpr TIdent<TElFillKind> FillKinds[] = {
    {"fkSolid", TElFillKind::fkSolid},
    {"fkHorizontalGradient", TElFillKind::fkHorizontalGradient},
    {"fkVerticalGradient", TElFillKind::fkVerticalGradient},
    {"fkTiled", TElFillKind::fkTiled},
    {"fkStretched", TElFillKind::fkStretched},
    {"fkCentered", TElFillKind::fkCentered}};

void FillColor(HDC DC, const RECT& Rect, TColor Color) {
    TCanvas(DC).FillRect(Rect, Color);
}

// The colour at Step of a gradient of Steps pixels from First to Last, each
// channel rounded to the nearest; steps outside take the end colours.
DWORD GradientPixel(COLORREF First, COLORREF Last, int Step, int Steps) {
    const int span = std::max(Steps - 1, 1);
    const int at = std::clamp(Step, 0, span);
    DWORD pixel = 0;
    // Each channel of a COLORREF (red lowest) goes to its place in a 32-bit
    // DIB pixel (blue lowest).
    for (int shift : {0, 8, 16}) {
        const int a = First >> shift & 0xFF, b = Last >> shift & 0xFF;
        const int value = (a * (span - at) + b * at + span / 2) / span;
        pixel |= static_cast<DWORD>(value) << (16 - shift);
    }
    return pixel;
}

} // namespace

// ---------------------------------------------------------------------- TElFill

TElFill::TElFill(TComponent* AOwner) : TComponent(AOwner) {
    FPicture.OnChange = [this] { Changed(); };
}

TElFill::~TElFill() {
    Destroying();
    SetControl(nullptr);
    SetImageForm(nullptr);
}

void TElFill::SetKind(TElFillKind Value) {
    if (Value == FKind)
        return;
    FKind = Value;
    Changed();
}

void TElFill::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TElFill::SetEndColor(TColor Value) {
    if (Value == FEndColor)
        return;
    FEndColor = Value;
    Changed();
}

void TElFill::SetControl(TWinControl* Value) {
    if (Value == FControl)
        return;
    if (Value && !dynamic_cast<TForm*>(Value) && !dynamic_cast<TPanel*>(Value))
        throw Exception("A fill paints the background of a form or a panel; " + Value->Name() +
                        " is neither");
    if (FControl && FControl->BackgroundFill() == this)
        FControl->SetBackgroundFill(nullptr);
    ReferTo(FControl, Value);
    if (!Value)
        return;
    if (auto* other = dynamic_cast<TElFill*>(Value->BackgroundFill()))
        other->SetControl(nullptr);
    Value->SetBackgroundFill(this);
}

void TElFill::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The control or the image form is going: the fill lets go of it.
    if (Operation == TOperation::opRemove && AComponent == FControl)
        FControl = nullptr;
    if (Operation == TOperation::opRemove && AComponent == FImageForm)
        FImageForm = nullptr;
}

void TElFill::SetImageForm(TElImageForm* Value) {
    if (Value == FImageForm)
        return;
    if (FImageForm && FImageForm->BackgroundFill() == this)
        FImageForm->SetBackgroundFill(nullptr);
    ReferTo(FImageForm, Value);
    if (!Value)
        return;
    if (auto* other = dynamic_cast<TElFill*>(Value->BackgroundFill()))
        other->SetImageForm(nullptr);
    Value->SetBackgroundFill(this);
}

void TElFill::Changed() {
    // Nobody is told while the layout is read (the image form tells its
    // clients when loading ends, the control has yet to paint) or while
    // everything goes.
    if (IsLoading() || IsDestroying())
        return;
    if (FControl && FControl->HandleAllocated())
        RedrawWindow(FControl->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    if (FImageForm)
        FImageForm->Changed();
}

void TElFill::PaintFill(HDC DC, const RECT& Area, const RECT& Rect) const {
    switch (FKind) {
    case TElFillKind::fkSolid:
        break;
    case TElFillKind::fkHorizontalGradient:
    case TElFillKind::fkVerticalGradient:
        PaintGradient(DC, Area, Rect);
        return;
    case TElFillKind::fkTiled:
        if (FPicture.Empty())
            break;
        PaintTiled(DC, FPicture, POINT{Area.left, Area.top}, Rect);
        return;
    case TElFillKind::fkStretched:
    case TElFillKind::fkCentered:
        if (FPicture.Empty())
            break;
        PaintPicture(DC, Area, Rect);
        return;
    }
    FillColor(DC, Rect, FColor);
}

void TElFill::PaintGradient(HDC DC, const RECT& Area, const RECT& Rect) const {
    const int width = Rect.right - Rect.left, height = Rect.bottom - Rect.top;
    if (width <= 0 || height <= 0)
        return;
    // One row (or column) of the gradient's colours where Rect lies, as a
    // 32-bit picture in memory, which the system repeats down (or across)
    // Rect in one call: no bitmap, no memory DC.
    const bool across = FKind == TElFillKind::fkHorizontalGradient;
    const int length = across ? width : height;
    const int steps = across ? Area.right - Area.left : Area.bottom - Area.top;
    const int first = across ? Rect.left - Area.left : Rect.top - Area.top;
    const COLORREF from = ColorToRGB(FColor), to = ColorToRGB(FEndColor);
    std::vector<DWORD> line(length);
    for (int i = 0; i < length; ++i)
        line[i] = GradientPixel(from, to, first + i, steps);
    BITMAPINFO info{};
    // Top row first, so that a column runs downwards.
    info.bmiHeader = {sizeof info.bmiHeader,
                      across ? length : 1,
                      across ? -1 : -length,
                      1,
                      32,
                      BI_RGB,
                      0,
                      0,
                      0,
                      0,
                      0};
    const int mode = SetStretchBltMode(DC, COLORONCOLOR);
    StretchDIBits(DC, Rect.left, Rect.top, width, height, 0, 0, across ? length : 1,
                  across ? 1 : length, line.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(DC, mode);
}

void TElFill::PaintPicture(HDC DC, const RECT& Area, const RECT& Rect) const {
    RECT picture = Area;
    if (FKind == TElFillKind::fkCentered) {
        // Cut evenly on both sides where it is larger than the area.
        picture.left += (Area.right - Area.left - FPicture.Width()) / 2;
        picture.top += (Area.bottom - Area.top - FPicture.Height()) / 2;
        picture.right = picture.left + FPicture.Width();
        picture.bottom = picture.top + FPicture.Height();
    }
    // What the picture shows: its place within the area, and of that what
    // is asked for.
    RECT shown;
    IntersectRect(&shown, &picture, &Area);
    IntersectRect(&shown, &shown, &Rect);
    TSaveDCScope saved(DC);
    if (!EqualRect(&shown, &Rect)) { // the colour around it, each pixel once
        TSaveDCScope around(DC);
        ExcludeClipRect(DC, shown.left, shown.top, shown.right, shown.bottom);
        FillColor(DC, Rect, FColor);
    }
    if (IsRectEmpty(&shown))
        return;
    IntersectClipRect(DC, shown.left, shown.top, shown.right, shown.bottom);
    TBitmapReader source(FPicture.Handle());
    SetStretchBltMode(DC, COLORONCOLOR);
    StretchBlt(DC, picture.left, picture.top, picture.right - picture.left,
               picture.bottom - picture.top, source.DC(), 0, 0, FPicture.Width(), FPicture.Height(),
               SRCCOPY);
}

bool TElFill::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TElFill;
    static constexpr TLayoutProperty<T> properties[] = {
        EnumProperty<T, &T::SetKind, FillKinds>("Kind"),
        ColorProperty<T, &T::SetColor>("Color"),
        ColorProperty<T, &T::SetEndColor>("EndColor"),
        TextProperty<T, [](T& F, const std::string& Name) { F.FPicture.LoadFromResource(Name); }>(
            "Picture.Resource"),
        ComponentProperty<T, TWinControl, &T::SetControl>("Control"),
        ComponentProperty<T, TElImageForm, &T::SetImageForm>("ImageForm"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}
