#pragma once
// Window-procedure hooks: a component that sees the messages of a windowed
// control (or a form) before and after the control handles them, and may take
// a message from it. It hooks into the framework's own window procedure, so it
// sees the messages sent by Perform too, and it belongs to the control rather
// than to its window: it goes on seeing the messages of a window made anew
// (the old window's last ones, then the new one's first).
//
// Several hooks on one control stand around it in the order they were
// attached: the first attached sees a message first and, after the control,
// last. A hook that takes a message keeps it from the hooks attached after it
// and from the control; the hooks attached before it see it afterwards as
// usual, with the answer the taking hook gave.
//
// A failure that escapes a hook's handler goes to the application's error
// handling, and the message goes on as though that handler had not run. A
// failure of the control's own handling still lets the hooks see the message
// afterwards, then goes on as it would without hooks.

#include <functional>

#include "framework/Controls.h"

// A message before the control handles it; a handler that sets Handled takes
// it, and Message.Result is then the answer.
using THookBeforeEvent = std::function<void(TObject* Sender, TMessage& Message, bool& Handled)>;
// A message the control (or a hook attached later) has handled; Message.Result
// is the answer, which the handler may change.
using THookAfterEvent = std::function<void(TObject* Sender, TMessage& Message)>;

class TElHook : public TComponent {
public:
    explicit TElHook(TComponent* AOwner);
    ~TElHook() override;

    // The control whose messages the hook sees; nullptr for none. Setting it
    // detaches the hook from the control before and attaches it after the
    // hooks already on the new one. Either side going detaches it.
    TWinControl* Control() const { return FControl; }
    void SetControl(TWinControl* Value);

    THookBeforeEvent OnBeforeMessage;
    THookAfterEvent OnAfterMessage;

    // Control names a windowed control of the layout; OnBeforeMessage and
    // OnAfterMessage name handlers of its root.
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class THookChain;
    // The handlers, each behind a barrier of its own: true when the message is taken.
    bool Before(TMessage& Message);
    void After(TMessage& Message);

    TWinControl* FControl = nullptr;
};
