// DLLs named like system libraries on a writable medium, beside the real
// launcher.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "tests/common/LauncherProcess.h"

namespace {

class Medium : public TProbeMedium {
public:
    Medium() : TProbeMedium(AUTORUN_EXE, PROBE_EXE) {}
};

// The names of system libraries that CTest tells Wine to take from beside a
// program first (WINEDLLOVERRIDES=name,name,...=n,b): those the launcher, or
// the shell on its behalf, might ask for by name.
std::vector<std::string> PlantedNames() {
    std::vector<std::string> names;
    const char* overrides = std::getenv("WINEDLLOVERRIDES");
    std::string list = overrides ? overrides : "";
    list = list.substr(0, list.find('='));
    for (size_t start = 0; start < list.size();) {
        size_t comma = std::min(list.find(',', start), list.size());
        names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// The planted libraries below Folder that process Pid loaded.
std::set<std::string> PlantedLoads(const std::string& Folder, DWORD Pid) {
    std::set<std::string> names;
    const std::string suffix = ".dll." + std::to_string(Pid) + ".loaded";
    WIN32_FIND_DATAA fd;
    if (TUniqueFind h{FindFirstFileA((Folder + "*.loaded").c_str(), &fd)})
        do {
            std::string name = fd.cFileName;
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.insert(name.substr(0, name.size() - suffix.size()));
        } while (FindNextFileA(h.get(), &fd));
    return names;
}

std::string Joined(const std::set<std::string>& Names) {
    std::string all;
    for (const std::string& n : Names)
        all += n + " ";
    return all;
}

// Unplants and answers what Program (a copy of Built in the medium) loads of
// the planted libraries from its start until it shows a window or ends.
std::set<std::string> LoadsOf(const Medium& M, const char* Built, const std::string& Program) {
    EXPECT_TRUE(CopyFileA(WindowsPath(Built).c_str(), (M.Path() + Program).c_str(), FALSE));
    TLauncherProcess process(M.Path() + Program);
    HWND wnd = WaitUntil([&] { return process.FindWindowOf(nullptr, true) || process.Ended(); })
                   ? process.FindWindowOf(nullptr, true)
                   : nullptr;
    if (wnd)
        PostMessageA(wnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(process.EndsWithin(20000)) << Program;
    std::set<std::string> loaded = PlantedLoads(M.Path(), process.ProcessId());
    for (const std::string& name : loaded)
        EXPECT_TRUE(DeleteFileA((M.Path() + name + ".dll").c_str())) << name;
    std::printf("%s loads from beside it: %s\n", Program.c_str(), Joined(loaded).c_str());
    return loaded;
}

// DLLs named like system libraries on a writable medium beside the launcher,
// and Wine told to take them before its own, as Windows takes a program's own
// copy of any library that is not one of its known ones. What a bare program
// loads of them is Wine's doing: some before a program's first line (its own
// user32 imports version.dll), some for every window (its input method
// library loads more by a search that ignores the program's restriction).
// Those are taken away; from start-up through a click that starts a target,
// the launcher loads none of the others.
TEST(DllSearch, NoLibraryBesideTheLauncherIsLoadedFromStartUpThroughAStart) {
    Medium m;
    const std::vector<std::string> names = PlantedNames();
    ASSERT_FALSE(names.empty()) << "run by CTest, which names the libraries to plant";
    for (const std::string& name : names)
        ASSERT_TRUE(
            CopyFileA(WindowsPath(PLANTED_DLL).c_str(), (m.Path() + name + ".dll").c_str(), FALSE));
    // First a program that ends at its first line, then one that shows a
    // window, until it loads nothing more: a planted library without the
    // functions asked of it ends a program before it loads the next.
    std::set<std::string> platform = LoadsOf(m, BARE_EXE, "Bare.exe");
    ASSERT_FALSE(platform.empty())
        << "nothing planted is ever loaded: the test would prove nothing";
    for (std::set<std::string> more;
         !(more = LoadsOf(m, BARE_WINDOW_EXE, "BareWindow.exe")).empty();)
        platform.merge(more);

    m.Config("[btnInstall]\r\nPATH=Setup\\Setup.exe\r\n[btnExit]\r\nCLOSE=1\r\n");
    TLauncherWindow app(m.Exe());
    app.Click(InstallButton);
    EXPECT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u) << "no start";
    app.Click(ExitButton);
    EXPECT_TRUE(app.EndsWithin(20000));
    EXPECT_EQ(Joined(PlantedLoads(m.Path(), app.ProcessId())), "");
    m.ReleaseAll();
}

} // namespace
