// The buttons of the real launcher do their jobs: clicked with real input,
// they start probe programs through the shell, and the launcher follows the
// programs it tracks until the last one ends.

#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <ole2.h>

#include <oleacc.h>

#include <algorithm>
#include <random>

#include "tests/common/LauncherProcess.h"

namespace {

// Reads at most 4096 bytes in one call; a file that cannot be opened, or a failed read that leaves
// n at 0, gives "".
std::string ReadFile(const std::string& Path) {
    TUniqueFile f(CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f)
        return "";
    char buffer[4096];
    DWORD n = 0;
    ::ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr);
    return std::string(buffer, n);
}

// Where the launcher's buttons are, in window coordinates.
const POINT InstallButton{176 + 96, 202 + 15};
const POINT ExitButton{330 + 35, 279 + 11};
const POINT RequirementsLink{14 + 30, 249 + 9};
const POINT DocumentationLink{14 + 30, 266 + 9};

// Every medium has two probe copies below Setup and one at its root; the copy results are not
// checked here.
class Medium : public TMedium {
public:
    Medium() : TMedium(AUTORUN_EXE) {
        MakeFolder("Setup");
        for (const char* name : {"Setup\\Setup.exe", "Setup\\Other.exe", "Probe.exe"})
            CopyFileA(WindowsPath(PROBE_EXE).c_str(), (Path() + name).c_str(), FALSE);
    }
    // Only the English file is written; in other locales the launcher falls back to it.
    void Config(const std::string& Text) const { Write("Autorun\\Autorun_en.ini", Text); }

    // Probe records below Folder, one per started probe.
    std::vector<std::string> Started(const std::string& Folder = "Setup\\") const {
        // One record per start file, in the order the folder search lists them.
        std::vector<std::string> records;
        for (const std::string& name : StartedFiles(Folder))
            records.push_back(ReadFile(Path() + Folder + name));
        return records;
    }
    // Start files are named "probe-<id>.started"; e.g. "probe-1234.started" has its first dot at
    // 10, so substr(6, 4) gives "1234", which ProbesEnd treats as a process id.
    std::vector<std::string> StartedIds(const std::string& Folder = "Setup\\") const {
        std::vector<std::string> ids;
        for (const std::string& name : StartedFiles(Folder))
            ids.push_back(name.substr(6, name.find('.') - 6));
        return ids;
    }
    void ReleaseProbe(const std::string& Id, const std::string& Folder = "Setup\\") const {
        Write(Folder + "probe-" + Id + ".release", "");
    }
    // Both folders get the file, because probes run below Setup and at the root.
    void ReleaseAll() const {
        for (const char* folder : {"", "Setup\\"})
            Write(std::string(folder) + "release-all", "");
    }
    // Waits until the probes started below Folder have ended.
    bool ProbesEnd(const std::string& Folder = "Setup\\") const {
        // A probe whose process can no longer be opened counts as ended; each one still running
        // gets up to 20 s, and a non-numeric id makes std::stoul throw.
        for (const std::string& id : StartedIds(Folder)) {
            TUniqueHandle probe(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(id)));
            if (probe && WaitForSingleObject(probe.get(), 20000) != WAIT_OBJECT_0)
                return false; // not gone yet
        }
        return true;
    }

private:
    // Names of the probes' start records below Folder.
    std::vector<std::string> StartedFiles(const std::string& Folder) const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA fd;
        // The loop runs only for a valid search handle, so a folder without start files gives an
        // empty list.
        if (TUniqueFind h{FindFirstFileA((Path() + Folder + "probe-*.started").c_str(), &fd)})
            do
                names.push_back(fd.cFileName);
            while (FindNextFileA(h.get(), &fd));
        return names;
    }
};

class Launcher : public TLauncherProcess {
public:
    // Returns once the window is shown, in the foreground, and takes input.
    explicit Launcher(const Medium& M) : TLauncherProcess(M.Exe()) {
        // SendInput clicks whatever lies under the pointer, so the window must be visible and in
        // the foreground before any click; up to 20 s are allowed for that.
        FWindow = WaitUntil(
            [&] {
                HWND w = FindWindowOf("TfrmAutoRun");
                return w && IsWindowVisible(w) && GetForegroundWindow() == w ? w : nullptr;
            },
            20000);
        if (!FWindow || !TLauncherProcess::Settle(FWindow))
            throw std::runtime_error("the launcher shows no window");
    }

    template <class F> static auto WaitFor(F Condition, int Ms = 20000) {
        return WaitUntil(Condition, Ms);
    }
    // The shell's or the launcher's message box, if one is open.
    HWND MessageBox() const { return FindWindowOf("#32770"); }
    // IDOK is handled as a press of OK; the wait's result is ignored, and callers check afterwards
    // what the box caused.
    void CloseBox(HWND Box) const {
        PostMessageA(Box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return !IsWindow(Box); });
    }

    // Turns a window-relative point into screen coordinates and then into the 0..65535 absolute
    // range, e.g. x = 500 on a 1024-pixel-wide screen gives 500 * 65535 / 1023 = 32030.
    void Click(POINT WindowPoint) const {
        RECT r;
        GetWindowRect(FWindow, &r);
        POINT p{r.left + WindowPoint.x, r.top + WindowPoint.y};
        INPUT in[3] = {};
        for (INPUT& i : in) {
            i.type = INPUT_MOUSE;
            i.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
            i.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
            i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        }
        // All three events move to the same point; |= keeps MOVE and ABSOLUTE, so the press and
        // release land where the pointer went.
        in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
        in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
        SendInput(3, in, sizeof in[0]);
    }
    // Waits until the launcher has handled what it was sent so far.
    bool Settle() const { return TLauncherProcess::Settle(FWindow); }
    bool RunsHidden() const { return TLauncherProcess::RunsHidden(FWindow); }
    bool RunsVisible() const { return TLauncherProcess::RunsVisible(FWindow); }
    // Waits until the launcher runs Threads threads: a waiter thread ends
    // right after it has posted the end of its program.
    bool ThreadsDropTo(ULONG Threads) const {
        // Polls until the count equals Threads exactly, for up to 20 s.
        return WaitFor([&] { return HandlesAndThreads().second == Threads; });
    }
    bool Visible() const { return IsWindowVisible(FWindow) != 0; }
    // Handle and thread counts of the launcher process, as the system reports them.
    std::pair<ULONG, ULONG> HandlesAndThreads() const {
        using Query = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
        // The function is looked up at run time from ntdll; when the 1 MiB buffer is too small the
        // call fails, and {0, 0} is returned, as it is when the process is not listed.
        auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
        std::vector<BYTE> buffer(1 << 20);
        ULONG size = 0;
        if (!query || query(SystemProcessInformation, buffer.data(),
                            static_cast<ULONG>(buffer.size()), &size) != 0)
            return {0, 0};
        // Entries are chained by NextEntryOffset, and the last entry has 0 there.
        for (size_t offset = 0;;) {
            auto* info = reinterpret_cast<SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
            if (reinterpret_cast<UINT_PTR>(info->UniqueProcessId) == ProcessId())
                return {info->HandleCount, info->NumberOfThreads};
            if (!info->NextEntryOffset)
                return {0, 0};
            offset += info->NextEntryOffset;
        }
    }
    HWND Window() const { return FWindow; }

private:
    HWND FWindow = nullptr;
};

// Install starts Setup and closes, the requirements link starts it and stays, and Exit only
// closes; Setup\Setup.exe as PATH1 is what makes these starts tracked.
const char* const Tracked = "[btnInstall]\r\nPATH=Setup\\Setup.exe\r\nCLOSE=1\r\n"
                            "[btnViewSystemRequirements]\r\nPATH=Setup\\Setup.exe\r\n"
                            "[btnExit]\r\nCLOSE=1\r\n"
                            "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n";

TEST(LaunchActions, RelativePathStartsTheFileBelowTheLaunchersFolder) {
    Medium m;
    m.Config("[btnViewSystemRequirements]\r\nPATH=Setup\\Setup.exe\r\n");
    Launcher app(m);
    app.Click(RequirementsLink);
    auto started = Launcher::WaitFor([&] { return m.Started().size(); });
    ASSERT_EQ(started, 1u);
    // The record's first line, up to its CRLF, must be the full path, so the relative PATH was
    // resolved against the launcher's folder.
    EXPECT_EQ(m.Started()[0].substr(0, m.Started()[0].find("\r\n")), m.Path() + "Setup\\Setup.exe");
    EXPECT_TRUE(app.Visible());
    m.ReleaseAll();
}

// Each target gets a fresh medium; the shell's box must appear, and no probe may have started at
// the root.
TEST(LaunchActions, TargetsTheShellCannotStartGetItsReportAndNothingIsTracked) {
    for (const char* path : {"Setup.exe /quiet", "C:\\windows\\notepad.exe", "HTTP://example.com/",
                             "https://example.com/"}) {
        Medium m;
        m.Config(std::string("[btnInstall]\r\nPATH=") + path +
                 "\r\nCLOSE=1\r\n[PackageForTheWeb]\r\nPATH1=" + path + "\r\n");
        Launcher app(m);
        app.Click(InstallButton);
        HWND box = Launcher::WaitFor([&] { return app.MessageBox(); });
        ASSERT_NE(box, nullptr) << path << ": no report from the shell";
        app.CloseBox(box);
        // Nothing was tracked, so CLOSE ends the launcher at once.
        EXPECT_TRUE(app.EndsWithin(20000)) << path;
        EXPECT_TRUE(m.Started("").empty()) << path;
    }
}

TEST(LaunchActions, WebAddressReachesTheShellUnchanged) {
    Medium m;
    // The test prefix's handler for http is the probe, which records its command line.
    std::string command = "\"" + m.Path() + "Probe.exe\" \"%1\"";
    TUniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    char previous[1024] = {};
    DWORD previousSize = sizeof previous;
    // On success previousSize holds the bytes read, terminator included, which the restore writes
    // back.
    bool hadPrevious = RegQueryValueExA(key.get(), nullptr, nullptr, nullptr,
                                        reinterpret_cast<BYTE*>(previous), &previousSize) == 0;
    // The size counts the terminating NUL of the REG_SZ value.
    RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
    // The prefix's own handler comes back whatever happens.
    TScopeExit undo([&] {
        // Destructors run in reverse order, so this restore runs after app has been destroyed and
        // while key is still open.
        if (hadPrevious)
            RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous),
                           previousSize);
        else
            RegDeleteValueA(key.get(), nullptr);
    });
    m.Config("[btnViewDocumentation]\r\nPATH=http://example.com/corvane/docs/\r\n");
    Launcher app(m);
    app.Click(DocumentationLink);
    auto started = Launcher::WaitFor([&] { return m.Started("").size(); });
    ASSERT_EQ(started, 1u);
    EXPECT_NE(m.Started("")[0].find("http://example.com/corvane/docs/"), std::string::npos)
        << m.Started("")[0];
    // The address must reach the probe as given, not joined onto the medium's folder.
    EXPECT_EQ(m.Started("")[0].find(m.Path() + "http"), std::string::npos);
    m.ReleaseAll();
}

TEST(LaunchActions, MissingSectionDoesNothingAndCloseWithoutPathCloses) {
    Medium m;
    m.Config("[btnExit]\r\nCLOSE=1\r\n");
    Launcher app(m);
    app.Click(InstallButton); // no section
    // Settle makes sure the click was handled before the check that no box appeared.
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
    // Descends to the deepest visible child under the point; MapWindowPoints carries the point
    // into each child's coordinates, and the loop stops when no child, or the window itself, is
    // found.
    for (HWND inner;
         (inner = ChildWindowFromPointEx(button, p, CWP_SKIPINVISIBLE)) && inner != button;) {
        MapWindowPoints(button, inner, &p, 1);
        button = inner;
    }
    // COM must be initialised on this thread before the accessibility call.
    CoInitialize(nullptr);
    IAccessible* exit = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(button, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&exit)),
              S_OK);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(exit->get_accName(self, &name), S_OK);
    EXPECT_STREQ(name, L"btnExit"); // no caption configured
    SysFreeString(name);
    // The default action presses the button, and the configured CLOSE then ends the launcher.
    EXPECT_EQ(exit->accDoDefaultAction(self), S_OK);
    exit->Release();
    CoUninitialize();
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, TrackedStartThenCloseHidesUntilTheProgramEnds) {
    Medium m;
    m.Config(Tracked);
    Launcher app(m);
    app.Click(InstallButton);
    ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size(); }), 1u);
    EXPECT_TRUE(app.RunsHidden());
    // The platform's close command only hides it while the program runs.
    PostMessageA(app.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.RunsHidden());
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
    // Baseline thread count; each tracked program should add one waiter thread.
    ULONG threads = app.HandlesAndThreads().second;
    app.Click(RequirementsLink);
    ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size() == 1; }), true);
    // After the first probe is released only one waiter is left, hence threads + 1; the launcher
    // must stay hidden until the second ends.
    app.Click(InstallButton); // starts the second and closes
    ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size() == 2; }), true);
    auto ids = m.StartedIds();
    m.ReleaseProbe(ids[0]);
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
    ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size(); }), 1u);
    m.ReleaseProbe(m.StartedIds()[0]);
    // The count back at the baseline shows the waiter has finished before the window is checked.
    ASSERT_TRUE(app.ThreadsDropTo(threads));
    EXPECT_TRUE(app.RunsVisible());
    app.Click(ExitButton); // nothing runs any more: ends at once
    EXPECT_TRUE(app.EndsWithin(20000));
}

TEST(LaunchActions, OnlyTheListBeforeTheFirstGapIsTrackedIgnoringCase) {
    Medium m;
    m.Config("[btnInstall]\r\nPATH=Setup\\Other.exe\r\nCLOSE=1\r\n"
             "[btnViewSystemRequirements]\r\nPATH=setup\\SETUP.EXE\r\nCLOSE=1\r\n"
             "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\nPATH3=Setup\\Other.exe\r\n");
    {
        Launcher app(m);
        // PATH2 is missing, so PATH3 lies past the first gap; the start stays untracked and CLOSE
        // ends the launcher at once.
        app.Click(InstallButton); // Other.exe is PATH3: not listed
        ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size(); }), 1u);
        EXPECT_TRUE(app.EndsWithin(20000)) << "an untracked start kept the launcher";
    }
    m.ReleaseAll();
    ASSERT_TRUE(m.ProbesEnd());
    // The release files left over from ReleaseAll are removed so they cannot release the probe
    // started next.
    DeleteFileA((m.Path() + "Setup\\release-all").c_str());
    DeleteFileA((m.Path() + "release-all").c_str());
    Launcher app(m);
    // The count includes the first run's record, because its start file stays in the folder.
    size_t before = m.Started().size();
    app.Click(RequirementsLink); // the listed path in other letter case
    ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size() == before + 1; }), true);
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
        ASSERT_EQ(Launcher::WaitFor([&] { return m.Started().size() == size_t(i + 1); }), true)
            << "start " << i;
    }
    auto during = app.HandlesAndThreads();
    app.Click(ExitButton);
    auto ids = m.StartedIds();
    // The fixed seed makes the shuffled release order the same in every run.
    std::mt19937 random(4711);
    std::shuffle(ids.begin(), ids.end(), random);
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        m.ReleaseProbe(ids[i]);
        // After every tenth release, e.g. i = 9 with ten released, the count must be during.second
        // - 10, and the launcher must still run.
        if (i % 10 == 9) {
            ASSERT_TRUE(app.ThreadsDropTo(during.second - ULONG(i + 1)));
            ASSERT_TRUE(app.Settle());
            EXPECT_FALSE(app.Ended()) << "ended after " << i + 1 << " of 50";
        }
    }
    // With 49 of 50 released, exactly one waiter thread is left above the count at start.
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
