#pragma once
// Owned components: an owner frees what it owns, last created first.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exception.h"

class TComponent;
class TLayoutValue;

enum class TOperation { opInsert, opRemove };

// Component state flags.
enum : unsigned { csLoading = 1, csDestroying = 2 };

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An event handler that a layout binds by name: a TEventHandler<F> holds
// one for events of type F, and binds to those only.
class THandlerBase {
public:
    virtual ~THandlerBase() = default;
};
template <class F> class TEventHandler final : public THandlerBase {
public:
    explicit TEventHandler(F AFunction) : Function(std::move(AFunction)) {}
    const F Function;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& Value);
    TComponent* Owner() const { return FOwner; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(Index); }
    // Finds an owned component by name, ignoring case; nullptr when there is none.
    TComponent* FindComponent(const std::string& AName) const;

    unsigned ComponentState() const { return FComponentState; }
    bool IsLoading() const { return (FComponentState & csLoading) != 0; }
    bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }

    // Loading from a stored layout: the reader sets csLoading, applies the
    // stored properties, and calls Loaded once everything exists.
    void BeginLoading() { FComponentState |= csLoading; }
    // Runs just before the component is deleted, while its whole object still
    // exists (a form fires its destroy event here). Free calls both.
    virtual void BeforeDestruction() { Destroying(); }
    static void Free(TComponent* AComponent);
    virtual void Loaded();

    // Applies one stored property; false when the class has no such property.
    // The layout reader (framework/Layout.h) defines the values and names the
    // components itself; the base class has no properties of its own.
    virtual bool SetProperty(const std::string& PropName, const TLayoutValue& Value);

    // Called by the layout reader: the enclosing object of a nested one.
    virtual void SetParentComponent(TComponent* AParent);
    // Called on a layout's root for each component created: binds its field.
    virtual void BindField(TComponent* AComponent);
    // The event handler the layout names, when this component is a layout's root.
    virtual const THandlerBase* FindMethod(const std::string& MethodName) const;

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    // AComponent refers to this component and asks to be told (Notification,
    // opRemove) before this one goes, whoever owns it, so that it can drop
    // the reference: Target->FreeNotification(this). Asking twice is asking
    // once; AComponent going first ends the arrangement.
    void FreeNotification(TComponent* AComponent);
    // AComponent dropped its reference: it is not told any more.
    void RemoveFreeNotification(TComponent* AComponent);

protected:
    // Told of components inserted into and removed from this owner, and of
    // the components it refers to (FreeNotification) that are going.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Field := Value for a reference to another component: the new target
    // is asked to tell this one when it goes, the old one no longer. False
    // when Field already held Value.
    template <class T> bool ReferTo(T*& Field, T* Value) {
        if (Field == Value)
            return false;
        if (Field)
            Field->RemoveFreeNotification(this);
        Field = Value;
        if (Value)
            Value->FreeNotification(this);
        return true;
    }
    // Marks this component and its owned ones as being destroyed, and tells
    // those that refer to them while every part of them still exists.
    void Destroying();
    // Frees the owned components, last created first. Derived destructors call it
    // while their own state still exists; the base destructor calls it again.
    void DestroyComponents();

private:
    // Tells the components that refer to this one that it goes.
    void NotifyReferrers();

    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FReferrers; // to tell when this one goes
    std::vector<TComponent*> FReferred;  // that would tell this one
    unsigned FComponentState = 0;
};

// Case-insensitive comparison of 8-bit names (A to Z only), as identifiers compare.
bool SameText(std::string_view A, std::string_view B);
