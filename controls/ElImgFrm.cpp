/*
 * Paints a background for a control, either its own picture tiled or a fill laid over the
 * control's client area, and tells its registered links and its control whenever either changes. A
 * link belongs to at most one form at a time, and the form and the link each clear the other's
 * pointer when they go. Changes are held back while loading and are announced once by Loaded.
 */
#include "controls/ElImgFrm.h"

#include <algorithm>

#include "core/Handles.h"
#include "framework/Layout.h"

TImgFormChangeLink::~TImgFormChangeLink() {
    // A link still registered takes itself out of its form's list, so the form never calls a freed
    // link.
    if (FSender)
        FSender->UnregisterChanges(this);
}

TElImageForm::TElImageForm(TComponent* AOwner) : TComponent(AOwner) {}

TElImageForm::~TElImageForm() {
    Destroying(); // the controls that use it let go first
    // Each link forgets the form, so the link's own destructor does not reach into a freed one.
    for (TImgFormChangeLink* link : FLinks)
        link->FSender = nullptr;
}

void TElImageForm::LoadPicture(const std::string& ResourceName) {
    FPicture.LoadFromResource(ResourceName);
    Changed();
}

void TElImageForm::SetBackgroundFill(TBackgroundFill* Value) {
    if (Value == FBackgroundFill)
        return;
    FBackgroundFill = Value;
    Changed();
}

void TElImageForm::SetControl(TWinControl* Value) {
    if (ReferTo(FControl, Value))
        Changed();
}

TWinControl* TElImageForm::RealControl() const {
    // Without a Control set, the owner is used when it is a windowed control; otherwise this is
    // nullptr.
    return FControl ? FControl : dynamic_cast<TWinControl*>(Owner());
}

void TElImageForm::PaintBackground(HDC DC, const RECT& Rect, POINT Origin) const {
    if (!FBackgroundFill) {
        // Starting at the control's top left.
        PaintTiled(DC, FPicture, POINT{-Origin.x, -Origin.y}, Rect);
        return;
    }
    RECT area = Rect;
    if (const TWinControl* control = RealControl()) {
        // The fill spans the whole client area in Rect's coordinates, so a gradient runs across
        // the control and not just the part asked for. With Origin (10,20), a client area of
        // (0,0,100,50) becomes (-10,-20,90,30).
        area = control->ClientRect();
        OffsetRect(&area, -Origin.x, -Origin.y);
    }
    FBackgroundFill->PaintFill(DC, area, Rect);
}

void TElImageForm::RegisterChanges(TImgFormChangeLink* Link) {
    // Registering again with the same form does nothing; a link registered with another form
    // leaves it first.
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
    // Loaded tells them once; nobody is told while everything goes.
    if (IsLoading() || IsDestroying())
        return;
    // Iterating a copy lets a handler register or unregister links while changes are told.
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
    // Only the pointer is cleared here; nothing is repainted.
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
