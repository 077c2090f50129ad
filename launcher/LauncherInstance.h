#pragma once
// One launcher per medium. Started twice from the same file (the system's
// start of the medium and a double-click, or an impatient second one), the
// second start finds the first and ends: it brings the first's window to the
// front when it shows one, and otherwise (still starting, or hidden while
// installers it tracks run) ends quietly. Launchers of two media run side by
// side. Finding out waits on nothing: one named object, made or opened.

#include <windows.h>

#include <string>

#include "core/Handles.h"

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
    // The first launcher's window comes to the front, restored if minimised,
    // when it is on show (its task-bar button, the window's owner's when it
    // has one, is visible); nothing else.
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
