#pragma once
// What the end-to-end tests share: the real launcher copied into a medium
// folder of its own and started as a separate process, and its windows.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Handles.h"
#include "tests/common/TestSupport.h"

std::string WindowText(HWND Wnd);
std::string WindowClass(HWND Wnd);
// Wnd's client area as the screen shows it once painted (not all of one
// colour) and still; Client, when given, gets its screen rectangle. Raises
// when it never is, within 20 s.
std::vector<DWORD> StillClientPicture(HWND Wnd, RECT* Client = nullptr);

// Polls Condition every 20 ms until it holds or Ms have passed; answers its
// last value.
template <class F> auto WaitUntil(F Condition, int Ms = 20000) {
    for (int waited = 0;; waited += 20) {
        if (auto v = Condition(); v || waited >= Ms)
            return v;
        Sleep(20);
    }
}

// A temporary medium folder with a copy of the launcher the build made.
class TMedium : public TempFolder {
public:
    // BuiltExe: the launcher's path in the build, as a Unix path.
    explicit TMedium(const std::string& BuiltExe);
    // The launcher's copy in the folder.
    const std::string& Exe() const { return FExe; }

private:
    std::string FExe;
};

// A program started in its own folder; ended if it still runs when the
// object goes.
class TLauncherProcess {
public:
    // ShowCommand, when not negative, is the start-up show request it gets.
    explicit TLauncherProcess(const std::wstring& Exe, int ShowCommand = -1);
    // Exe in the system's code page.
    explicit TLauncherProcess(const std::string& Exe, int ShowCommand = -1);
    ~TLauncherProcess();
    TLauncherProcess(const TLauncherProcess&) = delete;
    TLauncherProcess& operator=(const TLauncherProcess&) = delete;

    DWORD ProcessId() const { return FProcessId; }
    bool Ended() const { return EndsWithin(0); }
    bool EndsWithin(int Ms) const;
    DWORD ExitCode() const;
    // Waits until the process has nothing left to do: shown, painted, and
    // waiting for input.
    bool WaitForIdle(int Ms = 20000) const;
    // Waits until the process has handled what was queued for Wnd before the
    // call: input sent to it, messages posted to it. False when Wnd does not
    // answer.
    bool Settle(HWND Wnd) const;
    // Whether the process keeps running with Wnd hidden. On a display without
    // a window manager Wine takes about 2 s to withdraw a window that is hidden
    // or destroyed, and a process that is ending neither answers nor has ended
    // meanwhile; so this looks past that delay: the process still runs, Wnd
    // still exists, is hidden, and answers.
    bool RunsHidden(HWND Wnd) const;
    // The same for a visible Wnd.
    bool RunsVisible(HWND Wnd) const;
    // The process's first top-level window of class Cls (of any class when
    // Cls is nullptr), only among the visible ones when VisibleOnly.
    HWND FindWindowOf(const char* Cls, bool VisibleOnly = false) const;

private:
    TUniqueHandle FProcess;
    DWORD FProcessId = 0;
};

// The launcher's buttons, at points inside them in window coordinates.
inline constexpr POINT InstallButton{176 + 96, 202 + 15};
inline constexpr POINT ExitButton{330 + 35, 279 + 11};
inline constexpr POINT RequirementsLink{14 + 30, 249 + 9};
inline constexpr POINT DocumentationLink{14 + 30, 266 + 9};

// A medium whose targets are probe programs (Setup\Setup.exe, Setup\Other.exe
// and Probe.exe): each records its start beside itself, with its path and
// command line, and runs until the test releases it.
class TProbeMedium : public TMedium {
public:
    // BuiltExe, BuiltProbe: the launcher's and the probe's paths in the build.
    TProbeMedium(const std::string& BuiltExe, const std::string& BuiltProbe);
    // Writes the English configuration file.
    void Config(const std::string& Text) const;

    // Probe records below Folder, one per started probe.
    std::vector<std::string> Started(const std::string& Folder = "Setup\\") const;
    std::vector<std::string> StartedIds(const std::string& Folder = "Setup\\") const;
    void ReleaseProbe(const std::string& Id, const std::string& Folder = "Setup\\") const;
    void ReleaseAll() const;
    // Waits until the probes started below Folder have ended.
    bool ProbesEnd(const std::string& Folder = "Setup\\") const;

private:
    // Names of the probes' start records below Folder.
    std::vector<std::string> StartedFiles(const std::string& Folder) const;
};

// The launcher's window, driven with real input. The constructor returns once
// the window is shown, in the foreground, and takes input.
class TLauncherWindow : public TLauncherProcess {
public:
    explicit TLauncherWindow(const std::wstring& Exe, int ShowCommand = -1);
    explicit TLauncherWindow(const std::string& Exe, int ShowCommand = -1);

    HWND Window() const { return FWindow; }
    bool Visible() const { return IsWindowVisible(FWindow) != 0; }
    // A left click at a point of the window.
    void Click(POINT WindowPoint) const;
    // The shell's or the launcher's message box, if one is open.
    HWND MessageBox() const { return FindWindowOf("#32770", true); }
    void CloseBox(HWND Box) const;
    bool Settle() const { return TLauncherProcess::Settle(FWindow); }
    bool RunsHidden() const { return TLauncherProcess::RunsHidden(FWindow); }
    bool RunsVisible() const { return TLauncherProcess::RunsVisible(FWindow); }
    // Handle and thread counts of the process, as the system reports them.
    std::pair<ULONG, ULONG> HandlesAndThreads() const;
    // Waits until the process runs Threads threads: a waiter thread ends
    // right after it has posted the end of its program.
    bool ThreadsDropTo(ULONG Threads) const;

private:
    HWND FWindow = nullptr;
};

// While it lives, the test prefix's handler for web addresses of Scheme is
// Program, given the address as its one argument.
class TWebAddressHandler {
public:
    explicit TWebAddressHandler(const std::string& Program, const std::string& Scheme = "http");
    ~TWebAddressHandler();
    TWebAddressHandler(const TWebAddressHandler&) = delete;
    TWebAddressHandler& operator=(const TWebAddressHandler&) = delete;

private:
    TUniqueRegKey FKey;
    bool FHadPrevious = false;
    std::string FPrevious;
};

// A desktop of Wine's explorer (/desktop=Name), which starts Program in Folder
// on it; ended with the object. The desktop named "shell" has Wine's shell on
// it, a task bar among it.
class TShellDesktop {
public:
    TShellDesktop(const char* Name, const std::string& Program, const std::string& Folder);
    ~TShellDesktop();
    TShellDesktop(const TShellDesktop&) = delete;
    TShellDesktop& operator=(const TShellDesktop&) = delete;

    // Runs Work on the desktop, where the test finds the desktop's windows as
    // its own (the test's thread has no window to keep it on its own).
    void Enter(const std::function<void()>& Work) const;
    // The windows the task bar's visible buttons stand for, once there are
    // Count of them (or after a wait, however many there are).
    std::vector<HWND> TaskBarWindows(size_t Count) const;

private:
    std::string FName;
    TUniqueHandle FExplorer;
};
