// The real launcher under what a broken or hostile medium can do to it: targets
// too long to open, its configuration or its files going away while it runs,
// huge texts, no version resource.

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/LauncherProcess.h"

namespace {

class Medium : public TProbeMedium {
public:
    Medium() : TProbeMedium(AUTORUN_EXE, PROBE_EXE) {}
    std::string ConfigFile() const { return Path() + "Autorun\\Autorun_en.ini"; }
};

std::string BoxText(HWND Box) {
    std::string all;
    for (HWND c = GetWindow(Box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all += WindowText(c) + "\n";
    return all;
}

// A file path no shell can open gets the launcher's own error box instead of
// the shell; the click then goes on as after a refused start, so CLOSE=1 still
// closes. Web addresses of any length go to the shell as they are.
TEST(LongTargets, FilePathsPastThePathLimitAreRefusedWithTheirStart) {
    struct TCase {
        size_t Length; // of the resolved target
        bool Web;
        bool Refused;
    };
    const TCase cases[] = {{259, false, false}, // the longest path there is: the shell starts it
                           {260, false, true},  // one more
                           {1000, false, true}, // Wine's shell would crash on it
                           {600, true, false}}; // an address goes to the shell
    for (const TCase& c : cases) {
        Medium m;
        TWebAddressHandler handler(m.Path() + "Probe.exe");
        std::string target;
        if (c.Web) {
            target = "http://example.com/";
            target.resize(c.Length, 'w');
        } else {
            // A probe under a name that makes the whole path Length long.
            const std::string folder = m.Path() + "Setup\\";
            std::string name(c.Length - folder.size() - 4, 'p');
            if (c.Length - folder.size() - 4 > 250) // a folder per 250 characters
                name.replace(250, 1, "\\");
            target = folder + name + ".exe";
            ASSERT_EQ(target.size(), c.Length);
            if (!c.Refused) {
                ASSERT_TRUE(CopyFileA(WindowsPath(PROBE_EXE).c_str(), target.c_str(), FALSE));
            }
        }
        const std::string configured = c.Web ? target : target.substr(m.Path().size());
        m.Config("[btnInstall]\r\nPATH=" + configured + "\r\nCLOSE=1\r\n");
        TLauncherWindow app(m.Exe());
        app.Click(InstallButton);
        if (c.Refused) {
            HWND box = WaitUntil([&] { return app.MessageBox(); });
            ASSERT_NE(box, nullptr) << c.Length;
            EXPECT_EQ(WindowText(box), "Error");
            std::string text = BoxText(box);
            EXPECT_NE(text.find(std::to_string(c.Length) + " characters"), std::string::npos)
                << text;
            EXPECT_NE(text.find(target.substr(0, 60)), std::string::npos) << text;
            EXPECT_EQ(text.find(target), std::string::npos) << "the whole path is shown";
            app.CloseBox(box);
        } else {
            const std::string folder = c.Web ? "" : "Setup\\";
            ASSERT_EQ(WaitUntil([&] { return m.Started(folder).size(); }), 1u) << c.Length;
            EXPECT_NE(m.Started(folder)[0].find(target), std::string::npos) << m.Started(folder)[0];
        }
        EXPECT_TRUE(app.EndsWithin(20000)) << c.Length << ": CLOSE=1 is obeyed";
        EXPECT_EQ(app.ExitCode(), 0u) << c.Length;
        if (c.Refused) {
            EXPECT_TRUE(m.Started("").empty() && m.Started().empty()) << c.Length;
        }
        m.ReleaseAll();
        ASSERT_TRUE(m.ProbesEnd("") && m.ProbesEnd());
    }
}

} // namespace
