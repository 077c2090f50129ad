#pragma once
// What the end-to-end tests share: the real launcher copied into a medium
// folder of its own and started as a separate process, and its windows.

#include <windows.h>

#include <string>

#include "core/Handles.h"
#include "tests/common/TestSupport.h"

std::string WindowText(HWND Wnd);
std::string WindowClass(HWND Wnd);

// Polls Condition every 20 ms until it holds or Ms have passed; answers its
// last value.
template <class F> auto WaitUntil(F Condition, int Ms) {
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
