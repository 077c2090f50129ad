/*
 * Keeps actions and the links that clients hold to them registered with each other, so a change to
 * an action reaches every client. An action's setter pushes the new value through each standard
 * link, then stores it and calls Change, which fires each link's OnChange when set. Links attach
 * and detach through SetAction, and destroying either side unhooks it from the other. Executing
 * through a link records the sending component on the action while the run lasts.
 */
#include "framework/ActnList.h"

#include <algorithm>
#include <utility>

#include "core/Handles.h"
#include "core/ScopeExit.h"
#include "framework/Controls.h"
#include "framework/Layout.h"

// ------------------------------------------------------------ TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
    // The clients keep their links; they just no longer lead anywhere.
    for (TBasicActionLink* link : FLinks)
        link->FAction = nullptr;
}

bool TBasicAction::Execute() {
    // The result tells whether a handler existed, so callers can tell a handled command from an
    // ignored one.
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TBasicAction::Change() {
    for (TBasicActionLink* link : Links()) // a copy: a handler may detach
        link->Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
    // There is no duplicate check: SetAction returns early for an unchanged action, so a link is
    // not added twice.
    FLinks.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
    // Removes every entry equal to Link; a link not in the list leaves it unchanged.
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
}

bool TBasicAction::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static constexpr TLayoutProperty<TBasicAction> properties[] = {
        EventProperty<TBasicAction, &TBasicAction::OnExecute>("OnExecute"),
    };
    // Names unknown here fall through to TComponent, so its properties still apply; true means
    // some level took the name.
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}

// -------------------------------------------------------- TBasicActionLink

TBasicActionLink::~TBasicActionLink() {
    // A destroyed action has already nulled FAction, so this unregisters only while still
    // attached.
    if (FAction)
        FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
    // Returning here keeps the link from being removed and re-added at the end of the attachment
    // order.
    if (Value == FAction)
        return;
    if (FAction)
        FAction->UnRegisterChanges(this);
    FAction = Value;
    if (FAction)
        FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* Sender) {
    if (!FAction)
        return false;
    // Kept in a local so the restore reaches the same action even if the handler moves this link
    // to another one.
    TBasicAction* action = FAction;
    // Swaps in Sender and restores the earlier value on exit, even when Execute throws, so nested
    // runs each see their own sender and it reads null again after the outermost one.
    TComponent* previous = std::exchange(action->FActionComponent, Sender);
    TScopeExit restore([action, previous] { action->FActionComponent = previous; });
    return action->Execute();
}

void TBasicActionLink::Change() {
    if (OnChange)
        OnChange(FAction);
}

// ----------------------------------------------------------- TCustomAction

namespace {
template <class F> void ForEachActionLink(const std::vector<TBasicActionLink*>& Links, F Apply) {
    // Only TActionLink clients get the property hooks; plain links still hear of the change
    // through Change and OnChange.
    for (TBasicActionLink* link : Links)
        if (auto* l = dynamic_cast<TActionLink*>(link))
            Apply(l);
}
} // namespace

void TCustomAction::SetCaption(const std::string& Value) {
    if (Value == FCaption)
        return;
    // Links see the value before it is stored: setting "Open" to "Save", a control link finds its
    // client's "Open" equal to the action's still-"Open" caption, so it copies "Save"; a client
    // renamed "Load" keeps its text.
    ForEachActionLink(Links(), [&](TActionLink* l) { l->SetCaption(Value); });
    FCaption = Value;
    Change();
}

void TCustomAction::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    ForEachActionLink(Links(), [&](TActionLink* l) { l->SetChecked(Value); });
    FChecked = Value;
    Change();
}

void TCustomAction::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    // Same order as SetCaption: a control whose Enabled already differs from the action's keeps
    // its own state.
    ForEachActionLink(Links(), [&](TActionLink* l) { l->SetEnabled(Value); });
    FEnabled = Value;
    Change();
}

void TCustomAction::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    ForEachActionLink(Links(), [&](TActionLink* l) { l->SetImageIndex(Value); });
    FImageIndex = Value;
    Change();
}

bool TCustomAction::Execute() {
    // A disabled action answers false without calling OnExecute, the same answer as having no
    // handler.
    return FEnabled && TBasicAction::Execute();
}

bool TCustomAction::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TCustomAction;
    static constexpr TLayoutProperty<T> properties[] = {
        TextProperty<T, &T::SetCaption>("Caption"),
        BooleanProperty<T, &T::SetChecked>("Checked"),
        BooleanProperty<T, &T::SetEnabled>("Enabled"),
        IntegerProperty<T, &T::SetImageIndex>("ImageIndex"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TBasicAction::SetProperty(PropName, Value);
}

// ------------------------------------------------------------- TActionLink

TCustomAction* TActionLink::CustomAction() const {
    // Null with no action attached or one that is only a TBasicAction; the base linked tests rely
    // on that.
    return dynamic_cast<TCustomAction*>(Action());
}

bool TControlActionLink::IsCaptionLinked() const {
    // The base test runs first, so CustomAction() is non-null before Caption is read. Checked and
    // image index are not overridden, so a control ignores them.
    return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
    return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

void TControlActionLink::SetCaption(const std::string& Value) {
    if (IsCaptionLinked())
        FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

TWinControlActionLink::TWinControlActionLink(TWinControl* AClient) : TControlActionLink(AClient) {}
