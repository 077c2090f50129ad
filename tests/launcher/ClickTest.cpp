// The administrator gate of the buttons, in process with the real window.
// Wine's token always belongs to an administrator, so the other answers come
// from a replaced platform table.

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>

#include "core/CodePage.h"
#include "core/Handles.h"
#include "launcher/MainFM.h"
#include "support/VESKNTSecurity.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestThread.h"

// Once armed with a size, the next allocation of that size fails, as when
// memory runs out.
std::atomic<size_t> FailingSize{0};

void* operator new(size_t Size) {
    if (size_t armed = Size; FailingSize.compare_exchange_strong(armed, 0))
        throw std::bad_alloc();
    if (void* p = HeapAlloc(GetProcessHeap(), 0, Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
    HeapFree(GetProcessHeap(), 0, P);
}
void operator delete(void* P, size_t) noexcept {
    HeapFree(GetProcessHeap(), 0, P);
}

namespace {

const wchar_t* const RussianRefusal = L"Устанавливать могут только администраторы.";

// A token whose group list holds no group at all.
BOOL WINAPI NoGroups(HANDLE Token, TOKEN_INFORMATION_CLASS Class, LPVOID Buffer, DWORD Length,
                     PDWORD Returned) {
    if (Class != TokenGroups)
        return RealSecurityApi().GetTokenInformation(Token, Class, Buffer, Length, Returned);
    *Returned = sizeof(TOKEN_GROUPS);
    if (Length < sizeof(TOKEN_GROUPS)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    static_cast<TOKEN_GROUPS*>(Buffer)->GroupCount = 0;
    return TRUE;
}

// A member whose elevation cannot be read.
BOOL WINAPI ElevationDenied(HANDLE Token, TOKEN_INFORMATION_CLASS Class, LPVOID Buffer,
                            DWORD Length, PDWORD Returned) {
    if (Class != TokenElevation)
        return RealSecurityApi().GetTokenInformation(Token, Class, Buffer, Length, Returned);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

struct BoxSeen {
    std::string title;
    std::wstring text;
};

BOOL CALLBACK CollectText(HWND Wnd, LPARAM Text) {
    wchar_t buffer[512];
    *reinterpret_cast<std::wstring*>(Text) +=
        std::wstring(buffer, GetWindowTextW(Wnd, buffer, 512));
    return TRUE;
}

BOOL CALLBACK FindBox(HWND Wnd, LPARAM Found) {
    char cls[16];
    GetClassNameA(Wnd, cls, sizeof cls);
    DWORD pid;
    GetWindowThreadProcessId(Wnd, &pid);
    if (pid == GetCurrentProcessId() && std::string(cls) == "#32770" && IsWindowVisible(Wnd)) {
        *reinterpret_cast<HWND*>(Found) = Wnd;
        return FALSE;
    }
    return TRUE;
}

// Answers the first message box the click opens, from another thread.
class BoxWatcher {
public:
    BoxWatcher()
        : FThread([this] {
              while (!FStop) {
                  HWND box = nullptr;
                  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
                  if (box) {
                      char title[256];
                      FSeen.title = std::string(title, GetWindowTextA(box, title, 256));
                      EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&FSeen.text));
                      PostMessageA(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~BoxWatcher() { FStop = true; }
    // Once the click has returned: what its box said, if it opened one.
    BoxSeen Seen() {
        FStop = true;
        FThread.WaitFor();
        return FSeen;
    }

private:
    BoxSeen FSeen;
    std::atomic<bool> FStop{false};
    TestThread FThread;
};

class AdministratorGate : public ::testing::Test {
protected:
    virtual const char* Config() const {
        return "[ADMIN_MSG]\r\nNOADMIN=Only administrators may install.\r\n"
               "[btnInstall]\r\nPATH=Setup\\Probe.exe\r\nADMIN=1\r\nCLOSE=1\r\n"
               "[btnViewSystemRequirements]\r\nPATH=Setup\\Probe.exe\r\n";
    }
    void SetUp() override {
        TfrmAutoRun::RegisterLayoutClasses();
        FConfigFolder = WriteConfigBesideProgram(Config());
        // For a Russian user, in Windows-1251 whatever the system's code page.
        WriteTextFile(FConfigFolder + "\\Autorun_ru.ini",
                      "[ADMIN_MSG]\r\nNOADMIN=" + ToAnsi(RussianRefusal, 1251) +
                          "\r\n[btnInstall]\r\nPATH=Setup\\Probe.exe\r\nADMIN=1\r\nCLOSE=1\r\n");
        FSetupFolder = TestProgramFolder() + "Setup";
        RemoveTree(FSetupFolder);
        CreateDirectoryA(FSetupFolder.c_str(), nullptr);
        CopyFileA(WindowsPath(PROBE_EXE).c_str(), (FSetupFolder + "\\Probe.exe").c_str(), FALSE);
        FApp = std::make_unique<TApplication>();
        FRecording.emplace(FailureRecorder(FFailures));
        FApp->CreateForm(frmAutoRun);
        frmAutoRun->Show();
    }
    void TearDown() override {
        FApp.reset();
        WriteTextFile(FSetupFolder + "\\release-all", "");
        for (DWORD pid : RunningProbes())
            if (TUniqueHandle probe{OpenProcess(SYNCHRONIZE, FALSE, pid)})
                WaitForSingleObject(probe.get(), 20000);
        RemoveTree(FSetupFolder);
        RemoveTree(FConfigFolder);
    }
    // The shell has made the process by the time the click returns.
    static std::vector<DWORD> RunningProbes() {
        std::vector<DWORD> pids;
        TUniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot.get(), &entry); more;
             more = Process32Next(snapshot.get(), &entry))
            if (lstrcmpiA(entry.szExeFile, "Probe.exe") == 0)
                pids.push_back(entry.th32ProcessID);
        return pids;
    }
    bool ProbeStarted() {
        WIN32_FIND_DATAA fd;
        return static_cast<bool>(
            TUniqueFind(FindFirstFileA((FSetupFolder + "\\probe-*.started").c_str(), &fd)));
    }
    // Enter on the focused button, through its window procedure.
    BoxSeen Press(TWinControl* Button) {
        BoxWatcher watcher;
        Button->SetFocus();
        SendMessageA(Button->Handle(), WM_KEYDOWN, VK_RETURN, 0);
        return watcher.Seen();
    }
    BoxSeen PressInstall() { return Press(frmAutoRun->btnInstall); }

    std::unique_ptr<TApplication> FApp;
    std::vector<std::string> FFailures;
    // Newer than the application's error box.
    std::optional<TExceptionHandlerScope> FRecording;
    std::string FConfigFolder;
    std::string FSetupFolder;
};

TEST_F(AdministratorGate, ANonAdministratorGetsTheRefusalAndTheLauncherStillCloses) {
    TSecurityApi api = RealSecurityApi();
    api.GetTokenInformation = NoGroups;
    TSecurityApiScope scope(&api);
    BoxSeen box = PressInstall();
    EXPECT_EQ(box.title, "Information");
    char language[16] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, sizeof language);
    const std::wstring refusal =
        std::string(language) == "ru" ? RussianRefusal : L"Only administrators may install.";
    EXPECT_NE(box.text.find(refusal), std::wstring::npos) << ToAnsi(box.text, CP_UTF8);
    EXPECT_TRUE(FFailures.empty());
    EXPECT_TRUE(FApp->Terminated()) << "CLOSE=1 is obeyed after a refusal";
    EXPECT_TRUE(RunningProbes().empty());
}

// Without ADMIN a section asks nobody to be an administrator.
TEST_F(AdministratorGate, ASectionWithoutAdminStartsForAnyUser) {
    TSecurityApi api = RealSecurityApi();
    api.GetTokenInformation = NoGroups;
    TSecurityApiScope scope(&api);
    BoxSeen box = Press(frmAutoRun->btnViewSystemRequirements);
    EXPECT_TRUE(box.title.empty()) << box.title;
    EXPECT_EQ(RunningProbes().size(), 1u);
    EXPECT_TRUE(FFailures.empty());
    EXPECT_FALSE(FApp->Terminated()) << "no CLOSE";
}

TEST_F(AdministratorGate, AnAdministratorGetsTheShellStart) {
    BoxSeen box = PressInstall(); // Wine's own token: a member, elevated
    EXPECT_TRUE(box.title.empty()) << box.title;
    EXPECT_EQ(RunningProbes().size(), 1u);
    bool started = false;
    for (int i = 0; i < 1000 && !started; ++i, Sleep(20))
        started = ProbeStarted();
    EXPECT_TRUE(started);
    EXPECT_TRUE(FFailures.empty());
    EXPECT_TRUE(FApp->Terminated());
}

class TrackedStart : public AdministratorGate {
protected:
    const char* Config() const override {
        return "[btnInstall]\r\nPATH=Setup\\Probe.exe\r\nCLOSE=1\r\n"
               "[PackageForTheWeb]\r\nPATH1=Setup\\Probe.exe\r\n";
    }
};

// No memory left to keep the waiter of a tracked program: the click fails
// as one whose program cannot be tracked, with the error box and the
// launcher left open, and waits for nothing; the program runs on.
TEST_F(TrackedStart, AWaiterThatCannotBeKeptHoldsNothingUp) {
    HANDLE clicked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A launcher that waits for the program would hang: it is released in 5 s.
    auto release = std::make_unique<TestThread>([&] {
        if (WaitForSingleObject(clicked, 5000) == WAIT_TIMEOUT)
            WriteTextFile(FSetupFolder + "\\release-all", "");
    });
    frmAutoRun->btnInstall->SetFocus();
    const DWORD start = GetTickCount();
    // The waiters' list of the window is empty: the first waiter's place is
    // the first allocation of this size.
    FailingSize = sizeof(std::unique_ptr<TProcessWaiter>);
    SendMessageA(frmAutoRun->btnInstall->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    FailingSize = 0;
    const DWORD took = GetTickCount() - start;
    SetEvent(clicked);
    release.reset();
    CloseHandle(clicked);
    EXPECT_LT(took, 4000u) << "the click waited for the program";
    EXPECT_EQ(FFailures, std::vector<std::string>{std::bad_alloc().what()});
    EXPECT_EQ(frmAutoRun->RunningPackages(), 0);
    EXPECT_FALSE(FApp->Terminated()) << "CLOSE must be skipped after a failure";
    EXPECT_EQ(RunningProbes().size(), 1u);
}

TEST_F(AdministratorGate, AFailedElevationCheckLeavesTheClickAndTheLauncherOpen) {
    TSecurityApi api = RealSecurityApi();
    api.GetTokenInformation = ElevationDenied;
    TSecurityApiScope scope(&api);
    BoxSeen box = PressInstall();
    EXPECT_TRUE(box.title.empty()) << box.title;
    ASSERT_EQ(FFailures.size(), 1u);
    EXPECT_EQ(FFailures[0], "Could not determine size of Elevation Token");
    EXPECT_FALSE(FApp->Terminated()) << "CLOSE must be skipped after a failure";
    EXPECT_TRUE(frmAutoRun->Visible());
    EXPECT_TRUE(RunningProbes().empty());
}

} // namespace
