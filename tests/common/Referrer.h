#pragma once
// A component that refers to another and drops the reference when told the
// other is going: what every user of FreeNotification does.

#include "core/Component.h"

// Holds a reference to another component and drops it when told it is going.
class TReferrer : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* Target = nullptr;
    int Told = 0;
    void Refer(TComponent* Value) { ReferTo(Target, Value); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == Target) {
            ++Told;
            Target = nullptr;
        }
    }
};
