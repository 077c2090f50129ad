#include "launcher/ProcessWaiter.h"

#include <utility>

TProcessWaiter::TProcessWaiter(TUniqueHandle ProcessHandle, HWND WindowHandle)
    : FProcessHandle(std::move(ProcessHandle)), FWindowHandle(WindowHandle) {
    Start();
}

void TProcessWaiter::Execute() {
    // A wait that fails (no handle) ends at once and counts as an end.
    WaitForSingleObject(ProcessHandle(), INFINITE);
    PostMessageA(FWindowHandle, WM_PROCESSENDED, 0, reinterpret_cast<LPARAM>(ProcessHandle()));
}
