// The administrator gate of the buttons, in process with the real window.
// Wine's token always belongs to an administrator, so the other answers come
// from a replaced platform table.

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>

#include "core/Handles.h"
#include "core/Platform.h"
#include "launcher/MainFM.h"
#include "support/VESKNTSecurity.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestThread.h"

namespace {

// The refusal text for a Russian user. SetUp writes it into Autorun_ru.ini in code page 1251, and
// the first test expects it in the box when the user's language abbreviation is "ru".
const wchar_t* const RussianRefusal = L"Устанавливать могут только администраторы.";

// A token whose group list holds no group at all.
BOOL WINAPI NoGroups(HANDLE Token, TOKEN_INFORMATION_CLASS Class, LPVOID Buffer, DWORD Length,
                     PDWORD Returned) {
    // Only the group query is replaced. Every other class goes to the real table, so the rest of
    // the check still sees Wine's own token.
    if (Class != TokenGroups)
        return RealSecurityApi().GetTokenInformation(Token, Class, Buffer, Length, Returned);
    *Returned = sizeof(TOKEN_GROUPS);
    // As the platform's call does, the needed size goes out through Returned before the size
    // check. A caller that probes with a short buffer therefore learns to allocate one
    // TOKEN_GROUPS and calls again.
    if (Length < sizeof(TOKEN_GROUPS)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // With GroupCount 0 no group can match, so the token counts as belonging to no group at all.
    static_cast<TOKEN_GROUPS*>(Buffer)->GroupCount = 0;
    return TRUE;
}

// A member whose elevation cannot be read.
BOOL WINAPI ElevationDenied(HANDLE Token, TOKEN_INFORMATION_CLASS Class, LPVOID Buffer,
                            DWORD Length, PDWORD Returned) {
    // Only the elevation query fails. The third test expects this failure to reach the failure
    // recorder as exactly one message.
    if (Class != TokenElevation)
        return RealSecurityApi().GetTokenInformation(Token, Class, Buffer, Length, Returned);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// What the watcher read from the box: its caption, and the texts of all its child windows joined
// together.
struct BoxSeen {
    std::string title;
    std::wstring text;
};

// Callback for EnumChildWindows. It appends the child's text (at most 511 characters, the count
// GetWindowTextW returns) to the std::wstring passed in Text. Returning TRUE lets the enumeration
// visit every child.
BOOL CALLBACK CollectText(HWND Wnd, LPARAM Text) {
    wchar_t buffer[512];
    *reinterpret_cast<std::wstring*>(Text) +=
        std::wstring(buffer, GetWindowTextW(Wnd, buffer, 512));
    return TRUE;
}

// Callback for EnumWindows. At the first visible window of this process with the dialog class
// "#32770", the class message boxes use, it stores the handle through Found and returns FALSE to
// stop enumerating.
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
    // Polling starts at construction, before the click is sent. The click's message box runs a
    // modal loop, so SendMessageA in PressInstall cannot return until this thread closes the box.
    BoxWatcher()
        : FThread([this] {
              // Polls every 20 ms. If no box ever appears, the loop ends only when Seen or the
              // destructor sets FStop.
              while (!FStop) {
                  HWND box = nullptr;
                  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
                  if (box) {
                      char title[256];
                      FSeen.title = std::string(title, GetWindowTextA(box, title, 256));
                      EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&FSeen.text));
                      // Posting IDOK closes the box as pressing OK would. That ends its modal loop
                      // and lets the click return.
                      PostMessageA(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    // The body sets FStop first. Members are then destroyed in reverse order, so FThread joins
    // before FStop and FSeen are destroyed.
    ~BoxWatcher() { FStop = true; }
    // Once the click has returned: what its box said, if it opened one.
    BoxSeen Seen() {
        // Stop is requested before waiting. Without a box the thread would poll forever, and FSeen
        // is read only once the thread's writes are finished.
        FStop = true;
        FThread.WaitFor();
        return FSeen;
    }

private:
    BoxSeen FSeen;
    std::atomic<bool> FStop{false};
    // Declared last so it is constructed after FSeen and FStop, which the lambda uses as soon as
    // it runs.
    TestThread FThread;
};

class AdministratorGate : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLayoutClasses();
        // The install button runs Setup\Probe.exe, demands an administrator (ADMIN=1) and closes
        // the launcher afterwards (CLOSE=1). Both language files carry these same actions, so only
        // the refusal text differs between them.
        const std::string actions =
            "[btnInstall]\r\nPATH=Setup\\Probe.exe\r\nADMIN=1\r\nCLOSE=1\r\n";
        FConfigFolder = WriteConfigBesideProgram(
            "[ADMIN_MSG]\r\nNOADMIN=Only administrators may install.\r\n" + actions);
        // For a Russian user, in Windows-1251 whatever the system's code page.
        WriteTextFile(FConfigFolder + "\\Autorun_ru.ini",
                      "[ADMIN_MSG]\r\nNOADMIN=" + ToAnsi(RussianRefusal, 1251) + "\r\n" + actions);
        // A fresh Setup folder beside the test program holds a copy of the probe, where
        // PATH=Setup\Probe.exe leads. Removing the folder first clears marker files left by an
        // earlier run.
        FSetupFolder = TestProgramFolder() + "Setup";
        RemoveTree(FSetupFolder);
        CreateDirectoryA(FSetupFolder.c_str(), nullptr);
        CopyFileA(WindowsPath(PROBE_EXE).c_str(), (FSetupFolder + "\\Probe.exe").c_str(), FALSE);
        FApp = std::make_unique<TApplication>();
        // Recording starts before the form is created, so failures from creation onward land in
        // FFailures, which every test inspects.
        RecordFailures(FFailures);
        FApp->CreateForm(frmAutoRun);
        frmAutoRun->Show();
    }
    // The application goes first, then release-all is written into the Setup folder. Each
    // Probe.exe still running gets up to 20 s to end before the folder is removed, because a
    // running process keeps its executable in use.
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
        // The snapshot lists every process on the system. Names are compared without regard to
        // case, so any Probe.exe counts, not only ones this launcher started.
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
        // TUniqueFind closes the search handle; it is true exactly when FindFirstFileA found a
        // probe-*.started file.
        return static_cast<bool>(
            TUniqueFind(FindFirstFileA((FSetupFolder + "\\probe-*.started").c_str(), &fd)));
    }
    // Enter on the focused install button, through its window procedure.
    BoxSeen PressInstall() {
        // The watcher must exist before the key is sent, since SendMessageA returns only after any
        // box it opens has been closed.
        BoxWatcher watcher;
        frmAutoRun->btnInstall->SetFocus();
        SendMessageA(frmAutoRun->btnInstall->Handle(), WM_KEYDOWN, VK_RETURN, 0);
        return watcher.Seen();
    }

    std::unique_ptr<TApplication> FApp;
    std::vector<std::string> FFailures;
    std::string FConfigFolder;
    std::string FSetupFolder;
};

TEST_F(AdministratorGate, ANonAdministratorGetsTheRefusalAndTheLauncherStillCloses) {
    // Starting from the real table and replacing one entry keeps every other security call real
    // while the scope lasts.
    TSecurityApi api = RealSecurityApi();
    api.GetTokenInformation = NoGroups;
    TSecurityApiScope scope(api);
    BoxSeen box = PressInstall();
    EXPECT_EQ(box.title, "Information");
    char language[16] = {};
    // The expected refusal follows the user's language the same way the launcher picks
    // Autorun_ru.ini. For example, "ru" expects the Russian text and anything else the English
    // one.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, sizeof language);
    const std::wstring refusal =
        std::string(language) == "ru" ? RussianRefusal : L"Only administrators may install.";
    EXPECT_NE(box.text.find(refusal), std::wstring::npos) << ToAnsi(box.text, CP_UTF8);
    EXPECT_TRUE(FFailures.empty());
    // A refusal is not a failure, so CLOSE=1 still ends the application, yet no probe process
    // exists.
    EXPECT_TRUE(FApp->Terminated()) << "CLOSE=1 is obeyed after a refusal";
    EXPECT_TRUE(RunningProbes().empty());
}

TEST_F(AdministratorGate, AnAdministratorGetsTheShellStart) {
    BoxSeen box = PressInstall(); // Wine's own token: a member, elevated
    // An empty title means no box opened at all.
    EXPECT_TRUE(box.title.empty()) << box.title;
    EXPECT_EQ(RunningProbes().size(), 1u);
    bool started = false;
    // Waits up to 1000 × 20 ms = 20 s for the probe's started marker, since the process may exist
    // before it has written anything.
    for (int i = 0; i < 1000 && !started; ++i, Sleep(20))
        started = ProbeStarted();
    EXPECT_TRUE(started);
    EXPECT_TRUE(FFailures.empty());
    EXPECT_TRUE(FApp->Terminated());
}

TEST_F(AdministratorGate, AFailedElevationCheckLeavesTheClickAndTheLauncherOpen) {
    TSecurityApi api = RealSecurityApi();
    api.GetTokenInformation = ElevationDenied;
    TSecurityApiScope scope(api);
    BoxSeen box = PressInstall();
    EXPECT_TRUE(box.title.empty()) << box.title;
    // The unreadable elevation becomes exactly one recorded failure instead of a box. CLOSE is
    // then skipped, and no probe starts.
    ASSERT_EQ(FFailures.size(), 1u);
    EXPECT_EQ(FFailures[0], "Could not determine size of Elevation Token");
    EXPECT_FALSE(FApp->Terminated()) << "CLOSE must be skipped after a failure";
    EXPECT_TRUE(frmAutoRun->Visible());
    EXPECT_TRUE(RunningProbes().empty());
}

} // namespace
