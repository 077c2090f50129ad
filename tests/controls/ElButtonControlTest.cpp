// The button base classes on a real form: caption notification, accelerator,
// transparency and theme switches, repaint requests, action links, and the
// theme library's platform rule.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/ElBtnCtl.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Layout.h"
#include "tests/common/TestSupport.h"

namespace {

class TTestButton : public TElButtonControl {
public:
    using TElButtonControl::TElButtonControl;

    // Counters the tests reset and read to see what a call triggered.
    int Clicks = 0;
    int TextChanges = 0;
    int Paints = 0;
    int CheckedSets = 0;
    // The checked state lives in a plain field, so the action tests can set it directly and
    // CheckedSets counts only the calls the framework makes.
    bool Checked = false;

    bool GetCheckedState() const override { return Checked; }
    void SetCheckedState(bool Value) override {
        ++CheckedSets;
        Checked = Value;
    }
    // Counted before the base class handles the message, so the button's own handling still runs.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == CM_TEXTCHANGED)
            ++TextChanges;
        TElButtonControl::WndProc(Message);
    }

protected:
    const char* ClassName() const override { return "TTestElButton"; }
    // Painting only counts, so tests measure when a paint happens, not what is drawn.
    void Paint() override { ++Paints; }
    void Click() override { ++Clicks; }
};

class TTestForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TTestElForm"; }
};

// One shown form for the whole suite (showing and destroying top-level
// windows is slow under Wine); a fresh button on it for each test.
class ElButtonControl : public testing::Test {
protected:
    // The application and the shown form outlive every test. Recording begins after the
    // application exists, and TearDownTestSuite ends it before deleting the application, in
    // reverse order.
    static void SetUpTestSuite() {
        App = new TApplication;
        Recording.emplace(FailureRecorder(Failures));
        App->CreateForm(Form);
        Form->SetBounds(50, 50, 300, 200);
        Form->Show();
    }
    static void TearDownTestSuite() {
        Recording.reset();
        delete App;
        App = nullptr;
    }
    // Each test gets a new button on the shared form, with themes off. Flush handles the messages
    // from its creation so leftover paints do not count.
    void SetUp() override {
        Failures.clear();
        Button = new TTestButton(nullptr);
        Button->SetParent(Form);
        Button->SetBounds(10, 10, 70, 22);
        Button->SetUseXPThemes(false);
        Flush();
    }
    void TearDown() override {
        TComponent::Free(Button);
        // gtest evaluates the streamed message only when the expectation fails, so front() is read
        // only when a failure exists.
        EXPECT_TRUE(Failures.empty()) << Failures.front();
    }

    void Flush() { App->ProcessMessages(); }
    // A nonzero GetUpdateRect means an invalid area is waiting for WM_PAINT. Validate clears it so
    // the next check sees only new requests.
    bool PaintPending() { return GetUpdateRect(Button->Handle(), nullptr, FALSE) != 0; }
    void Validate() { ValidateRect(Button->Handle(), nullptr); }

    static inline std::vector<std::string> Failures;
    // Newer than the application's error box.
    static inline std::optional<TExceptionHandlerScope> Recording;
    static inline TApplication* App = nullptr;
    static inline TTestForm* Form = nullptr;
    TTestButton* Button = nullptr;
};

TEST_F(ElButtonControl, ItsNameDoesNotBecomeItsCaption) {
    TTestButton b(nullptr);
    b.SetName("btnExit");
    EXPECT_EQ(b.Caption(), "");
}

// Setting the same caption sends no notice. A change of letter case counts as a change. Validating
// after the first change shows the later changes request no repaint.
TEST_F(ElButtonControl, CaptionNotifiesOnlyRealChangesAndRequestsNoPaint) {
    Button->SetCaption("Exit");
    EXPECT_EQ(Button->TextChanges, 1);
    Validate();
    Button->SetCaption("Exit");
    EXPECT_EQ(Button->TextChanges, 1);
    Button->SetCaption("EXIT");
    EXPECT_EQ(Button->TextChanges, 2);
    EXPECT_FALSE(PaintPending());
}

// "&&" stands for a literal ampersand, and the last single '&' marks the key. For example, "&&&Go"
// is a literal '&' and then G, and "&First &Second" answers S, not F. Letter case is ignored, and
// a trailing '&' marks nothing.
TEST_F(ElButtonControl, AcceleratorIsTheLastSingleAmpersand) {
    struct Case {
        const char* Caption;
        char Typed;
        bool Clicks;
    } cases[] = {
        {"E&xit", 'x', true},           {"E&xit", 'X', true},        {"E&xit", 'e', false},
        {"A&&B", 'B', false},           {"A&&B", '&', false},        {"&First &Second", 's', true},
        {"&First &Second", 'f', false}, {"&&&Go", 'g', true},        {"Trailing&", '&', false},
        {"No accelerator", 'n', false}, {"&\xC4pfel", '\xE4', true}, // letter case in the code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Caption << " " << c.Typed);
        Button->Clicks = 0;
        Button->SetCaption(c.Caption);
        // Cast through BYTE so a character above 0x7F is not sign-extended into the message
        // parameter. The result is 1 when the button clicked, 0 otherwise.
        LRESULT r = Button->Perform(CM_DIALOGCHAR, static_cast<BYTE>(c.Typed));
        EXPECT_EQ(Button->Clicks, c.Clicks ? 1 : 0);
        EXPECT_EQ(r, c.Clicks ? 1 : 0);
    }
    // The character comes back as written in the caption.
    EXPECT_EQ(AcceleratorOf("&First &Second"), 'S');
}

TEST_F(ElButtonControl, AcceleratorNeedsAFocusableButtonOnAForm) {
    auto* panel = new TPanel(nullptr);
    panel->SetParent(Form);
    panel->SetBounds(0, 100, 200, 50);
    auto* inner = new TTestButton(nullptr); // freed with its parent
    inner->SetParent(panel);
    inner->SetCaption("E&xit");
    struct Case {
        const char* Name;
        void (*Apply)(TControl* Button, TControl* Parent, bool Value);
    } cases[] = {
        {"hidden", [](TControl* b, TControl*, bool v) { b->SetVisible(v); }},
        {"disabled", [](TControl* b, TControl*, bool v) { b->SetEnabled(v); }},
        {"hidden parent", [](TControl*, TControl* p, bool v) { p->SetVisible(v); }},
        {"disabled parent", [](TControl*, TControl* p, bool v) { p->SetEnabled(v); }},
    };
    // Each case turns one condition off, which must give no click and result 0, then back on,
    // which must give one click and result 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        inner->Clicks = 0;
        c.Apply(inner, panel, false);
        EXPECT_EQ(inner->Perform(CM_DIALOGCHAR, 'x'), 0);
        c.Apply(inner, panel, true);
        EXPECT_EQ(inner->Perform(CM_DIALOGCHAR, 'x'), 1);
        EXPECT_EQ(inner->Clicks, 1);
    }
    // Visible and enabled, but not on a form.
    TPanel loose(nullptr);
    TTestButton orphan(nullptr);
    orphan.SetParent(&loose);
    orphan.SetCaption("E&xit");
    // Visible and enabled but with no form above it, the button does not take its accelerator.
    EXPECT_EQ(orphan.Perform(CM_DIALOGCHAR, 'x'), 0);
    EXPECT_EQ(orphan.Clicks, 0);
    // Freeing the panel also frees inner.
    TComponent::Free(panel);
}

TEST_F(ElButtonControl, TransparencyRecreatesTheWindowOnlyOnAChange) {
    // Setting a property to its current value keeps the same window handle.
    HWND before = Button->Handle();
    Button->SetTransparent(false);
    Button->SetUseXPThemes(false);
    EXPECT_EQ(Button->Handle(), before);

    // A change recreates the window with WS_EX_TRANSPARENT and drops csOpaque. Setting true again
    // keeps the new handle, and false restores both.
    Button->SetTransparent(true);
    HWND transparent = Button->Handle();
    EXPECT_NE(transparent, before);
    EXPECT_TRUE(GetWindowLongA(transparent, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_FALSE(Button->ControlStyle() & csOpaque);
    Button->SetTransparent(true);
    EXPECT_EQ(Button->Handle(), transparent);

    Button->SetTransparent(false);
    EXPECT_FALSE(GetWindowLongA(Button->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_TRUE(Button->ControlStyle() & csOpaque);
}

TEST_F(ElButtonControl, ThemeSwitchRecreatesTheWindowWhenThemesExist) {
    // ASSERT ends the test when no theme library loads, because the checks below need one.
    ASSERT_TRUE(Themes::ThemesAvailable()); // Wine's uxtheme, from its system folder
    HWND before = Button->Handle();
    // Turning themes on recreates the window. Turning them off clears Theme() to null.
    Button->SetUseXPThemes(true);
    EXPECT_NE(Button->Handle(), before);
    EXPECT_TRUE(Button->IsThemed()); // the button's class has a theme
    Button->SetUseXPThemes(false);
    EXPECT_EQ(Button->Theme(), nullptr);
    EXPECT_FALSE(Button->IsThemed());
}

TEST_F(ElButtonControl, ThemeChangeAnswersOne) {
    // In both modes WM_THEMECHANGED answers 1 and keeps the window handle. Only without themes
    // must no repaint follow.
    for (bool use : {false, true}) {
        SCOPED_TRACE(use);
        Button->SetUseXPThemes(use);
        Flush();
        HWND h = Button->Handle();
        Validate();
        EXPECT_EQ(SendMessageA(h, WM_THEMECHANGED, 0, 0), 1);
        EXPECT_EQ(Button->Handle(), h);
        if (!use) { // nothing happens without themes
            EXPECT_FALSE(PaintPending());
        }
    }
}

TEST_F(ElButtonControl, FrameColoursRepaintOnlyWhileMoneyFlat) {
    using Setter = void (TElButtonControl::*)(TColor);
    // The same sequence runs for all three frame colours through member pointers. While not
    // MoneyFlat a new colour requests no paint. Turning MoneyFlat on requests one, an unchanged
    // colour none, and a new colour one.
    const Setter setters[] = {&TElButtonControl::SetMoneyFlatActiveColor,
                              &TElButtonControl::SetMoneyFlatInactiveColor,
                              &TElButtonControl::SetMoneyFlatDownColor};
    for (Setter set : setters) {
        Button->SetMoneyFlat(false);
        Validate();
        (Button->*set)(RGB(200, 0, 0));
        EXPECT_FALSE(PaintPending());
        Button->SetMoneyFlat(true);
        EXPECT_TRUE(PaintPending());
        Validate();
        (Button->*set)(RGB(200, 0, 0)); // same value
        EXPECT_FALSE(PaintPending());
        (Button->*set)(RGB(0, 200, 0));
        EXPECT_TRUE(PaintPending());
    }
}

TEST_F(ElButtonControl, MovesAndTextStyleRepaintAtOnce) {
    // An opaque button waits for its paint message after a move...
    Button->Paints = 0;
    // The opaque move only invalidates, so Paint is not called before SetBounds returns.
    Button->SetBounds(20, 10, 70, 22);
    EXPECT_EQ(Button->Paints, 0);
    // ...a transparent one paints before the move returns.
    Button->SetTransparent(true);
    Flush();
    Button->Paints = 0;
    Button->SetBounds(30, 10, 70, 22);
    EXPECT_GE(Button->Paints, 1);

    Flush();
    Button->Paints = 0;
    // tdtNormal causes no paint here, while the switch to tdtShadowed paints once before
    // returning.
    Button->SetTextDrawType(tdtNormal);
    EXPECT_EQ(Button->Paints, 0);
    Button->SetTextDrawType(tdtShadowed);
    EXPECT_EQ(Button->Paints, 1);
}

TEST_F(ElButtonControl, LayoutProperties) {
    TTestButton b(nullptr);
    // Layout names map to setters. Identifiers carry booleans, enum names and colour names, and an
    // integer carries a raw colour. An unknown name answers false.
    EXPECT_TRUE(b.SetProperty("Transparent", TLayoutValue::Identifier("True")));
    EXPECT_TRUE(b.SetProperty("UseXPThemes", TLayoutValue::Identifier("False")));
    EXPECT_TRUE(b.SetProperty("TextDrawType", TLayoutValue::Identifier("tdtRaised")));
    EXPECT_TRUE(b.SetProperty("MoneyFlat", TLayoutValue::Identifier("True")));
    EXPECT_TRUE(b.SetProperty("MoneyFlatActiveColor", TLayoutValue::Identifier("clWhite")));
    EXPECT_TRUE(b.SetProperty("MoneyFlatInactiveColor", TLayoutValue::Integer(0x123456)));
    EXPECT_TRUE(b.SetProperty("MoneyFlatDownColor", TLayoutValue::Identifier("clBtnShadow")));
    EXPECT_FALSE(b.SetProperty("NoSuchProperty", TLayoutValue::Integer(1)));
    EXPECT_TRUE(b.Transparent());
    EXPECT_FALSE(b.UseXPThemes());
    EXPECT_EQ(b.TextDrawType(), tdtRaised);
    EXPECT_TRUE(b.MoneyFlat());
    EXPECT_EQ(b.MoneyFlatActiveColor(), clWhite);
    EXPECT_EQ(b.MoneyFlatInactiveColor(), 0x123456u);
    EXPECT_EQ(b.MoneyFlatDownColor(), clBtnShadow);
}

TEST_F(ElButtonControl, ActionLinkFollowsOnlyLinkedProperties) {
    TCustomAction action(nullptr);
    auto link = Button->CreateActionLink();
    link->SetAction(&action);

    // Caption: linked while the button shows the action's current caption.
    action.SetCaption("Go");
    // The button's caption equals the action's, so the link is live and the next action caption
    // reaches it with one notice.
    Button->SetCaption("Go");
    int changes = Button->TextChanges;
    action.SetCaption("Run");
    EXPECT_EQ(Button->Caption(), "Run");
    EXPECT_EQ(Button->TextChanges, changes + 1);
    // Once the button's caption differs from the action's, later action captions no longer reach
    // it.
    Button->SetCaption("Mine");
    action.SetCaption("Walk");
    EXPECT_EQ(Button->Caption(), "Mine");

    // Checked: linked while both agree.
    action.SetChecked(true);
    EXPECT_TRUE(Button->Checked);
    // Now the button and the action disagree, so the action's change makes no call to
    // SetCheckedState.
    Button->Checked = false;
    Button->CheckedSets = 0;
    action.SetChecked(false);
    EXPECT_EQ(Button->CheckedSets, 0);

    // Enabled follows while both agree.
    action.SetEnabled(false);
    EXPECT_FALSE(Button->Enabled());
    action.SetEnabled(true);
    EXPECT_TRUE(Button->Enabled());
}

TEST_F(ElButtonControl, ActionChangeFillsTheCheckedState) {
    TCustomAction action(nullptr);
    action.SetChecked(true);
    // With the second argument true, only states still at their defaults are taken. An unchecked
    // button takes checked, but a checked button stays checked when the action is unchecked. With
    // false, the action's state is taken outright.
    Button->ActionChange(&action, true);
    EXPECT_TRUE(Button->Checked);
    action.SetChecked(false);
    Button->ActionChange(&action, true); // only fills defaults: a checked button stays
    EXPECT_TRUE(Button->Checked);
    Button->ActionChange(&action, false);
    EXPECT_FALSE(Button->Checked);
    // A TBasicAction has no checked state, so ActionChange sets nothing.
    TBasicAction plain(nullptr); // not a standard action: nothing to take
    Button->CheckedSets = 0;
    Button->ActionChange(&plain, false);
    EXPECT_EQ(Button->CheckedSets, 0);
}

TEST_F(ElButtonControl, ActionLinkExecutesAndSurvivesItsAction) {
    auto link = Button->CreateActionLink();
    std::vector<TComponent*> senders;
    {
        TCustomAction action(nullptr);
        // ActionComponent is read during OnExecute, where it names the button. Afterwards it is
        // null again.
        action.OnExecute = [&](TObject*) { senders.push_back(action.ActionComponent()); };
        link->SetAction(&action);
        EXPECT_TRUE(link->Execute(Button));
        action.SetEnabled(false);
        // A disabled action does not execute, so senders gets no second entry.
        EXPECT_FALSE(link->Execute(Button));
        EXPECT_EQ(action.ActionComponent(), nullptr);
    }
    // Only the first Execute ran the handler.
    EXPECT_EQ(senders, std::vector<TComponent*>{Button});
    // The action's destruction detached the link, so it answers null and Execute answers false.
    EXPECT_EQ(link->Action(), nullptr);
    EXPECT_FALSE(link->Execute(Button));
}

} // namespace
