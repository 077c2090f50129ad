#include "tests/common/LauncherProcess.h"

#include <cstring>
#include <stdexcept>

std::string WindowText(HWND Wnd) {
    char text[512];
    return std::string(text, GetWindowTextA(Wnd, text, sizeof text));
}

std::string WindowClass(HWND Wnd) {
    char name[128];
    return std::string(name, GetClassNameA(Wnd, name, sizeof name));
}

TMedium::TMedium(const std::string& BuiltExe) : FExe(Path() + "AutoRun.exe") {
    if (!CopyFileA(WindowsPath(BuiltExe).c_str(), FExe.c_str(), FALSE))
        throw std::runtime_error("cannot copy the launcher");
}

TLauncherProcess::TLauncherProcess(const std::string& Exe, int ShowCommand) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (ShowCommand >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(ShowCommand);
    }
    std::string cmd = "\"" + Exe + "\"";
    std::string folder = Exe.substr(0, Exe.rfind('\\') + 1);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(Exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &process))
        throw std::runtime_error("cannot start " + Exe);
    TUniqueHandle thread(process.hThread);
    FProcess.reset(process.hProcess);
    FProcessId = process.dwProcessId;
}

TLauncherProcess::~TLauncherProcess() {
    if (!Ended())
        TerminateProcess(FProcess.get(), 1);
}

bool TLauncherProcess::EndsWithin(int Ms) const {
    return WaitForSingleObject(FProcess.get(), Ms) == WAIT_OBJECT_0;
}

bool TLauncherProcess::WaitForIdle(int Ms) const {
    return WaitForInputIdle(FProcess.get(), static_cast<DWORD>(Ms)) == 0;
}

bool TLauncherProcess::Settle(HWND Wnd) const {
    // A thread handles sent messages before it takes the next posted or input
    // message, so each answer means at least one more of those was handled:
    // a click's move, press and release, and what the system adds to them.
    for (int i = 0; i < 8; ++i)
        if (!Answers(Wnd))
            return false;
    return true;
}

namespace {
constexpr int WithdrawalMs = 2000;
}

bool TLauncherProcess::RunsHidden(HWND Wnd) const {
    return !EndsWithin(WithdrawalMs + 1000) && IsWindow(Wnd) && !IsWindowVisible(Wnd) &&
           Answers(Wnd);
}

bool TLauncherProcess::RunsVisible(HWND Wnd) const {
    return !EndsWithin(WithdrawalMs + 1000) && IsWindowVisible(Wnd) && Answers(Wnd);
}

DWORD TLauncherProcess::ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(FProcess.get(), &code);
    return code;
}

namespace {
struct TWindowSearch {
    DWORD Pid;
    const char* Cls;
    bool VisibleOnly;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND Wnd, LPARAM Param) {
    auto* s = reinterpret_cast<TWindowSearch*>(Param);
    DWORD pid;
    GetWindowThreadProcessId(Wnd, &pid);
    if (pid != s->Pid || (s->VisibleOnly && !IsWindowVisible(Wnd)) ||
        (s->Cls && WindowClass(Wnd) != s->Cls))
        return TRUE;
    s->Found = Wnd;
    return FALSE;
}
} // namespace

HWND TLauncherProcess::FindWindowOf(const char* Cls, bool VisibleOnly) const {
    TWindowSearch s{FProcessId, Cls, VisibleOnly, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
    return s.Found;
}
