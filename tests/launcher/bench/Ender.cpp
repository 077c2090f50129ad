// Ender: a program that ends by itself a fixed time after it starts. Started
// by the launcher as a tracked program, it lets EndTimer time the launcher's
// reaction to a program's end. It hands EndTimer its process id through the
// shared block and event EndTimer made.

#include <windows.h>

#include "tests/launcher/bench/EndBench.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HANDLE block = OpenFileMappingA(FILE_MAP_WRITE, FALSE, EndBenchBlockName);
    HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, EndBenchStartedName);
    if (block && started) {
        if (void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
            *static_cast<DWORD*>(view) = GetCurrentProcessId();
            UnmapViewOfFile(view);
            SetEvent(started);
        }
    }
    Sleep(EnderLifetimeMs);
    return 0;
}
