// StartTimer <exe> [args]: starts a program and prints how many milliseconds
// pass until it shows a visible top-level window that has painted itself and
// all its child windows, then closes that program.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr double kShowTimeoutMs = 10000;
constexpr DWORD kCloseTimeoutMs = 5000;

// Quotes one argument so that the child's C run-time splits it back unchanged.
std::string Quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes count double only in front of a quotation mark.
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    return out + '"';
}

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindUnpainted(HWND window, LPARAM lParam) {
    if (!GetUpdateRect(window, nullptr, FALSE))
        return TRUE;
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
}

// Painted: nothing of the window or of its child windows waits for a paint.
bool Painted(HWND window) {
    bool unpainted = GetUpdateRect(window, nullptr, FALSE) != FALSE;
    if (!unpainted)
        EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A window without area (the application's own, behind its task-bar
    // button) shows nothing.
    RECT area;
    if (owner == search->processId && IsWindowVisible(window) && GetWindowRect(window, &area) &&
        !IsRectEmpty(&area) && Painted(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

double ElapsedMs(LARGE_INTEGER start, LARGE_INTEGER frequency) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: StartTimer <exe> [args...]\n");
        return 2;
    }
    std::string commandLine = Quote(argv[1]);
    for (int i = 2; i < argc; ++i)
        commandLine += ' ' + Quote(argv[i]);

    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "StartTimer: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);

    Search search{process.dwProcessId, nullptr};
    double elapsed = 0;
    for (;;) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        elapsed = ElapsedMs(start, frequency);
        if (search.found)
            break;
        DWORD exitCode = 0;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &exitCode);
            std::fprintf(stderr,
                         "StartTimer: %s ended (exit code %lu) without showing a painted window\n",
                         argv[1], exitCode);
            CloseHandle(process.hProcess);
            return 1;
        }
        if (elapsed > kShowTimeoutMs) {
            std::fprintf(stderr, "StartTimer: %s showed no painted window within %.0f ms\n",
                         argv[1], kShowTimeoutMs);
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            return 1;
        }
        Sleep(1);
    }
    std::printf("%.1f\n", elapsed);
    std::fflush(stdout);

    PostMessageA(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, kCloseTimeoutMs) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "StartTimer: %s did not close within %lu ms; terminated\n", argv[1],
                     kCloseTimeoutMs);
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, kCloseTimeoutMs);
    }
    CloseHandle(process.hProcess);
    return 0;
}
