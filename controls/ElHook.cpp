#include "controls/ElHook.h"
#include "core/ScopeExit.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "core/Handles.h"
#include "framework/Layout.h"

// The hooks of one control, made by the first hook attached to it and owned
// by the control. A handler may attach or detach hooks, free one, or free
// the control itself while a message passes: each message goes to the hooks
// that were attached when it came, less those detached since, and nothing is
// touched once the control is gone.
class THookChain final : public TMessageHooks {
public:
    ~THookChain() override {
        for (TPass* p = FPasses; p; p = p->Outer)
            p->ControlGone = true;
    }

    void Add(TElHook* Hook) { FHooks.push_back(Hook); }
    void Remove(TElHook* Hook) {
        FHooks.erase(std::remove(FHooks.begin(), FHooks.end(), Hook), FHooks.end());
        for (TPass* p = FPasses; p; p = p->Outer)
            std::replace(p->Hooks.begin(), p->Hooks.end(), Hook, static_cast<TElHook*>(nullptr));
    }

    void Dispatch(TWinControl& Control, TMessage& Message) override {
        if (FHooks.empty()) {
            Control.WndProc(Message);
            return;
        }
        // Messages sent while one is handled pass on their own, inside it.
        TPass pass{FHooks, FPasses};
        FPasses = &pass;
        TScopeExit done([&] {
            if (!pass.ControlGone)
                FPasses = pass.Outer;
        });
        size_t passedOn = 0; // the hooks that let the message go on
        bool taken = false;
        while (passedOn < pass.Hooks.size() && !taken) {
            if (TElHook* hook = pass.Hooks[passedOn])
                taken = hook->Before(Message);
            if (pass.ControlGone)
                return;
            if (!taken)
                ++passedOn;
        }
        std::exception_ptr failure;
        if (!taken) {
            try {
                Control.WndProc(Message);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        for (size_t i = passedOn; i-- > 0 && !pass.ControlGone;)
            if (TElHook* hook = pass.Hooks[i])
                hook->After(Message);
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    // One message on its way: the hooks it goes to, and whether the control
    // went meanwhile (this chain with it).
    struct TPass {
        std::vector<TElHook*> Hooks;
        TPass* Outer;
        bool ControlGone = false;
    };

    std::vector<TElHook*> FHooks; // in the order attached
    TPass* FPasses = nullptr;     // the innermost message on its way
};

namespace {

THookChain& ChainOf(TWinControl& Control) {
    if (!Control.MessageHooks())
        Control.SetMessageHooks(std::make_unique<THookChain>());
    // Hooks are the only ones that give a control its message hooks.
    return static_cast<THookChain&>(*Control.MessageHooks());
}

} // namespace

TElHook::TElHook(TComponent* AOwner) : TComponent(AOwner) {}

TElHook::~TElHook() {
    SetControl(nullptr);
}

void TElHook::SetControl(TWinControl* Value) {
    if (Value == FControl)
        return;
    if (FControl)
        ChainOf(*FControl).Remove(this);
    ReferTo(FControl, Value);
    if (Value)
        ChainOf(*Value).Add(this);
}

void TElHook::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FControl)
        SetControl(nullptr);
}

bool TElHook::Before(TMessage& Message) {
    if (!OnBeforeMessage)
        return false;
    const TMessage unchanged = Message;
    bool handled = false;
    try {
        OnBeforeMessage(this, Message, handled);
    } catch (...) {
        Message = unchanged;
        HandleException(std::current_exception());
        return false;
    }
    return handled;
}

void TElHook::After(TMessage& Message) {
    if (!OnAfterMessage)
        return;
    const TMessage unchanged = Message;
    try {
        OnAfterMessage(this, Message);
    } catch (...) {
        Message = unchanged;
        HandleException(std::current_exception());
    }
}

bool TElHook::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TElHook;
    static constexpr TLayoutProperty<T> properties[] = {
        ComponentProperty<T, TWinControl, &T::SetControl>("Control"),
        EventProperty<T, &T::OnBeforeMessage>("OnBeforeMessage"),
        EventProperty<T, &T::OnAfterMessage>("OnAfterMessage"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}
