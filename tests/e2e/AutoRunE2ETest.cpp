// The real AutoRun.exe in a temporary medium folder under Wine. CTest runs this
// program once per locale; the launcher inherits it.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <map>

#include "tests/common/TestSupport.h"

namespace {

// The two-letter language the launcher should pick in this run's locale.
std::string ExpectedLanguage() {
    const char* l = std::getenv("EXPECTED_LANGUAGE");
    return l ? l : "en";
}

// GetWindowTextA returns the number of characters copied without the terminator (0 for no text or
// on failure), so the string is built from exactly n bytes, and text past 511 characters is cut
// off.
std::string WindowText(HWND Wnd) {
    char text[512];
    int n = GetWindowTextA(Wnd, text, sizeof text);
    return std::string(text, n);
}

// Works like WindowText; class names longer than 127 characters would be cut off.
std::string WindowClass(HWND Wnd) {
    char name[128];
    int n = GetClassNameA(Wnd, name, sizeof name);
    return std::string(name, n);
}

// Carries the process id into EnumWindows and the match back out; found must start as nullptr
// because the callback writes it only on a match.
struct WindowSearch {
    DWORD pid;
    HWND found;
};

// Returning TRUE lets EnumWindows go on to the next window, and FALSE stops it at the first
// visible window of the process, so that window is the one the search reports.
BOOL CALLBACK FindVisibleWindow(HWND Wnd, LPARAM Param) {
    auto* search = reinterpret_cast<WindowSearch*>(Param);
    DWORD pid;
    GetWindowThreadProcessId(Wnd, &pid);
    if (pid != search->pid || !IsWindowVisible(Wnd))
        return TRUE;
    search->found = Wnd;
    return FALSE;
}

// EnumChildWindows also visits grandchildren, so the map holds every descendant; the multimap
// keeps several windows of one class, such as two buttons.
BOOL CALLBACK CollectChild(HWND Wnd, LPARAM Param) {
    reinterpret_cast<std::multimap<std::string, std::string>*>(Param)->emplace(WindowClass(Wnd),
                                                                               WindowText(Wnd));
    return TRUE;
}

// Owns one started launcher process; the destructor ends it if it still runs, so a failed
// assertion never leaves it behind.
class Launcher {
public:
    // ShowCommand, when given, is the start-up show request the launcher gets.
    explicit Launcher(const std::string& Exe, int ShowCommand = -1) {
        // wShowWindow is only read when STARTF_USESHOWWINDOW is set, so the default -1 leaves the
        // show request unset; with SW_SHOWMAXIMIZED (3) the flag is set and 3 is passed on.
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (ShowCommand >= 0) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = static_cast<WORD>(ShowCommand);
        }
        // The quotes keep a path with spaces as one argument; cmd.data() is passed because
        // CreateProcessA takes a writable command-line buffer.
        std::string cmd = "\"" + Exe + "\"";
        // The working folder is the executable's own folder with its trailing backslash, e.g.
        // "C:\m\AutoRun.exe" gives "C:\m\".
        std::string folder = Exe.substr(0, Exe.rfind('\\') + 1);
        if (!CreateProcessA(Exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.c_str(), &si, &FProcess))
            throw std::runtime_error("cannot start " + Exe);
    }
    // A zero timeout only polls, so a process that already ended is not terminated; both handles
    // are closed in every case.
    ~Launcher() {
        if (WaitForSingleObject(FProcess.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(FProcess.hProcess, 1);
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
    }

    // The process's first visible top-level window, waiting up to 10 s.
    HWND WaitForWindow() {
        // 1000 rounds of up to 10 ms each give the 10 s bound; waiting on the process handle both
        // paces the loop and notices an early exit at once.
        for (int i = 0; i < 1000; ++i) {
            WindowSearch s{FProcess.dwProcessId, nullptr};
            EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&s));
            if (s.found) {
                if (WindowClass(s.found) == "#32770") // a message box: say what it says
                    throw std::runtime_error("the launcher shows a message box");
                return s.found;
            }
            if (WaitForSingleObject(FProcess.hProcess, 10) == WAIT_OBJECT_0)
                throw std::runtime_error("the launcher ended without a window");
        }
        throw std::runtime_error("no visible window after 10 s");
    }

    // Texts of the window's child windows by class and text.
    static std::multimap<std::string, std::string> Children(HWND Wnd) {
        std::multimap<std::string, std::string> children;
        EnumChildWindows(Wnd, CollectChild, reinterpret_cast<LPARAM>(&children));
        return children;
    }

    // PostMessageA does not wait for the close to be handled, so success means the process itself
    // ended within 5 s of the request.
    bool CloseAndWait(HWND Wnd) {
        PostMessageA(Wnd, WM_CLOSE, 0, 0);
        return WaitForSingleObject(FProcess.hProcess, 5000) == WAIT_OBJECT_0;
    }

    // While the process still runs this reports STILL_ACTIVE, so it is meaningful only after
    // CloseAndWait returned true; if the call fails, 0 is returned.
    DWORD ExitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(FProcess.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION FProcess{};
};

// A temporary folder holding a fresh copy of the launcher; Path() ends in a separator, since the
// file name is appended directly.
class Medium : public TempFolder {
public:
    Medium() {
        Exe = Path() + "AutoRun.exe";
        if (!CopyFileA(WindowsPath(AUTORUN_EXE).c_str(), Exe.c_str(), FALSE))
            throw std::runtime_error("cannot copy the launcher");
    }
    // Writes Autorun\Autorun_<Language>.ini with CRLF line ends, e.g. Config("de", P) sets
    // PRODUCT=P and the exit caption "Exit de".
    void Config(const std::string& Language, const std::string& Product) const {
        Write("Autorun\\Autorun_" + Language + ".ini", "[WELCOME]\r\nPRODUCT=" + Product +
                                                           "\r\n[btnExit]\r\nCAPTION=Exit " +
                                                           Language + "\r\n");
    }
    std::string Exe;
};

std::string ProductOf(const std::string& Language) {
    return "Corvane " + Language + " Setup";
}

// Every language gets its own file, so the title shows which one the launcher picked; the %CRLF%
// in each product name must come out as a real line break.
TEST(AutoRunEndToEnd, ShowsTheProductOfTheLocalesLanguage) {
    Medium medium;
    for (const char* ll : {"en", "de", "fr", "it", "pt", "es", "nl"})
        medium.Config(ll, "Corvane " + std::string(ll) + "%CRLF%Setup");
    Launcher app(medium.Exe);
    HWND wnd = app.WaitForWindow();
    EXPECT_EQ(WindowText(wnd), "Corvane " + ExpectedLanguage() + "\r\nSetup");
    auto children = Launcher::Children(wnd);
    EXPECT_EQ(children.count("TElPopupButton"), 2u);
    EXPECT_EQ(children.count("TVESKHyperGraphicButton"), 2u);
    bool exitFound = false;
    // Any child may carry the exit caption, so the whole map is searched rather than one class.
    for (auto& [cls, text] : children)
        exitFound = exitFound || text == "Exit " + ExpectedLanguage();
    EXPECT_TRUE(exitFound);
    RECT client;
    GetClientRect(wnd, &client);
    // GetClientRect always returns 0 for left and top, so right and bottom are the client width
    // and height.
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 318);
    EXPECT_TRUE(app.CloseAndWait(wnd));
    EXPECT_EQ(app.ExitCode(), 0u);
}

// In an English locale the fallback would look the same as a normal pick, hence the skip; each
// round uses a fresh medium, first with the language file missing, then with a folder under its
// name.
TEST(AutoRunEndToEnd, FallsBackToEnglishWhenTheLanguageFileIsMissingOrAFolder) {
    if (ExpectedLanguage() == "en")
        GTEST_SKIP() << "needs a locale of another language";
    for (bool asFolder : {false, true}) {
        Medium medium;
        medium.Config("en", ProductOf("en"));
        if (asFolder)
            medium.MakeFolder("Autorun\\Autorun_" + ExpectedLanguage() + ".ini");
        Launcher app(medium.Exe);
        HWND wnd = app.WaitForWindow();
        EXPECT_EQ(WindowText(wnd), ProductOf("en")) << "as folder: " << asFolder;
        EXPECT_TRUE(app.CloseAndWait(wnd));
    }
}

// Without any file the title is empty and each control shows its component name; equal classes
// keep the order in which they were inserted, so the two button pairs must be enumerated in the
// listed order.
TEST(AutoRunEndToEnd, StartsWithoutAnyConfiguration) {
    Medium medium;
    Launcher app(medium.Exe);
    HWND wnd = app.WaitForWindow();
    EXPECT_EQ(WindowText(wnd), "");
    std::multimap<std::string, std::string> expected = {
        {"TElPopupButton", "btnExit"},
        {"TElPopupButton", "btnInstall"},
        {"TPanel", ""},
        {"TVESKHyperGraphicButton", "btnViewDocumentation"},
        {"TVESKHyperGraphicButton", "btnViewSystemRequirements"}};
    auto children = Launcher::Children(wnd);
    EXPECT_EQ(std::vector(children.begin(), children.end()),
              std::vector(expected.begin(), expected.end()));
    EXPECT_TRUE(app.CloseAndWait(wnd));
}

TEST(AutoRunEndToEnd, HonoursTheMaximisedAndMinimisedStartRequests) {
    if (ExpectedLanguage() != "en")
        GTEST_SKIP() << "the same in every locale";
    Medium medium;
    const struct {
        int show;
        bool zoomed, iconic;
    } cases[] = {{SW_SHOWMAXIMIZED, true, false},
                 {SW_SHOWMINNOACTIVE, false, true},
                 {SW_SHOWNORMAL, false, false},
                 {SW_HIDE, false, false}}; // anything else shows it normally
    for (const auto& c : cases) {
        // One medium serves all rounds; each Launcher is destroyed at the end of its round, so
        // only one runs at a time.
        Launcher app(medium.Exe, c.show);
        HWND wnd = app.WaitForWindow();
        EXPECT_EQ(IsZoomed(wnd) != 0, c.zoomed) << c.show;
        EXPECT_EQ(IsIconic(wnd) != 0, c.iconic) << c.show;
        EXPECT_TRUE(app.CloseAndWait(wnd));
    }
}

// drive-root.sh maps a fresh folder as a drive of its own for this case.
TEST(AutoRunEndToEnd, FindsItsConfigurationFromADrivesRootFolder) {
    // The drive comes from the environment, e.g. "R:" gives the root "R:\".
    const char* drive = std::getenv("AUTORUN_ROOT_DRIVE");
    if (!drive)
        GTEST_SKIP() << "run by drive-root.sh, which maps the drive";
    std::string root = std::string(drive) + "\\";
    ASSERT_TRUE(CopyFileA(WindowsPath(AUTORUN_EXE).c_str(), (root + "AutoRun.exe").c_str(), FALSE));
    // The result is not checked, so an Autorun folder that already exists is accepted.
    CreateDirectoryA((root + "Autorun").c_str(), nullptr);
    // CREATE_ALWAYS replaces any earlier file, so only this run's content is read.
    HANDLE f = CreateFileA((root + "Autorun\\Autorun_en.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    std::string content = "[WELCOME]\r\nPRODUCT=" + ProductOf("root") + "\r\n";
    DWORD n;
    WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &n, nullptr);
    CloseHandle(f);
    Launcher app(root + "AutoRun.exe");
    HWND wnd = app.WaitForWindow();
    EXPECT_EQ(WindowText(wnd), ProductOf("root"));
    EXPECT_TRUE(app.CloseAndWait(wnd));
}

} // namespace
