// Window-procedure hooks on a real window: their order around the control on
// both routes a message takes (the window's procedure and Perform), taking a
// message, detaching when either side goes (also in the middle of a message)
// or the window is made anew, and failures in hooks and in the control.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "controls/ElHook.h"
#include "framework/Forms.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr UINT Probe = WM_APP + 7;
constexpr UINT FailInControl = WM_APP + 8;

using TLog = std::vector<std::string>;

// Logs the probe messages it handles and answers them with 100.
class TLoggingControl : public TCustomControl {
public:
    TLoggingControl(TComponent* AOwner, TLog& Log) : TCustomControl(AOwner), FLog(Log) {}
    void WndProc(TMessage& Message) override {
        if (Message.Msg == Probe) {
            FLog.push_back("control " + std::to_string(Message.WParam));
            Message.Result = 100;
            return;
        }
        if (Message.Msg == FailInControl)
            throw Exception("the control failed");
        TCustomControl::WndProc(Message);
    }

protected:
    const char* ClassName() const override { return "TLoggingControl"; }

private:
    TLog& FLog;
};

class ElHook : public testing::Test {
protected:
    void SetUp() override {
        FApp.CreateForm(FForm);
        FForm->SetBounds(20, 20, 200, 120);
        FControl = new TLoggingControl(FForm, FLog);
        FControl->SetParent(FForm);
        FForm->HandleNeeded(); // hidden: a shown window takes Wine 2 s to go
    }
    // A hook on Control that logs the probe before and after under Name;
    // Take makes it take the probe and answer with Answer.
    TElHook* Hook(const std::string& Name, bool Take = false, LRESULT Answer = 0) {
        auto* hook = new TElHook(FForm);
        hook->OnBeforeMessage = [this, Name, Take, Answer](TObject*, TMessage& M, bool& Handled) {
            if (M.Msg != Probe)
                return;
            FLog.push_back(Name + " before");
            if (Take) {
                Handled = true;
                M.Result = Answer;
            }
        };
        hook->OnAfterMessage = [this, Name](TObject*, TMessage& M) {
            if (M.Msg == Probe)
                FLog.push_back(Name + " after " + std::to_string(M.Result));
        };
        hook->SetControl(FControl);
        return hook;
    }
    LRESULT SendProbe(bool ThroughWindow, WPARAM Tag = 0) {
        return ThroughWindow ? SendMessageA(FControl->Handle(), Probe, Tag, 0)
                             : FControl->Perform(Probe, Tag);
    }

    // What the handlers write to outlives the application and its windows.
    TLog FLog;
    std::vector<std::string> FFailures;
    TApplication FApp;
    const TExceptionHandlerScope FRecording{FailureRecorder(FFailures)};
    TForm* FForm = nullptr;
    TLoggingControl* FControl = nullptr;
};

TEST_F(ElHook, StandAroundTheControlInTheOrderAttachedAndMayTakeAMessage) {
    struct Case {
        const char* Name;
        int Taker; // the hook that takes the probe, -1 for none
        TLog Expected;
        LRESULT Answer;
    } cases[] = {
        {"none takes it",
         -1,
         {"A before", "B before", "C before", "control 0", "C after 100", "B after 100",
          "A after 100"},
         100},
        {"the first takes it", 0, {"A before"}, 1},
        {"the middle one takes it", 1, {"A before", "B before", "A after 2"}, 2},
        {"the last takes it", 2, {"A before", "B before", "C before", "B after 3", "A after 3"}, 3},
    };
    for (const Case& c : cases)
        for (bool window : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (window ? ", window message" : ", Perform"));
            std::vector<TElHook*> hooks;
            for (int i = 0; i < 3; ++i)
                hooks.push_back(Hook(std::string(1, char('A' + i)), i == c.Taker, i + 1));
            FLog.clear();
            EXPECT_EQ(SendProbe(window), c.Answer);
            EXPECT_EQ(FLog, c.Expected);
            for (TElHook* h : hooks)
                TComponent::Free(h);
        }
    FLog.clear();
    EXPECT_EQ(SendProbe(true), 100); // none left
    EXPECT_EQ(FLog, TLog{"control 0"});
}

TEST_F(ElHook, AHookAttachedOrDetachedDuringAMessageTakesPartFromTheNextOne) {
    TElHook* a = Hook("A");
    TElHook* b = Hook("B");
    TElHook* late = nullptr;
    a->OnBeforeMessage = [&](TObject*, TMessage& M, bool&) {
        if (M.Msg != Probe || late)
            return;
        FLog.push_back("A frees B, adds C");
        TComponent::Free(b);
        late = Hook("C");
    };
    SendProbe(true);
    EXPECT_EQ(FLog, (TLog{"A frees B, adds C", "control 0", "A after 100"}));
    FLog.clear();
    SendProbe(true);
    EXPECT_EQ(FLog, (TLog{"C before", "control 0", "C after 100", "A after 100"}));
}

TEST_F(ElHook, DetachesWhenEitherSideGoesEvenInTheMiddleOfAMessage) {
    // (The hook going first: the order test above.) The control goes first:
    // the hook is let go and can go later.
    TElHook* b = Hook("B");
    TComponent::Free(FControl);
    EXPECT_EQ(b->Control(), nullptr);
    TComponent::Free(b);

    // A hook frees the control while the message is on its way: neither the
    // control nor any hook after it sees it, and nothing is touched after.
    FControl = new TLoggingControl(FForm, FLog);
    FControl->SetParent(FForm);
    TElHook* c = Hook("C");
    TElHook* d = Hook("D");
    TElHook* e = Hook("E");
    d->OnBeforeMessage = [&](TObject*, TMessage& M, bool&) {
        if (M.Msg == Probe)
            TComponent::Free(FControl);
    };
    HWND wnd = FControl->Handle();
    FLog.clear();
    SendMessageA(wnd, Probe, 0, 0);
    EXPECT_EQ(FLog, TLog{"C before"});
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(c->Control(), nullptr);
    EXPECT_EQ(e->Control(), nullptr);
    EXPECT_TRUE(FFailures.empty());
}

TEST_F(ElHook, FollowsTheControlWhenItsWindowOrItsParentsWindowIsMadeAnew) {
    std::vector<UINT> seen;
    auto* hook = new TElHook(FForm);
    hook->OnAfterMessage = [&](TObject*, TMessage& M) {
        if (M.Msg == WM_NCCREATE || M.Msg == WM_NCDESTROY)
            seen.push_back(M.Msg);
    };
    // Attached to a control whose window is yet to be made.
    auto* control = new TLoggingControl(FForm, FLog);
    hook->SetControl(control);
    control->SetParent(FForm);
    EXPECT_EQ(seen, std::vector<UINT>{WM_NCCREATE});
    control->RecreateWnd();                            // its own window
    FForm->SetBorderStyle(TFormBorderStyle::bsDialog); // the parent's, and so its own
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY, WM_NCCREATE, WM_NCDESTROY,
                                       WM_NCCREATE}));
    bool sawProbe = false;
    hook->OnBeforeMessage = [&](TObject*, TMessage& M, bool&) { sawProbe |= M.Msg == Probe; };
    SendMessageA(control->Handle(), Probe, 0, 0);
    EXPECT_TRUE(sawProbe);
}

TEST_F(ElHook, AFailingHookIsReportedAndTheMessageGoesOnAsThoughItHadNotRun) {
    Hook("A");
    TElHook* b = Hook("B");
    Hook("C");
    b->OnBeforeMessage = [](TObject*, TMessage& M, bool& Handled) {
        if (M.Msg != Probe)
            return;
        M.WParam = 99; // undone
        Handled = true;
        throw Exception("before failed");
    };
    TElHook* d = Hook("D");
    d->OnAfterMessage = [](TObject*, TMessage& M) {
        if (M.Msg != Probe)
            return;
        M.Result = 5; // undone
        throw Exception("after failed");
    };
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "window message" : "Perform");
        FLog.clear();
        FFailures.clear();
        EXPECT_EQ(SendProbe(window, 7), 100);
        EXPECT_EQ(FLog, (TLog{"A before", "C before", "D before", "control 7", "C after 100",
                              "B after 100", "A after 100"}));
        EXPECT_EQ(FFailures, (std::vector<std::string>{"before failed", "after failed"}));
    }
}

TEST_F(ElHook, HooksSeeAMessageTheControlFailedOnWhichGoesOnAsWithoutThem) {
    TElHook* a = Hook("A");
    a->OnAfterMessage = [&](TObject*, TMessage& M) {
        if (M.Msg == FailInControl)
            FLog.push_back("A after the failure");
    };
    // Its window's procedure reports it; Perform hands it to the caller.
    SendMessageA(FControl->Handle(), FailInControl, 0, 0);
    EXPECT_EQ(FFailures, std::vector<std::string>{"the control failed"});
    EXPECT_THROW(FControl->Perform(FailInControl), Exception);
    EXPECT_EQ(FLog, (TLog{"A after the failure", "A after the failure"}));
}

} // namespace
