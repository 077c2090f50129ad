#include "controls/ElImgFrm.h"

#include <algorithm>

#include "core/Handles.h"
#include "framework/Layout.h"

TImgFormChangeLink::~TImgFormChangeLink() {
    if (FSender)
        FSender->UnregisterChanges(this);
}

TElImageForm::TElImageForm(TComponent* AOwner) : TComponent(AOwner) {}

TElImageForm::~TElImageForm() {
    Destroying(); // the controls that use it let go first
    for (TImgFormChangeLink* link : FLinks)
        link->FSender = nullptr;
}

void TElImageForm::LoadPicture(const std::string& ResourceName) {
    FPicture.LoadFromResource(ResourceName);
    Changed();
}

void TElImageForm::SetControl(TWinControl* Value) {
    if (ReferTo(FControl, Value))
        Changed();
}

TWinControl* TElImageForm::RealControl() const {
    return FControl ? FControl : dynamic_cast<TWinControl*>(Owner());
}

void TElImageForm::PaintBackground(HDC DC, const RECT& Rect, POINT Origin) const {
    if (FPicture.Empty())
        return;
    // The picture as a pattern, aligned so that it starts at the control's
    // top left: one fill covers every repetition.
    TUniqueBrush pattern(CreatePatternBrush(FPicture.Handle()));
    TSaveDCScope saved(DC);
    POINT start{-Origin.x, -Origin.y};
    LPtoDP(DC, &start, 1);
    const int w = FPicture.Width(), h = FPicture.Height();
    SetBrushOrgEx(DC, (start.x % w + w) % w, (start.y % h + h) % h, nullptr);
    FillRect(DC, &Rect, pattern.get());
}

void TElImageForm::RegisterChanges(TImgFormChangeLink* Link) {
    if (Link->FSender == this)
        return;
    if (Link->FSender)
        Link->FSender->UnregisterChanges(Link);
    FLinks.push_back(Link);
    Link->FSender = this;
}

void TElImageForm::UnregisterChanges(TImgFormChangeLink* Link) {
    auto it = std::find(FLinks.begin(), FLinks.end(), Link);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    Link->FSender = nullptr;
}

void TElImageForm::Changed() {
    if (IsLoading())
        return; // Loaded tells them once
    for (TImgFormChangeLink* link : std::vector<TImgFormChangeLink*>(FLinks))
        if (link->OnChange)
            link->OnChange(this);
    if (TWinControl* control = RealControl()) {
        control->Invalidate();
        control->Broadcast(ImageFormChangeMessage, 0, reinterpret_cast<LPARAM>(this));
    }
}

void TElImageForm::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FControl)
        FControl = nullptr;
}

void TElImageForm::Loaded() {
    TComponent::Loaded();
    Changed();
}

bool TElImageForm::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TElImageForm;
    static constexpr TLayoutProperty<T> properties[] = {
        TextProperty<T, &T::LoadPicture>("Picture.Resource"),
        ComponentProperty<T, TWinControl, &T::SetControl>("Control"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}
