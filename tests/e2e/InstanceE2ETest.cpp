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

TEST(OneLauncherPerMedium, AMinimisedFirstIsRestored) {
    Medium m;
    TLauncherProcess app(m.Exe(), SW_SHOWMINNOACTIVE);
    HWND wnd = WaitUntil([&] {
        HWND w = app.FindWindowOf("TfrmAutoRun", true);
        return w && IsIconic(w) ? w : nullptr;
    });
    ASSERT_NE(wnd, nullptr);
    TLauncherProcess second(m.Exe());
    EXPECT_TRUE(second.EndsWithin(10000));
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(wnd) && GetForegroundWindow() == wnd; }));
}

TEST(OneLauncherPerMedium, WhileTheFirstWaitsHiddenASecondStartEndsQuietly) {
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
    EXPECT_FALSE(IsWindowVisible(app.Window())) << "the first stays out of sight";
    EXPECT_EQ(LauncherWindows(), 1);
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
