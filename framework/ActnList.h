#pragma once
// Actions: a command that several controls can share. An action tells its
// links when its caption, checked or enabled state or image changes; each link
// decides whether its client follows.

#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"

class TControl;
class TWinControl;
class TBasicActionLink;

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    ~TBasicAction() override;

    // Runs OnExecute; false when there is nothing to run.
    virtual bool Execute();
    // The component whose click is being executed, while Execute runs.
    TComponent* ActionComponent() const { return FActionComponent; }

    TNotifyEvent OnExecute;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    // Tells every link that something about the action changed.
    void Change();
    // The links now attached, in attachment order.
    std::vector<TBasicActionLink*> Links() const { return FLinks; }

private:
    friend class TBasicActionLink;
    void RegisterChanges(TBasicActionLink* Link);
    void UnRegisterChanges(TBasicActionLink* Link);

    std::vector<TBasicActionLink*> FLinks;
    TComponent* FActionComponent = nullptr;
};

// Connects one client to one action. The client owns the link.
class TBasicActionLink : public TObject {
public:
    TBasicActionLink() = default;
    ~TBasicActionLink() override;

    TBasicAction* Action() const { return FAction; }
    // Detaches from the previous action and attaches to the new one (or none).
    void SetAction(TBasicAction* Value);
    // Runs the action on behalf of Sender; false without an action or handler.
    virtual bool Execute(TComponent* Sender = nullptr);

    // Called after any change of the action, with the action as sender.
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    friend class TBasicAction;
    TBasicAction* FAction = nullptr;
};

class TCustomAction : public TBasicAction {
public:
    using TBasicAction::TBasicAction;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);

    // A disabled action does not run.
    bool Execute() override;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

private:
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    int FImageIndex = -1;
};

// The link of a standard action: hooks that carry each property to the client.
// The action calls the Set hooks before it stores the new value, so a client
// still showing the old value counts as linked.
class TActionLink : public TBasicActionLink {
public:
    using TBasicActionLink::TBasicActionLink;

protected:
    friend class TCustomAction;
    // The attached action as a standard action, or nullptr.
    TCustomAction* CustomAction() const;

    virtual bool IsCaptionLinked() const { return CustomAction() != nullptr; }
    virtual bool IsCheckedLinked() const { return CustomAction() != nullptr; }
    virtual bool IsEnabledLinked() const { return CustomAction() != nullptr; }
    virtual bool IsImageIndexLinked() const { return CustomAction() != nullptr; }
    virtual void SetCaption(const std::string&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetImageIndex(int) {}
};

// A control follows its action's caption and enabled state while they match.
class TControlActionLink : public TActionLink {
public:
    explicit TControlActionLink(TControl* AClient) : FClient(AClient) {}
    TControl* Client() const { return FClient; }

protected:
    bool IsCaptionLinked() const override;
    bool IsEnabledLinked() const override;
    void SetCaption(const std::string& Value) override;
    void SetEnabled(bool Value) override;

private:
    TControl* const FClient;
};

class TWinControlActionLink : public TControlActionLink {
public:
    explicit TWinControlActionLink(TWinControl* AClient);
};
