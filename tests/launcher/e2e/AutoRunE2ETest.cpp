// The real AutoRun.exe in a temporary medium folder under Wine. CTest runs this
// program once per locale; the launcher inherits it.

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/common/LauncherProcess.h"

namespace {

// The two-letter language the launcher should pick in this run's locale.
std::string ExpectedLanguage() {
    const char* l = std::getenv("EXPECTED_LANGUAGE");
    return l ? l : "en";
}

BOOL CALLBACK CollectChild(HWND Wnd, LPARAM Param) {
    reinterpret_cast<std::multimap<std::string, std::string>*>(Param)->emplace(WindowClass(Wnd),
                                                                               WindowText(Wnd));
    return TRUE;
}

// The file names of the modules a process has loaded, in small letters.
std::set<std::string> LoadedModules(DWORD Pid) {
    std::set<std::string> names;
    TUniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, Pid));
    MODULEENTRY32 module{};
    module.dwSize = sizeof module;
    for (BOOL more = snapshot && Module32First(snapshot.get(), &module); more;
         more = Module32Next(snapshot.get(), &module)) {
        std::string name = module.szModule;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        names.insert(name);
    }
    return names;
}

class Launcher : public TLauncherProcess {
public:
    using TLauncherProcess::TLauncherProcess;

    // The launcher's window once it shows, waiting up to 20 s.
    HWND WaitForWindow() {
        HWND wnd = nullptr;
        WaitUntil(
            [&] {
                return (wnd = FindWindowOf("TfrmAutoRun", true)) ||
                       (wnd = FindWindowOf("#32770", true)) || Ended();
            },
            20000);
        if (wnd && WindowClass(wnd) == "#32770") // a message box: say what it says
            throw std::runtime_error("the launcher shows a message box");
        if (!wnd)
            throw std::runtime_error(Ended() ? "the launcher ended without a window"
                                             : "no visible window after 20 s");
        return wnd;
    }

    // Texts of the window's child windows by class and text.
    static std::multimap<std::string, std::string> Children(HWND Wnd) {
        std::multimap<std::string, std::string> children;
        EnumChildWindows(Wnd, CollectChild, reinterpret_cast<LPARAM>(&children));
        return children;
    }

    bool CloseAndWait(HWND Wnd) {
        PostMessageA(Wnd, WM_CLOSE, 0, 0);
        return EndsWithin(20000);
    }
};

class Medium : public TMedium {
public:
    Medium() : TMedium(AUTORUN_EXE) {}
    void Config(const std::string& Language, const std::string& Product) const {
        Write("Autorun\\Autorun_" + Language + ".ini", "[WELCOME]\r\nPRODUCT=" + Product +
                                                           "\r\n[btnExit]\r\nCAPTION=Exit " +
                                                           Language + "\r\n");
    }
};

std::string ProductOf(const std::string& Language) {
    return "Corvane " + Language + " Setup";
}

TEST(AutoRunEndToEnd, ShowsTheProductOfTheLocalesLanguage) {
    Medium medium;
    // The stock six, languages beyond them, and a region's own file.
    for (const char* ll : {"en", "de", "fr", "it", "pt", "es", "nl", "ru", "pt-BR"})
        medium.Config(ll, "Corvane " + std::string(ll) + "%CRLF%Setup");
    Launcher app(medium.Exe());
    HWND wnd = app.WaitForWindow();
    EXPECT_EQ(WindowText(wnd), "Corvane " + ExpectedLanguage() + "\r\nSetup");
    auto children = Launcher::Children(wnd);
    EXPECT_EQ(children.count("TElPopupButton"), 2u);
    EXPECT_EQ(children.count("TVESKHyperGraphicButton"), 2u);
    bool exitFound = false;
    for (auto& [cls, text] : children)
        exitFound = exitFound || text == "Exit " + ExpectedLanguage();
    EXPECT_TRUE(exitFound);
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 318);
    // Its background is a bitmap: the imaging component that decodes other
    // pictures stays out of its process.
    const std::set<std::string> modules = LoadedModules(app.ProcessId());
    EXPECT_TRUE(modules.count("user32.dll"));
    EXPECT_FALSE(modules.count("windowscodecs.dll"));
    EXPECT_TRUE(app.CloseAndWait(wnd));
    EXPECT_EQ(app.ExitCode(), 0u);
}

TEST(AutoRunEndToEnd, FallsBackToEnglishWhenTheLanguageFileIsMissingOrAFolder) {
    if (ExpectedLanguage() == "en")
        GTEST_SKIP() << "needs a locale of another language";
    for (bool asFolder : {false, true}) {
        Medium medium;
        medium.Config("en", ProductOf("en"));
        if (asFolder)
            medium.MakeFolder("Autorun\\Autorun_" + ExpectedLanguage() + ".ini");
        Launcher app(medium.Exe());
        HWND wnd = app.WaitForWindow();
        EXPECT_EQ(WindowText(wnd), ProductOf("en")) << "as folder: " << asFolder;
        EXPECT_TRUE(app.CloseAndWait(wnd));
    }
}

TEST(AutoRunEndToEnd, StartsWithoutAnyConfiguration) {
    Medium medium;
    Launcher app(medium.Exe());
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

// Asked to start minimised, the launcher shows its task-bar button only,
// minimised, and its window when that is restored; asked anything else, its
// window at its own size (maximised too).
TEST(AutoRunEndToEnd, StartsMinimisedWhenAskedAndNormallyOtherwise) {
    if (ExpectedLanguage() != "en")
        GTEST_SKIP() << "the same in every locale";
    Medium medium;
    const struct {
        int show;
        bool minimised;
    } cases[] = {{SW_SHOWMAXIMIZED, false},
                 {SW_SHOWMINNOACTIVE, true},
                 {SW_SHOWNORMAL, false},
                 {SW_HIDE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        Launcher app(medium.Exe(), c.show);
        HWND button = WaitUntil([&] { return app.FindWindowOf("TApplication", true); });
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(IsIconic(button) != 0, c.minimised);
        if (c.minimised) {
            EXPECT_EQ(app.FindWindowOf("TfrmAutoRun", true), nullptr);
            PostMessageA(button, WM_SYSCOMMAND, SC_RESTORE, 0); // the button, clicked
        }
        HWND wnd = app.WaitForWindow();
        EXPECT_FALSE(IsZoomed(wnd));
        EXPECT_FALSE(IsIconic(wnd));
        EXPECT_FALSE(IsIconic(button));
        EXPECT_TRUE(app.CloseAndWait(wnd));
    }
}

// drive-root.sh maps a fresh folder as a drive of its own for this case.
TEST(AutoRunEndToEnd, FindsItsConfigurationFromADrivesRootFolder) {
    const char* drive = std::getenv("AUTORUN_ROOT_DRIVE");
    if (!drive)
        GTEST_SKIP() << "run by drive-root.sh, which maps the drive";
    std::string root = std::string(drive) + "\\";
    ASSERT_TRUE(CopyFileA(WindowsPath(AUTORUN_EXE).c_str(), (root + "AutoRun.exe").c_str(), FALSE));
    WriteTextFile(root + "Autorun\\Autorun_en.ini",
                  "[WELCOME]\r\nPRODUCT=" + ProductOf("root") + "\r\n");
    Launcher app(root + "AutoRun.exe");
    HWND wnd = app.WaitForWindow();
    EXPECT_EQ(WindowText(wnd), ProductOf("root"));
    EXPECT_TRUE(app.CloseAndWait(wnd));
}

// drive-root.sh maps the drive, and takes it away when asked, as a disc taken
// out while a program started from it runs and the launcher, hidden, waits
// for it: the launcher still ends when that program ends.
TEST(AutoRunEndToEnd, EndsAfterItsTrackedProgramWhenTheMediumIsTakenOut) {
    const char* drive = std::getenv("AUTORUN_ROOT_DRIVE");
    if (!drive)
        GTEST_SKIP() << "run by drive-root.sh, which maps the drive";
    const std::string root = std::string(drive) + "\\";
    ASSERT_TRUE(CopyFileA(WindowsPath(AUTORUN_EXE).c_str(), (root + "AutoRun.exe").c_str(), FALSE));
    CreateDirectoryA((root + "Setup").c_str(), nullptr);
    ASSERT_TRUE(
        CopyFileA(WindowsPath(PROBE_EXE).c_str(), (root + "Setup\\Setup.exe").c_str(), FALSE));
    WriteTextFile(root + "Autorun\\Autorun_en.ini",
                  "[btnInstall]\r\nPATH=Setup\\Setup.exe\r\nCLOSE=1\r\n"
                  "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n");
    TLauncherWindow app(root + "AutoRun.exe");
    app.Click(InstallButton);
    WIN32_FIND_DATAA fd;
    const std::string records = root + "Setup\\probe-*.started";
    ASSERT_TRUE(WaitUntil([&] { return TUniqueFind(FindFirstFileA(records.c_str(), &fd)); }));
    const DWORD program = std::stoul(std::string(fd.cFileName).substr(6));
    ASSERT_TRUE(app.RunsHidden());
    WriteTextFile(root + "eject", "");
    ASSERT_TRUE(
        WaitUntil([&] { return GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(app.RunsHidden());
    // Its release file cannot be written any more: it is ended instead.
    TUniqueHandle probe(OpenProcess(PROCESS_TERMINATE, FALSE, program));
    ASSERT_TRUE(probe);
    TerminateProcess(probe.get(), 0);
    EXPECT_TRUE(app.EndsWithin(20000));
    EXPECT_EQ(app.ExitCode(), 0u);
}

} // namespace
