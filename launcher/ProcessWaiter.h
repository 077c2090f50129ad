#pragma once
// Waits on its own thread for a started program to end, then tells the
// launcher's window with one posted message.

#include <windows.h>

#include "framework/Classes.h"

// The end message: wParam 0, lParam the process handle waited for.
constexpr UINT WM_PROCESSENDED = WM_USER + 1;

class TProcessWaiter : public TThread {
public:
    // Starts waiting at once; the process handle is closed with the waiter.
    TProcessWaiter(TUniqueHandle ProcessHandle, HWND WindowHandle);
    ~TProcessWaiter() override { Join(); }

    HANDLE ProcessHandle() const { return FProcessHandle.get(); }

protected:
    void Execute() override;

private:
    const TUniqueHandle FProcessHandle;
    const HWND FWindowHandle;
};
