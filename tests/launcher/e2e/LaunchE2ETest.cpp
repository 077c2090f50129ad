// The buttons of the real launcher do their jobs: clicked with real input,
// they start probe programs through the shell, and the launcher follows the
// programs it tracks until the last one ends.

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>

#include <oleacc.h>

#include <algorithm>
#include <random>

#include "core/Handles.h"
#include "tests/common/LauncherProcess.h"

namespace {

class Medium : public TProbeMedium {
public:
    Medium() : TProbeMedium(AUTORUN_EXE, PROBE_EXE) {}
};

class Launcher : public TLauncherWindow {
public:
    explicit Launcher(const Medium& M) : TLauncherWindow(M.Exe()) {}
};

const char* const Tracked = "[btnInstall]\r\nPATH=Setup\\Setup.exe\r\nCLOSE=1\r\n"
                            "[btnViewSystemRequirements]\r\nPATH=Setup\\Setup.exe\r\n"
                            "[btnExit]\r\nCLOSE=1\r\n"
                            "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n";

// The probe records its command line; only the first line, up to the first CRLF, is compared, and
// it must be the medium's folder joined with the configured relative path.
TEST(LaunchActions, RelativePathStartsTheFileBelowTheLaunchersFolder) {
    Medium m;
    m.Config("[btnViewSystemRequirements]\r\nPATH=Setup\\Setup.exe\r\n");
    Launcher app(m);
    app.Click(RequirementsLink);
    auto started = WaitUntil([&] { return m.Started().size(); });
    ASSERT_EQ(started, 1u);
    EXPECT_EQ(m.Started()[0].substr(0, m.Started()[0].find("\r\n")), m.Path() + "Setup\\Setup.exe");
    // Without CLOSE the launcher stays on screen after starting the program.
    EXPECT_TRUE(app.Visible());
    // Lets the started probe end so it does not outlive the test.
    m.ReleaseAll();
}

TEST(LaunchActions, TargetsTheShellCannotStartGetItsReportAndNothingIsTracked) {
    // Each target gets a fresh medium and launcher, and PackageForTheWeb lists the same path, so a
    // successful start would have been tracked.
    for (const char* path : {"Setup.exe /quiet", "C:\\windows\\notepad.exe", "HTTP://example.com/",
                             "HTTPS://example.com/"}) {
        Medium m;
        m.Config(std::string("[btnInstall]\r\nPATH=") + path +
                 "\r\nCLOSE=1\r\n[PackageForTheWeb]\r\nPATH1=" + path + "\r\n");
        Launcher app(m);
        app.Click(InstallButton);
        HWND box = WaitUntil([&] { return app.MessageBox(); });
        ASSERT_NE(box, nullptr) << path << ": no report from the shell";
        app.CloseBox(box);
        // Nothing was tracked, so CLOSE ends the launcher at once.
        EXPECT_TRUE(app.EndsWithin(20000)) << path;
        EXPECT_TRUE(m.Started("").empty()) << path;
    }
}

TEST(LaunchActions, WebAddressesOfBothSchemesReachTheShellUnchanged) {
    // Both schemes run in turn, each with its own medium and its own registered handler.
    for (const char* scheme : {"http", "https"}) {
        Medium m;
        // The handler for the scheme is the probe, which records its command line.
        TWebAddressHandler handler(m.Path() + "Probe.exe", scheme);
        const std::string address = scheme + std::string("://example.com/corvane/docs/");
        m.Config("[btnViewDocumentation]\r\nPATH=" + address + "\r\n");
        Launcher app(m);
        app.Click(DocumentationLink);
        auto started = WaitUntil([&] { return m.Started("").size(); });
        ASSERT_EQ(started, 1u) << scheme;
        EXPECT_NE(m.Started("")[0].find(address), std::string::npos) << m.Started("")[0];
        // Had the launcher treated the address as a relative path, the probe would see it prefixed
        // with the medium's folder.
        EXPECT_EQ(m.Started("")[0].find(m.Path() + "http"), std::string::npos);
        m.ReleaseAll();
    }
}

TEST(LaunchActions, MissingSectionDoesNothingAndCloseWithoutPathCloses) {
    Medium m;
    m.Config("[btnExit]\r\nCLOSE=1\r\n");
    Launcher app(m);
    app.Click(InstallButton); // no section
    // Settle lets the click be fully handled first, so a missing box means none came rather than
    // none yet.
    ASSERT_TRUE(app.Settle());
    EXPECT_EQ(app.MessageBox(), nullptr);
    EXPECT_TRUE(app.RunsVisible());
    app.Click(ExitButton);
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, ExitsDefaultActionFromAScreenReaderCloses) {
    Medium m;
    m.Config("[btnExit]\r\nCLOSE=1\r\n");
    Launcher app(m);
    // The button under the Exit point, asked from this process as a screen reader asks.
    HWND button = app.Window();
    POINT p = ExitButton;
    // Walks down through the visible child windows under the Exit point, converting the point into
    // each child's coordinates, until no deeper child is found; the last one reached is the button
    // itself.
    for (HWND inner;
         (inner = ChildWindowFromPointEx(button, p, CWP_SKIPINVISIBLE)) && inner != button;) {
        MapWindowPoints(button, inner, &p, 1);
        button = inner;
    }
    // This test is not in a screen-reader fixture, so it sets up COM for itself.
    CoInitialize(nullptr);
    TComRef<IAccessible> exit;
    ASSERT_EQ(AccessibleObjectFromWindow(button, OBJID_CLIENT, IID_IAccessible, exit.put_void()),
              S_OK);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(exit->get_accName(self, &name), S_OK);
    EXPECT_STREQ(name, L"btnExit"); // no caption configured
    SysFreeString(name);
    EXPECT_EQ(exit->accDoDefaultAction(self), S_OK);
    // The reference is dropped before COM is shut down, since it cannot be released afterwards.
    exit = {};
    CoUninitialize();
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, TrackedStartThenCloseHidesUntilTheProgramEnds) {
    Medium m;
    m.Config(Tracked);
    Launcher app(m);
    app.Click(InstallButton);
    ASSERT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u);
    EXPECT_TRUE(app.RunsHidden());
    // The platform's close command only hides it while the program runs.
    PostMessageA(app.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.RunsHidden());
    // The delay is only printed, not checked, so a slow machine does not fail the test.
    DWORD released = GetTickCount();
    m.ReleaseProbe(m.StartedIds()[0]);
    EXPECT_TRUE(app.EndsWithin(20000));
    std::printf("from the tracked program's release to the launcher's end: %lu ms\n",
                GetTickCount() - released);
}

TEST(LaunchActions, TwoTrackedProgramsTheSecondEndEndsTheLauncher) {
    Medium m;
    m.Config(Tracked);
    Launcher app(m);
    // The thread count before any start is the baseline the waits below count from.
    ULONG threads = app.HandlesAndThreads().second;
    app.Click(RequirementsLink);
    ASSERT_EQ(WaitUntil([&] { return m.Started().size() == 1; }), true);
    // Install has CLOSE=1, so the launcher hides rather than ends while both run.
    app.Click(InstallButton); // starts the second and closes
    ASSERT_EQ(WaitUntil([&] { return m.Started().size() == 2; }), true);
    auto ids = m.StartedIds();
    m.ReleaseProbe(ids[0]);
    // With one of two programs ended, one waiter thread is left: baseline plus one.
    ASSERT_TRUE(app.ThreadsDropTo(threads + 1));
    EXPECT_TRUE(app.RunsHidden());
    m.ReleaseProbe(ids[1]);
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, TrackedProgramEndingWhileVisibleLeavesItOpen) {
    Medium m;
    m.Config(Tracked);
    Launcher app(m);
    ULONG threads = app.HandlesAndThreads().second;
    app.Click(RequirementsLink);
    ASSERT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u);
    m.ReleaseProbe(m.StartedIds()[0]);
    // Back to the baseline means the waiter for the only tracked program has finished before the
    // window's state is checked.
    ASSERT_TRUE(app.ThreadsDropTo(threads));
    EXPECT_TRUE(app.RunsVisible());
    app.Click(ExitButton); // nothing runs any more: ends at once
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, OnlyTheListBeforeTheFirstGapIsTrackedIgnoringCase) {
    Medium m;
    // PATH3 follows a gap with no PATH2, so only PATH1 counts as listed; Install starts Other.exe,
    // listed only as PATH3.
    m.Config("[btnInstall]\r\nPATH=Setup\\Other.exe\r\nCLOSE=1\r\n"
             "[btnViewSystemRequirements]\r\nPATH=setup\\SETUP.EXE\r\nCLOSE=1\r\n"
             "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\nPATH3=Setup\\Other.exe\r\n");
    {
        Launcher app(m);
        app.Click(InstallButton); // Other.exe is PATH3: not listed
        ASSERT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u);
        EXPECT_TRUE(app.EndsWithin(20000)) << "an untracked start kept the launcher";
    }
    // The first launcher is already gone here; this ends the untracked probe it left running.
    m.ReleaseAll();
    ASSERT_TRUE(m.ProbesEnd());
    DeleteFileA((m.Path() + "Setup\\release-all").c_str());
    DeleteFileA((m.Path() + "release-all").c_str());
    Launcher app(m);
    // Started still holds the first run's record, so the new start is counted from this size.
    size_t before = m.Started().size();
    app.Click(RequirementsLink); // the listed path in other letter case
    ASSERT_EQ(WaitUntil([&] { return m.Started().size() == before + 1; }), true);
    EXPECT_TRUE(app.RunsHidden()) << "a listed start in other letter case was not tracked";
    m.ReleaseAll();
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, FiftyTrackedProgramsEndingInAnyOrder) {
    Medium m;
    m.Config(Tracked);
    Launcher app(m);
    auto atStart = app.HandlesAndThreads();
    for (int i = 0; i < 50; ++i) {
        app.Click(RequirementsLink);
        ASSERT_EQ(WaitUntil([&] { return m.Started().size() == size_t(i + 1); }), true)
            << "start " << i;
    }
    auto during = app.HandlesAndThreads();
    app.Click(ExitButton);
    auto ids = m.StartedIds();
    // A fixed seed gives the same shuffled release order on every run.
    std::mt19937 random(4711);
    std::shuffle(ids.begin(), ids.end(), random);
    // Releases all but the last program; Exit was clicked, so the launcher must stay until that
    // one ends.
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        m.ReleaseProbe(ids[i]);
        // After every tenth release, i = 9, 19, 29 and 39, the thread count must fall by i + 1,
        // e.g. 10 fewer than with 50 running after the first ten.
        if (i % 10 == 9) {
            ASSERT_TRUE(app.ThreadsDropTo(during.second - ULONG(i + 1)));
            ASSERT_TRUE(app.Settle());
            EXPECT_FALSE(app.Ended()) << "ended after " << i + 1 << " of 50";
        }
    }
    // After 49 releases only one waiter is left above the baseline.
    ASSERT_TRUE(app.ThreadsDropTo(atStart.second + 1));
    EXPECT_TRUE(app.RunsHidden());
    auto oneLeft = app.HandlesAndThreads();
    m.ReleaseProbe(ids.back());
    EXPECT_TRUE(app.EndsWithin(20000));
    std::printf("launcher handles/threads: at start %lu/%lu, with 50 tracked %lu/%lu, "
                "with one left %lu/%lu\n",
                atStart.first, atStart.second, during.first, during.second, oneLeft.first,
                oneLeft.second);
    // One waiter thread per tracked program, each gone once its program ended.
    // (The handle figure is the size of the handle table, which never shrinks.)
    EXPECT_EQ(during.second, atStart.second + 50);
    EXPECT_EQ(oneLeft.second, atStart.second + 1);
}

} // namespace
