/*
 * Starts the copied launcher as a real process and drives it from outside: TMedium copies the
 * built program into a temporary folder, TLauncherProcess starts it with its folder as working
 * directory and owns the process handle, and TLauncherWindow waits for its form, then sends real
 * mouse input and watches handle and thread counts. TProbeMedium installs probe copies as the
 * launcher's targets and reads the start records they leave beside themselves, named by process
 * id. TWebAddressHandler and TShellDesktop change the Wine prefix (a scheme's open command, an
 * explorer desktop) for as long as they live and undo it when they go.
 */
#include "tests/common/LauncherProcess.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/CodePage.h"
#include "core/RuntimeTable.h"
#include "core/ScopeExit.h"

std::string WindowText(HWND Wnd) {
    // The length excludes the terminator, so one more character is allocated; the resize then
    // keeps only what GetWindowTextA copied, which is empty when it copies nothing.
    std::string text(GetWindowTextLengthA(Wnd) + 1, '\0');
    text.resize(GetWindowTextA(Wnd, text.data(), static_cast<int>(text.size())));
    return text;
}

std::string WindowClass(HWND Wnd) {
    char name[128];
    // GetClassNameA answers the number of characters copied, 0 on failure, so a failed call gives
    // an empty string.
    return std::string(name, GetClassNameA(Wnd, name, sizeof name));
}

std::vector<DWORD> StillClientPicture(HWND Wnd, RECT* Client) {
    RECT r;
    GetClientRect(Wnd, &r);
    // A RECT is two POINTs in a row, so this turns both corners from client to screen coordinates.
    MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (Client)
        *Client = r;
    std::vector<DWORD> last, now;
    // Sleep runs in the increment, after each capture that does not settle, so 200 rounds of 100
    // ms make the 20 s limit.
    for (int i = 0; i < 200; ++i, Sleep(100)) {
        last = std::move(now);
        now = CaptureScreen(r);
        // On the first round last is empty, so it takes at least two equal captures in a row; a
        // capture of one colour throughout is refused, as is an empty one, because any_of finds no
        // differing pixel.
        if (now == last &&
            std::any_of(now.begin(), now.end(), [&](DWORD p) { return p != now[0]; }))
            return now;
    }
    throw std::runtime_error("the window is never painted and still");
}

TMedium::TMedium(const std::string& BuiltExe) : FExe(Path() + "AutoRun.exe") {
    // FALSE lets the copy overwrite an earlier one of the same name.
    if (!CopyFileA(WindowsPath(BuiltExe).c_str(), FExe.c_str(), FALSE))
        throw std::runtime_error("cannot copy the launcher");
}

TLauncherProcess::TLauncherProcess(const std::string& Exe, int ShowCommand)
    : TLauncherProcess(ToWide(Exe), ShowCommand) {}

TLauncherProcess::TLauncherProcess(const std::wstring& Exe, int ShowCommand) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (ShowCommand >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(ShowCommand);
    }
    // The quoted path is the new process's first argument; cmd is a writable copy because
    // CreateProcessW may change the command-line buffer it is given.
    std::wstring cmd = L"\"" + Exe + L"\"";
    // Everything up to and including the last backslash, so the working folder ends in a
    // backslash.
    std::wstring folder = Exe.substr(0, Exe.rfind(L'\\') + 1);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(Exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &process))
        throw std::runtime_error("cannot start " + ToAnsi(Exe, CP_UTF8));
    // Only the process handle is kept; wrapping the thread handle closes it when the constructor
    // returns.
    TUniqueHandle thread(process.hThread);
    FProcess.reset(process.hProcess);
    FProcessId = process.dwProcessId;
}

TLauncherProcess::~TLauncherProcess() {
    // A process that has already ended is left alone; one still running is ended with exit code 1.
    if (!Ended())
        TerminateProcess(FProcess.get(), 1);
}

bool TLauncherProcess::EndsWithin(int Ms) const {
    return WaitForSingleObject(FProcess.get(), Ms) == WAIT_OBJECT_0;
}

bool TLauncherProcess::WaitForIdle(int Ms) const {
    // WaitForInputIdle answers 0 once the process waits for input; a timeout or failure answers
    // something else and gives false.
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
    // The wait comes first: WithdrawalMs plus a 1 s margin, 3 s in all, must pass without the
    // process ending before the window checks mean anything.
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

// EnumWindows goes on while this answers TRUE; FALSE stops it at the first window of the process
// that passes the class and visibility tests.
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

namespace {
std::string ReadRecord(const std::string& Path) {
    // Sharing read and delete lets the probe keep or remove its record while the test reads it.
    TUniqueFile f(CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f)
        return "";
    char buffer[4096];
    DWORD n = 0;
    // One read of at most 4096 bytes; a file that cannot be opened gives an empty record.
    ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr);
    return std::string(buffer, n);
}
} // namespace

TProbeMedium::TProbeMedium(const std::string& BuiltExe, const std::string& BuiltProbe)
    : TMedium(BuiltExe) {
    MakeFolder("Setup");
    // The same probe program is copied under all three target names.
    for (const char* name : {"Setup\\Setup.exe", "Setup\\Other.exe", "Probe.exe"})
        if (!CopyFileA(WindowsPath(BuiltProbe).c_str(), (Path() + name).c_str(), FALSE))
            throw std::runtime_error("cannot copy the probe");
}

void TProbeMedium::Config(const std::string& Text) const {
    Write("Autorun\\Autorun_en.ini", Text);
}

std::vector<std::string> TProbeMedium::Started(const std::string& Folder) const {
    std::vector<std::string> records;
    for (const std::string& name : StartedFiles(Folder))
        records.push_back(ReadRecord(Path() + Folder + name));
    return records;
}

std::vector<std::string> TProbeMedium::StartedIds(const std::string& Folder) const {
    std::vector<std::string> ids;
    for (const std::string& name : StartedFiles(Folder))
        ids.push_back(name.substr(6, name.find('.') - 6));
    return ids;
}

void TProbeMedium::ReleaseProbe(const std::string& Id, const std::string& Folder) const {
    Write(Folder + "probe-" + Id + ".release", "");
}

void TProbeMedium::ReleaseAll() const {
    for (const char* folder : {"", "Setup\\"})
        Write(std::string(folder) + "release-all", "");
}

bool TProbeMedium::ProbesEnd(const std::string& Folder) const {
    for (const std::string& id : StartedIds(Folder)) {
        // A probe that can no longer be opened counts as ended; each open one gets up to 20 s to
        // end.
        TUniqueHandle probe(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(id)));
        if (probe && WaitForSingleObject(probe.get(), 20000) != WAIT_OBJECT_0)
            return false; // not gone yet
    }
    return true;
}

std::vector<std::string> TProbeMedium::StartedFiles(const std::string& Folder) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // An invalid search handle tests false, so a folder without records gives an empty list; the
    // names come in the order the search returns them.
    if (TUniqueFind h{FindFirstFileA((Path() + Folder + "probe-*.started").c_str(), &fd)})
        do
            names.push_back(fd.cFileName);
        while (FindNextFileA(h.get(), &fd));
    return names;
}

TLauncherWindow::TLauncherWindow(const std::string& Exe, int ShowCommand)
    : TLauncherWindow(ToWide(Exe), ShowCommand) {}

TLauncherWindow::TLauncherWindow(const std::wstring& Exe, int ShowCommand)
    : TLauncherProcess(Exe, ShowCommand) {
    FWindow = WaitUntil([&] {
        HWND w = FindWindowOf("TfrmAutoRun");
        // The form must be found, visible and in the foreground; WaitUntil gives nullptr when 20 s
        // pass without that.
        return w && IsWindowVisible(w) && GetForegroundWindow() == w ? w : nullptr;
    });
    if (!FWindow || !TLauncherProcess::Settle(FWindow))
        throw std::runtime_error("the launcher shows no window");
}

void TLauncherWindow::Click(POINT WindowPoint) const {
    RECT r;
    GetWindowRect(FWindow, &r);
    // The point is relative to the window's outer rectangle, borders and caption included, not to
    // its client area.
    POINT p{r.left + WindowPoint.x, r.top + WindowPoint.y};
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        // Absolute input uses 0 to 65535 over the screen: on a 1024-pixel-wide screen x 1023
        // becomes 1023 * 65535 / 1023 = 65535.
        i.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
        i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    // All three events carry the move, so the press and the release both happen at p.
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof in[0]);
}

void TLauncherWindow::CloseBox(HWND Box) const {
    // Posting IDOK acts as a press of the box's OK button; the wait that follows ends once the box
    // is destroyed or 20 s have passed.
    PostMessageA(Box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(Box); });
}

std::pair<ULONG, ULONG> TLauncherWindow::HandlesAndThreads() const {
    const struct {
        // NtQuerySystemInformation is looked up in ntdll at run time; a missing entry gives a null
        // function and the answer {0, 0}.
        HMODULE Module = GetModuleHandleA("ntdll.dll");
        RUNTIME_ENTRY(Module, NtQuerySystemInformation);
    } ntdll;
    const auto query = ntdll.NtQuerySystemInformation;
    // One fixed 1 MiB buffer; any nonzero status, a too-small buffer among them, answers {0, 0}.
    std::vector<BYTE> buffer(1 << 20);
    ULONG size = 0;
    if (!query || query(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                        &size) != 0)
        return {0, 0};
    // The entries form a chain: each NextEntryOffset leads to the next from the current one, and 0
    // marks the last, so a process not in the list answers {0, 0}.
    for (size_t offset = 0;;) {
        auto* info = reinterpret_cast<SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
        if (reinterpret_cast<UINT_PTR>(info->UniqueProcessId) == ProcessId())
            return {info->HandleCount, info->NumberOfThreads};
        if (!info->NextEntryOffset)
            return {0, 0};
        offset += info->NextEntryOffset;
    }
}

bool TLauncherWindow::ThreadsDropTo(ULONG Threads) const {
    // A failed query reports 0 threads, so it can only satisfy a wait for 0.
    return WaitUntil([&] { return HandlesAndThreads().second == Threads; });
}

TWebAddressHandler::TWebAddressHandler(const std::string& Program, const std::string& Scheme) {
    // Opens the scheme's open command key, creating it when missing, in the prefix's classes root.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, (Scheme + "\\shell\\open\\command").c_str(), 0, nullptr,
                        0, KEY_ALL_ACCESS, nullptr, FKey.put(), nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the " + Scheme + " handler's key");
    char previous[1024];
    DWORD size = sizeof previous;
    // A null value name reads the key's default value; size comes back as the stored byte count,
    // terminator included, so the restore writes back the same bytes.
    FHadPrevious = RegQueryValueExA(FKey.get(), nullptr, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(previous), &size) == ERROR_SUCCESS;
    if (FHadPrevious)
        FPrevious.assign(previous, size);
    const std::string command = "\"" + Program + "\" \"%1\"";
    // The size counts the terminating zero, as REG_SZ data includes it.
    RegSetValueExA(FKey.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
}

TWebAddressHandler::~TWebAddressHandler() {
    if (FHadPrevious)
        RegSetValueExA(FKey.get(), nullptr, 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(FPrevious.data()),
                       static_cast<DWORD>(FPrevious.size()));
    else
        RegDeleteValueA(FKey.get(), nullptr);
}

TShellDesktop::TShellDesktop(const char* Name, const std::string& Program,
                             const std::string& Folder)
    : FName(Name) {
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The command is "<windows>\explorer.exe" /desktop=Name,1024x768 "Program", which gives the
    // desktop a 1024 by 768 size.
    std::string command = std::string("\"") + windows + "\\explorer.exe\" /desktop=" + Name +
                          ",1024x768 \"" + Program + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Folder.c_str(), &si, &pi))
        throw std::runtime_error("cannot start the desktop " + FName);
    // Only the explorer process handle is kept, for the destructor to end it.
    CloseHandle(pi.hThread);
    FExplorer.reset(pi.hProcess);
}

TShellDesktop::~TShellDesktop() {
    TerminateProcess(FExplorer.get(), 0);
}

void TShellDesktop::Enter(const std::function<void()>& Work) const {
    // Explorer creates the desktop after it starts, so opening is retried until it works or 20 s
    // pass.
    HDESK desktop = WaitUntil([&] { return OpenDesktopA(FName.c_str(), 0, FALSE, GENERIC_ALL); });
    if (!desktop)
        throw std::runtime_error("no desktop " + FName);
    const HDESK own = GetThreadDesktop(GetCurrentThreadId());
    // Runs on every way out, also when SetThreadDesktop fails or Work throws: the thread goes back
    // to its own desktop and the handle is closed.
    TScopeExit back([&] {
        SetThreadDesktop(own);
        CloseDesktop(desktop);
    });
    if (!SetThreadDesktop(desktop))
        throw std::runtime_error("cannot move to the desktop " + FName);
    Work();
}

namespace {
// A task-bar button stands for the window its control identifier names, and
// shows that window's text.
BOOL CALLBACK CollectButton(HWND Button, LPARAM Windows) {
    // Buttons whose window no longer exists, or that are hidden, are skipped.
    HWND shown = reinterpret_cast<HWND>(static_cast<UINT_PTR>(GetDlgCtrlID(Button)));
    if (IsWindowVisible(Button) && IsWindow(shown))
        reinterpret_cast<std::vector<HWND>*>(Windows)->push_back(shown);
    return TRUE;
}
} // namespace

std::vector<HWND> TShellDesktop::TaskBarWindows(size_t Count) const {
    HWND taskBar = WaitUntil([] { return FindWindowA("Shell_TrayWnd", nullptr); });
    std::vector<HWND> windows;
    // The list is rebuilt on each poll, so after a timeout it holds the last enumeration, whatever
    // its size; without a task bar it stays empty.
    WaitUntil([&] {
        windows.clear();
        if (taskBar)
            EnumChildWindows(taskBar, CollectButton, reinterpret_cast<LPARAM>(&windows));
        return windows.size() == Count;
    });
    return windows;
}
