// A control's mouse and key events from real input: the double-click after
// its second press, key down and up with their modifiers (Alt too), typed
// characters, and a handler that takes a key; commands reflected to children.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Forms.h"
#include "tests/common/TestSupport.h"

namespace {

// A form with a class name of its own, used as the parent of the controls under test.
class TEventForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TEventForm"; }
};

// Logs what each hook gave back to it: whether a handler took the key.
class TKeyControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Must be set before any key or command reaches the control, because every hook writes through
    // it.
    std::vector<std::string>* Log = nullptr;

protected:
    const char* ClassName() const override { return "TKeyControl"; }
    // Each hook calls the base, which runs the user's handler; a true answer means the handler
    // took the key, and "taken" then follows the handler's own log entry.
    bool KeyDown(WORD Key, TShiftState Shift, TKeyData KeyData) override {
        return Taken(TCustomControl::KeyDown(Key, Shift, KeyData));
    }
    bool KeyUp(WORD Key, TShiftState Shift) override {
        return Taken(TCustomControl::KeyUp(Key, Shift));
    }
    bool KeyPress(char Key) override { return Taken(TCustomControl::KeyPress(Key)); }
    // Runs when the form passes a WM_COMMAND back to this control, and logs the notification code
    // from the command's high word.
    void CommandReflected(WORD Code) override { Log->push_back("command " + std::to_string(Code)); }

private:
    bool Taken(bool Result) {
        if (Result)
            Log->push_back("taken");
        return Result;
    }
};

// The suffixes always come in the order shift, alt, ctrl, double, whatever the bit values; for
// example ssShift with ssDouble gives "+shift+double".
std::string ShiftText(TShiftState Shift) {
    std::string s;
    for (auto [flag, name] :
         {std::pair{ssShift, "+shift"}, {ssAlt, "+alt"}, {ssCtrl, "+ctrl"}, {ssDouble, "+double"}})
        if (Shift & flag)
            s += name;
    return s;
}

TEST(ControlEvents, RealInputReachesTheEventsInOrder) {
    TApplication app;
    TEventForm* form = nullptr;
    app.CreateForm(form);
    form->SetBounds(60, 60, 200, 120);
    auto* control = new TKeyControl(form);
    control->SetParent(form);
    control->SetBounds(20, 20, 80, 40);
    form->SetActiveControl(control);
    form->Show();
    control->SetFocus();

    std::vector<std::string> log;
    control->Log = &log;
    // Only the double flag is kept, so the log depends on which press this is and not on stray
    // modifiers.
    control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
        log.push_back("mousedown" + ShiftText(Shift & ssDouble));
    };
    control->OnDblClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, control);
        log.push_back("dblclick");
    };
    control->OnKeyDown = [&](TObject*, WORD& Key, TShiftState Shift) {
        log.push_back("keydown " + std::to_string(Key) + ShiftText(Shift));
        // Setting Key to 0 is how a handler takes the key; the base hook then answers true.
        if (Key == 'T')
            Key = 0;
    };
    control->OnKeyUp = [&](TObject*, WORD& Key, TShiftState Shift) {
        log.push_back("keyup " + std::to_string(Key) + ShiftText(Shift));
    };
    control->OnKeyPress = [&](TObject*, char& Key) {
        log.push_back(std::string("keypress ") + Key);
        if (Key == 't')
            Key = 0;
    };

    // The centre of the 80 by 40 control, turned into screen coordinates because the mouse input
    // is injected at screen positions.
    POINT centre{40, 20};
    ClientToScreen(control->Handle(), &centre);
    // Two clicks at one point in quick succession: the system turns the second press into a
    // double-click, which arrives as a mousedown carrying ssDouble and is followed by OnDblClick.
    for (int i = 0; i < 2; ++i) {
        InputMouse(centre, MOUSEEVENTF_LEFTDOWN);
        InputMouse(centre, MOUSEEVENTF_LEFTUP);
    }
    // Injected input is only queued, so messages must be pumped before the log shows anything.
    app.ProcessMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"mousedown", "mousedown+double", "dblclick"}));

    log.clear();
    auto press = [&](WORD Vk) {
        InputKey(Vk, false);
        InputKey(Vk, true);
    };
    press('A');
    InputKey(VK_SHIFT, false);
    press('B');
    InputKey(VK_SHIFT, true);
    InputKey(VK_MENU, false);
    press(VK_DOWN); // a system key: its release stays the platform's
    InputKey(VK_MENU, true);
    // 'T' is taken in both OnKeyDown and OnKeyPress, which shows that taking the key down still
    // lets its typed character and its key up through.
    press('T');
    app.ProcessMessages();
    // Shift's own key up no longer carries shift; the Alt release carries no alt; the key up of
    // Down under Alt never reaches the control.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "keydown 65", "keypress a", "keyup 65",                      // A
                       "keydown 16+shift", "keydown 66+shift", "keypress B",        // Shift+B
                       "keyup 66+shift", "keyup 16",                                //
                       "keydown 18+alt", "keydown 40+alt", "keyup 18",              // Alt+Down
                       "keydown 84", "taken", "keypress t", "taken", "keyup 84"})); // taken
}

TEST(ControlEvents, ACommandGoesBackToTheChildWindowThatSentIt) {
    TApplication app;
    TEventForm* form = nullptr;
    app.CreateForm(form);
    auto* control = new TKeyControl(form);
    control->SetParent(form);
    std::vector<std::string> log;
    control->Log = &log;
    // A plain static child of the form with no framework control behind it.
    HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, form->Handle(), nullptr,
                                 nullptr, nullptr);
    // Only the control's own handle in lParam gets the code reflected, BN_CLICKED as 0 and
    // BN_DOUBLECLICKED as 5; the static's handle, or a zero lParam as a menu sends, reflects
    // nothing.
    struct Case {
        LPARAM From;
        WORD Code;
        std::vector<std::string> Log;
    } cases[] = {
        {reinterpret_cast<LPARAM>(control->Handle()), BN_CLICKED, {"command 0"}},
        {reinterpret_cast<LPARAM>(control->Handle()), BN_DOUBLECLICKED, {"command 5"}},
        {reinterpret_cast<LPARAM>(other), BN_CLICKED, {}}, // not a framework control
        {0, 0, {}},                                        // a menu's command
    };
    for (const Case& c : cases) {
        log.clear();
        // The reflection is chosen by the sender's handle in lParam; the notification code travels
        // in the high word of wParam.
        SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(7, c.Code), c.From);
        EXPECT_EQ(log, c.Log);
    }
    DestroyWindow(other);
}

// Focused follows the keyboard focus as the system moves it: between
// controls, away to a window of no control and back through the form, across
// a window made again, and not past a window's end.
TEST(ControlEvents, FocusedFollowsTheKeyboardFocus) {
    TApplication app;
    TEventForm* form = nullptr;
    app.CreateForm(form);
    form->SetBounds(60, 60, 200, 120);
    TKeyControl* a = new TKeyControl(form);
    TKeyControl* b = new TKeyControl(form);
    // a sits at x 10 and b at x 100, side by side inside the 200-wide form.
    for (TKeyControl* c : {a, b}) {
        c->SetParent(form);
        c->SetBounds(c == a ? 10 : 100, 10, 80, 40);
    }
    // b becomes the form's active control, so when the form window itself gets the focus it hands
    // it on to b.
    form->SetActiveControl(b);
    form->Show();
    // A visible child that can take the focus from the controls while being no framework control.
    HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 60, 50, 50,
                                 form->Handle(), nullptr, nullptr, nullptr);
    // After each step, exactly the expected one of a, b and the form reports Focused, or none of
    // them does when nullptr is expected, as in the step where a's window is destroyed while a
    // holds the focus.
    struct Case {
        const char* Step;
        std::function<void()> Do;
        TWinControl* Expected;
    } cases[] = {
        {"a takes it", [&] { a->SetFocus(); }, a},
        {"b takes it", [&] { b->SetFocus(); }, b},
        {"a window of no control takes it", [&] { SetFocus(other); }, nullptr},
        {"the form passes it on", [&] { SetFocus(form->Handle()); }, b},
        {"b is made again", [&] { b->RecreateWnd(); }, b},
        {"a takes it and loses its window", [&] { a->SetFocus(), DestroyWindow(a->Handle()); },
         nullptr},
    };
    for (const Case& c : cases) {
        c.Do();
        // Focus changes arrive as messages, which are handled before the check.
        app.ProcessMessages();
        for (TWinControl* w : {static_cast<TWinControl*>(a), static_cast<TWinControl*>(b),
                               static_cast<TWinControl*>(form)}) {
            EXPECT_EQ(w->Focused(), w == c.Expected) << c.Step;
            // Focused must always agree with the system: a control without a window never counts
            // as focused.
            EXPECT_EQ(w->Focused(), w->HandleAllocated() && GetFocus() == w->Handle()) << c.Step;
        }
    }
    DestroyWindow(other);
}

} // namespace
