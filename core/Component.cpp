/*
 * Components form an ownership tree, each in at most one owner's list, and a second web of free
 * notifications kept as mirrored lists: FReferrers on the target, FReferred on the referrer.
 * Destruction first marks the whole subtree and tells referrers, then unlinks from targets, frees
 * owned components last first, and leaves the owner.
 */
#include "core/Component.h"

#include <algorithm>

bool SameText(std::string_view A, std::string_view B) {
    // Only A to Z fold; other bytes must match exactly, and differing lengths never match.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    NotifyReferrers(); // those that came after Destroying
    // Taking this one out of each target's list keeps a target from later notifying a deleted
    // object.
    for (TComponent* target : FReferred)
        std::erase(target->FReferrers, this);
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& Value) {
    FName = Value;
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
    // An empty name finds nothing, not even an unnamed component.
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->Name(), AName))
            return c;
    return nullptr;
}

void TComponent::Loaded() {
    FComponentState &= ~csLoading;
}

bool TComponent::SetProperty(const std::string&, const TLayoutValue&) {
    return false;
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::BindField(TComponent*) {}

const THandlerBase* TComponent::FindMethod(const std::string&) const {
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Taking it from its old owner first keeps it in one list only, even when inserted twice into
    // the same owner.
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    // A component not owned here is ignored, with no notification.
    if (it == FComponents.end())
        return;
    // The owner is told while the component is still in its list.
    Notification(AComponent, TOperation::opRemove);
    FComponents.erase(std::find(FComponents.begin(), FComponents.end(), AComponent));
    AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::FreeNotification(TComponent* AComponent) {
    // Null, itself and one already listed are ignored, so each pair is linked at most once on both
    // sides.
    if (!AComponent || AComponent == this ||
        std::find(FReferrers.begin(), FReferrers.end(), AComponent) != FReferrers.end())
        return;
    FReferrers.push_back(AComponent);
    AComponent->FReferred.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent)
        return;
    std::erase(FReferrers, AComponent);
    std::erase(AComponent->FReferred, this);
}

void TComponent::NotifyReferrers() {
    // One at a time: a referrer may drop or add references as it is told.
    while (!FReferrers.empty()) {
        TComponent* referrer = FReferrers.back();
        // Popped before the referrer is told, so a RemoveFreeNotification it calls finds nothing
        // left to erase.
        FReferrers.pop_back();
        std::erase(referrer->FReferred, this);
        referrer->Notification(this, TOperation::opRemove);
    }
}

void TComponent::Destroying() {
    // The guard makes the marking and telling happen once, however often it is reached from owner,
    // destructor and Free.
    if (IsDestroying())
        return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        c->Destroying();
    NotifyReferrers();
}

void TComponent::Free(TComponent* AComponent) {
    // BeforeDestruction runs before delete, while the derived parts still exist.
    if (!AComponent)
        return;
    AComponent->BeforeDestruction();
    delete AComponent;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty())
        Free(FComponents.back()); // its destructor removes it from this list
}
