#pragma once
// One launcher per medium. Started twice from the same file (the system's
// start of the medium and a double-click, or an impatient second one), the
// second start finds the first and ends: it brings the first's window to the
// front, and a first that waits hidden for the installers it tracks shows its
// window again (a first still starting shows it anyway). Launchers of two
// media run side by side. Finding out waits on nothing: one named object,
// made or opened.

#include <windows.h>

#include <string>

#include "core/Handles.h"

// Posted by a later start to the first's window while that one is hidden:
// it shows itself again.
constexpr UINT WM_SHOWAGAIN = WM_USER + 2;

class TLauncherInstance {
public:
    // Registers the launcher of ExePath, or finds the one that did so first.
    // The same path in other letter case is the same launcher.
    explicit TLauncherInstance(const std::wstring& ExePath);
    TLauncherInstance(const TLauncherInstance&) = delete;
    TLauncherInstance& operator=(const TLauncherInstance&) = delete;

    // No launcher of the path ran when this one started (or none could be
    // found out, which lets this one run).
    bool First() const { return FFirst; }
    // The first launcher's window comes to the front, restored if minimised;
    // hidden (its task-bar button, the window's owner's when it has one, is
    // not on show), it is asked to show itself.
    void ActivateFirst() const;
    // The first's window, once it exists: later starts bring it forward.
    void Publish(HWND Window);
    // The window has closed for good: a later start runs as a first again,
    // also while this process is still ending.
    void Withdraw();

private:
    TUniqueHandle FMapping;
    bool FFirst;
    TUniqueView FView;
};
