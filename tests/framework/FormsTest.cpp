// The framework's forms and application object: creation, closing and
// destruction with failures in their handlers, ownership order.

#include <gtest/gtest.h>

#include <windows.h>

#include <imm.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/Classes.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestThread.h"

namespace {

// Records the failures that reach the application's error handling.
struct FailureLog {
    std::vector<std::string> texts;
    const TExceptionHandlerScope recording{FailureRecorder(texts)};
};

class TTestForm : public TForm {
public:
    using TForm::TForm;
    static inline bool FailOnCreate = false;
    static inline bool FailOnDestroy = false;
    static inline std::vector<std::string>* Events = nullptr;

    void AfterConstruction() override {
        OnCreate = [](TObject*) {
            Events->push_back("create");
            if (FailOnCreate)
                throw Exception("Cannot read the configuration");
        };
        OnDestroy = [](TObject*) {
            Events->push_back("destroy");
            if (FailOnDestroy)
                throw Exception("Cannot free");
        };
        TForm::AfterConstruction();
    }

protected:
    const char* ClassName() const override { return "TTestForm"; }
};

TEST(Forms, FailuresInCreateAndDestroyEventsAreReportedAndTheFormLives) {
    std::vector<std::string> events;
    TTestForm::Events = &events;
    TTestForm::FailOnCreate = true;
    TTestForm::FailOnDestroy = true;
    TTestForm* form = nullptr;
    {
        auto app = std::make_unique<TApplication>();
        FailureLog log;
        app->CreateForm(form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(app->MainForm(), form);
        EXPECT_EQ(log.texts, std::vector<std::string>{"Cannot read the configuration"});
        EXPECT_TRUE(IsWindow(form->Handle()));
        log.texts.clear();
        // Destroying the application destroys the form; its failing destroy
        // event is reported and the destruction goes on.
        const TExceptionHandlerScope reporting(
            [&](std::exception_ptr) { events.push_back("reported"); });
        app.reset();
        EXPECT_TRUE(log.texts.empty()) << "only the newest handler is told";
    }
    EXPECT_EQ(events, (std::vector<std::string>{"create", "destroy", "reported"}));
    TTestForm::FailOnCreate = TTestForm::FailOnDestroy = false;
}

TEST(Forms, TheNewestApplicationIsCurrentAndAnOlderOneComesBackWhenItEnds) {
    std::vector<std::string> events;
    TTestForm::Events = &events;
    EXPECT_EQ(Application(), nullptr);
    TApplication outer;
    {
        TApplication inner;
        EXPECT_EQ(Application(), &inner);
    }
    ASSERT_EQ(Application(), &outer);
    // The older application carries on as if the other had never been.
    TTestForm* form = nullptr;
    outer.CreateForm(form);
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), outer.Handle());
    form->Close();
    EXPECT_TRUE(outer.Terminated());
}

TEST(Forms, CloseActionsDecideWhatClosingDoes) {
    std::vector<std::string> events;
    TTestForm::Events = &events;
    TApplication app;
    FailureLog log;
    TTestForm *main = nullptr, *other = nullptr;
    app.CreateForm(main);
    app.CreateForm(other);
    EXPECT_EQ(app.MainForm(), main);

    other->Show();
    EXPECT_TRUE(IsWindowVisible(other->Handle()));
    other->Close(); // default caHide
    EXPECT_FALSE(IsWindowVisible(other->Handle()));
    EXPECT_FALSE(app.Terminated());

    main->Show();
    TCloseAction offered = TCloseAction::caFree;
    main->OnClose = [&](TObject* Sender, TCloseAction& Action) {
        EXPECT_EQ(Sender, main);
        offered = Action;
        Action = TCloseAction::caNone;
    };
    SendMessageA(main->Handle(), WM_CLOSE, 0, 0); // the platform's close request
    EXPECT_EQ(offered, TCloseAction::caHide);
    EXPECT_TRUE(IsWindowVisible(main->Handle()));
    EXPECT_FALSE(app.Terminated());

    main->OnClose = nullptr;
    main->Close(); // the main form's close ends the application
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(log.texts.empty());
}

// A form whose window belongs to a window that does not exist.
class TUnmadeForm : public TForm {
public:
    using TForm::TForm;

protected:
    void CreateParams(TCreateParams& Params) override {
        TForm::CreateParams(Params);
        Params.WndParent = reinterpret_cast<HWND>(0x1234);
    }
};

TEST(Forms, AMainFormWhoseWindowCannotBeMadeIsReportedAndNoLoopRuns) {
    TApplication app;
    FailureLog log;
    TUnmadeForm* form = nullptr;
    app.CreateForm(form);
    const UINT ran = WM_APP + 7;
    PostMessageA(nullptr, ran, 0, 0); // a loop that ran would take it
    app.Run();
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0].rfind("Cannot create window", 0), 0u) << log.texts[0];
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, ran, ran, PM_REMOVE));
}

// The form holds its focused control, whoever owns it; a control that leaves
// the form, freed or given another parent, must not stay held (focusing the
// next one would tell a freed object it lost the focus). The system may hand
// the focus on to a control still there as one goes.
TEST(Forms, LetsGoOfItsFocusedControlWhenItLeavesTheForm) {
    enum class TStep { FreeFocused, FreeHolder, TakeHolderOff, FreeOther };
    const struct Case {
        const char* Name;
        TStep Step;
    } cases[] = {
        {"the focused control freed", TStep::FreeFocused},
        {"the panel holding it freed", TStep::FreeHolder},
        {"the panel holding it taken off the form", TStep::TakeHolderOff},
        {"another control freed", TStep::FreeOther},
    };
    TApplication app;
    TForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // None is owned by the form, which is only their parent.
        auto* holder = new TPanel(nullptr);
        holder->SetParent(form);
        auto* focused = new TPanel(nullptr);
        focused->SetParent(holder);
        auto* other = new TPanel(nullptr);
        other->SetParent(form);
        focused->SetFocus();
        ASSERT_EQ(form->ActiveControl(), focused);
        switch (c.Step) {
        case TStep::FreeFocused:
            TComponent::Free(std::exchange(focused, nullptr));
            break;
        case TStep::FreeHolder:
            focused = nullptr; // freed with its parent
            TComponent::Free(std::exchange(holder, nullptr));
            break;
        case TStep::TakeHolderOff:
            holder->SetParent(nullptr);
            break;
        case TStep::FreeOther:
            TComponent::Free(std::exchange(other, nullptr));
            break;
        }
        std::vector<TWinControl*> onForm{nullptr};
        for (TWinControl* w : {holder, focused, other})
            if (w && GetParentForm(w) == form)
                onForm.push_back(w);
        EXPECT_NE(std::find(onForm.begin(), onForm.end(), form->ActiveControl()), onForm.end());
        if (c.Step == TStep::FreeOther) {
            EXPECT_EQ(form->ActiveControl(), focused);
        }
        TComponent::Free(other);
        TComponent::Free(focused);
        TComponent::Free(holder);
    }
}

TEST(Forms, AnIconResourceThatIsMissingFailsWhenNamed) {
    TApplication app;
    TForm form(&app);
    try {
        form.SetIconResource("NOSUCHICON");
        ADD_FAILURE() << "a missing icon was accepted";
    } catch (const Exception& e) {
        // With the platform's reason: one of its resource-not-found errors.
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Icon resource NOSUCHICON not found: ", 0), 0u) << message;
        EXPECT_NE(message.find(" (error 181"), std::string::npos) << message;
    }
}

TEST(Forms, WindowsOfTheApplicationGetNoInputMethod) {
    TApplication app;
    // Made on a thread of its own: this one may have had windows before.
    HWND inputMethodWindow = HWND_BROADCAST;
    TestThread([&] {
        HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        inputMethodWindow = ImmGetDefaultIMEWnd(w);
        DestroyWindow(w);
    }).WaitFor();
    EXPECT_EQ(inputMethodWindow, nullptr);
}

TEST(ErrorBoxTextTest, AddsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ErrorBoxText("Thread creation error: busy"), "Thread creation error: busy.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Really!"), "Really!"); // '!' sorts before '.'
    EXPECT_EQ(ErrorBoxText("(a)"), "(a)");
    EXPECT_EQ(ErrorBoxText("code 5"), "code 5.");
    EXPECT_EQ(ErrorBoxText("a/"), "a/.");
    EXPECT_EQ(ErrorBoxText("caf\xE9"), "caf\xE9.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
