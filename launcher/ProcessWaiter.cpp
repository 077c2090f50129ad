#include "launcher/ProcessWaiter.h"

TProcessWaiter::TProcessWaiter(HANDLE ProcessHandle, HWND WindowHandle)
    : FProcessHandle(ProcessHandle), FWindowHandle(WindowHandle) {
    Start();
}

void TProcessWaiter::Execute() {
    // A wait that fails (no handle) ends at once and counts as an end.
    WaitForSingleObject(FProcessHandle, INFINITE);
    PostMessageA(FWindowHandle, WM_PROCESSENDED, 0, reinterpret_cast<LPARAM>(FProcessHandle));
}
