// EndTimer <launcher>: starts the launcher, whose configuration beside it has
// its install button start Ender.exe as a tracked web package and close, clicks
// that button, and prints the milliseconds from the end of Ender.exe to the
// end of the launcher. Both ends are waited for on the process handles: the
// measurement itself never polls.

#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/launcher/bench/EndBench.h"

namespace {

constexpr DWORD Timeout = 20000;
// The install button's centre in the launcher window's client area.
constexpr POINT InstallButton{176 + 96, 202 + 15};

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Not the application's own window, which has no area.
    RECT area;
    if (owner == search->processId && IsWindowVisible(window) && GetWindowRect(window, &area) &&
        !IsRectEmpty(&area)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int Fail(const char* What, HANDLE Process) {
    std::fprintf(stderr, "EndTimer: %s\n", What);
    if (Process)
        TerminateProcess(Process, 1);
    return 1;
}

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: EndTimer <launcher exe>\n");
        return 2;
    }
    HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(DWORD), EndBenchBlockName);
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, EndBenchStartedName);
    if (!block || !started)
        return Fail("cannot make the shared block", nullptr);

    std::string exe = argv[1];
    std::string folder = exe.substr(0, exe.rfind('\\') + 1);
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION launcher{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &launcher))
        return Fail("cannot start the launcher", nullptr);

    // Getting ready is allowed to poll; the measurement below is not.
    Search search{launcher.dwProcessId, nullptr};
    for (DWORD waited = 0; !search.found && waited < Timeout; waited += 10) {
        Sleep(10);
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found)
        return Fail("the launcher showed no window", launcher.hProcess);
    HWND button = search.found;
    POINT p = InstallButton;
    for (HWND inner;
         (inner = ChildWindowFromPointEx(button, p, CWP_SKIPINVISIBLE)) && inner != button;) {
        MapWindowPoints(button, inner, &p, 1);
        button = inner;
    }
    LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(button, WM_LBUTTONUP, 0, at);

    if (WaitForSingleObject(started, Timeout) != WAIT_OBJECT_0)
        return Fail("the click started no tracked program", launcher.hProcess);
    auto* id = static_cast<DWORD*>(MapViewOfFile(block, FILE_MAP_READ, 0, 0, sizeof(DWORD)));
    HANDLE ender = id ? OpenProcess(SYNCHRONIZE, FALSE, *id) : nullptr;
    if (!ender)
        return Fail("cannot open the tracked program", launcher.hProcess);
    if (WaitForSingleObject(ender, EnderLifetimeMs + Timeout) != WAIT_OBJECT_0)
        return Fail("the tracked program did not end", launcher.hProcess);
    const double programEnd = Now();
    if (WaitForSingleObject(launcher.hProcess, Timeout) != WAIT_OBJECT_0)
        return Fail("the launcher did not end after its tracked program", launcher.hProcess);
    const double launcherEnd = Now();
    std::printf("%.1f\n", launcherEnd - programEnd);
    return 0;
}
