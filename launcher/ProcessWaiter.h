#pragma once
// Waits on its own thread for a started program to end, then tells the
// launcher's window with one posted message.

#include <windows.h>

#include "framework/Classes.h"

// The end message: wParam 0, lParam the process handle waited for.
constexpr UINT WM_PROCESSENDED = WM_USER + 1;

class TProcessWaiter : public TThread {
public:
    // Starts waiting at once.
    TProcessWaiter(HANDLE ProcessHandle, HWND WindowHandle);
    ~TProcessWaiter() override { WaitFor(); }

    HANDLE ProcessHandle() const { return FProcessHandle; }

protected:
    void Execute() override;

private:
    const HANDLE FProcessHandle;
    const HWND FWindowHandle;
};
