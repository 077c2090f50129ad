// One launcher per medium: the real launcher started again from the same
// file while it runs, visible, minimised, hidden or closing, and launchers of
// two media side by side.

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>

#include "tests/common/LauncherProcess.h"

namespace {

class Medium : public TProbeMedium {
public:
    Medium() : TProbeMedium(AUTORUN_EXE, PROBE_EXE) {}
};

// The same path in other letter case.
std::string Upper(std::string S) {
    for (char& c : S)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return S;
}

// The launcher's windows of every process, visible or not.
int LauncherWindows() {
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, "TfrmAutoRun", nullptr); w;
         w = FindWindowExA(nullptr, w, "TfrmAutoRun", nullptr))
        ++n;
    return n;
}

TEST(OneLauncherPerMedium, ASecondStartBringsTheVisibleFirstToTheFrontAndEnds) {
    Medium first, other;
    TLauncherWindow app(first.Exe());
    // A launcher of another medium runs beside it, in front of it.
    TLauncherWindow beside(other.Exe());
    ASSERT_EQ(GetForegroundWindow(), beside.Window());
    EXPECT_TRUE(IsWindowVisible(app.Window()));

    TLauncherProcess second(Upper(first.Exe()));
    EXPECT_TRUE(second.EndsWithin(10000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app.Window(); }));
    EXPECT_EQ(LauncherWindows(), 2) << "the second made no window";
    EXPECT_TRUE(app.Settle() && beside.Settle());
    EXPECT_FALSE(app.Ended() || beside.Ended());
}

// Minimised, the launcher is its task-bar button alone (the application's
// window, which owns the launcher's window and hides it while minimised): a
// second start restores it and brings the window to the front.
TEST(OneLauncherPerMedium, AMinimisedFirstIsRestored) {
    const struct {
        const char* Name;
        int Show; // the first's start request
    } cases[] = {{"started minimised", SW_SHOWMINNOACTIVE},
                 {"minimised from its task-bar button", SW_SHOWNORMAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Medium m;
        TLauncherProcess app(m.Exe(), c.Show);
        HWND button = WaitUntil([&] { return app.FindWindowOf("TApplication", true); });
        ASSERT_NE(button, nullptr);
        if (c.Show != SW_SHOWMINNOACTIVE) {
            ASSERT_TRUE(WaitUntil([&] { return app.FindWindowOf("TfrmAutoRun", true); }));
            PostMessageA(button, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(button) != 0; }));
        const HWND hidden = app.FindWindowOf("TfrmAutoRun");
        ASSERT_NE(hidden, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(hidden); }));

        TLauncherProcess second(m.Exe());
        EXPECT_TRUE(second.EndsWithin(10000));
        HWND wnd = WaitUntil([&] { return app.FindWindowOf("TfrmAutoRun", true); });
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd, hidden);
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == wnd; }));
        EXPECT_FALSE(IsIconic(button));
        EXPECT_FALSE(IsIconic(wnd));
    }
}

// The person started the medium again to see it: the first shows its window
// (and its task-bar button) again, in front, and still waits for its program.
TEST(OneLauncherPerMedium, WhileTheFirstWaitsHiddenASecondStartShowsItAgain) {
    Medium m;
    m.Config("[btnInstall]\r\nPATH=Setup\\Setup.exe\r\nCLOSE=1\r\n"
             "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n");
    TLauncherWindow app(m.Exe());
    app.Click(InstallButton);
    ASSERT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u);
    ASSERT_TRUE(app.RunsHidden());

    TLauncherProcess second(m.Exe());
    EXPECT_TRUE(second.EndsWithin(10000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app.Window(); }));
    EXPECT_TRUE(app.RunsVisible());
    EXPECT_TRUE(IsWindowVisible(GetWindow(app.Window(), GW_OWNER))) << "no task-bar button";
    EXPECT_EQ(LauncherWindows(), 1);
    // Closed again while its program runs, it hides again and ends with it.
    PostMessageA(app.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.RunsHidden());
    m.ReleaseAll();
    EXPECT_TRUE(app.EndsWithin(20000)) << "the first still ends with its program";
}

TEST(OneLauncherPerMedium, AStartAfterTheFirstClosedRunsWhileTheFirstEnds) {
    Medium m;
    m.Config("[btnExit]\r\nCLOSE=1\r\n");
    TLauncherWindow app(m.Exe());
    app.Click(ExitButton);
    // Closed, still ending (Wine takes about 2 s to withdraw its window).
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(app.Window()); }));
    TLauncherWindow again(m.Exe());
    EXPECT_TRUE(again.Visible());
    EXPECT_TRUE(app.EndsWithin(20000));
    EXPECT_TRUE(again.RunsVisible());
}

} // namespace
