// The real launcher under what a broken or hostile medium can do to it: targets
// too long to open, its configuration or its files going away while it runs,
// huge texts, no version resource.

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>

#include <oleacc.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Handles.h"
#include "core/ScopeExit.h"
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

const char* const Tracked = "[btnInstall]\r\nPATH=Setup\\Setup.exe\r\nCLOSE=1\r\n"
                            "[btnViewSystemRequirements]\r\nPATH=Setup\\Setup.exe\r\n"
                            "[btnExit]\r\nCLOSE=1\r\n"
                            "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n";

// Each click reads the configuration anew: when it cannot be read, the click
// does what a button without configuration does, nothing, and the next click
// after it is back works as before.
TEST(Faults, ConfigurationGoneBetweenStartUpAndAClick) {
    const struct {
        const char* Name;
        // Takes the file away; what it returns puts it back when it goes.
        std::function<std::function<void()>(const Medium&)> Fault;
    } faults[] = {
        {"deleted",
         [](const Medium& M) -> std::function<void()> {
             EXPECT_TRUE(DeleteFileA(M.ConfigFile().c_str()));
             return [] {};
         }},
        {"locked",
         [](const Medium& M) -> std::function<void()> {
             auto lock = std::make_shared<TUniqueFile>(
                 CreateFileA(M.ConfigFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr));
             EXPECT_TRUE(*lock);
             return [lock] { lock->reset(); };
         }},
        {"a folder",
         [](const Medium& M) -> std::function<void()> {
             EXPECT_TRUE(DeleteFileA(M.ConfigFile().c_str()));
             EXPECT_TRUE(CreateDirectoryA(M.ConfigFile().c_str(), nullptr));
             return [&M] { RemoveDirectoryA(M.ConfigFile().c_str()); };
         }},
    };
    for (const auto& f : faults) {
        Medium m;
        const std::string config = "[btnInstall]\r\nPATH=Setup\\Setup.exe\r\nCLOSE=1\r\n";
        m.Config(config);
        TLauncherWindow app(m.Exe());
        std::function<void()> restore = f.Fault(m);
        app.Click(InstallButton);
        ASSERT_TRUE(app.Settle()) << f.Name;
        EXPECT_EQ(app.MessageBox(), nullptr) << f.Name;
        EXPECT_TRUE(app.RunsVisible()) << f.Name;
        EXPECT_TRUE(m.Started().empty()) << f.Name;
        restore();
        m.Config(config);
        app.Click(InstallButton);
        EXPECT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u) << f.Name;
        EXPECT_TRUE(app.EndsWithin(20000)) << f.Name;
        m.ReleaseAll();
        ASSERT_TRUE(m.ProbesEnd());
    }
}

// A started program whose file is then deleted: the launcher still tracks it,
// and a second click on the same button gets the shell's report.
TEST(Faults, TargetDeletedAfterItWasStarted) {
    Medium m;
    m.Config(Tracked);
    TLauncherWindow app(m.Exe());
    app.Click(RequirementsLink);
    ASSERT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u);
    // A running program's file cannot be deleted, but it can be moved away.
    TempFolder away;
    ASSERT_TRUE(
        MoveFileA((m.Path() + "Setup\\Setup.exe").c_str(), (away.Path() + "Setup.exe").c_str()));
    app.Click(RequirementsLink);
    HWND box = WaitUntil([&] { return app.MessageBox(); });
    ASSERT_NE(box, nullptr) << "no report from the shell";
    app.CloseBox(box);
    EXPECT_TRUE(app.RunsVisible());
    app.Click(ExitButton); // the first still runs: hidden, not ended
    EXPECT_TRUE(app.RunsHidden());
    m.ReleaseAll();
    EXPECT_TRUE(app.EndsWithin(20000));
    EXPECT_EQ(app.ExitCode(), 0u);
}

struct TLabelSeen {
    std::string Text;
    RECT Bounds; // in the window's client coordinates
};

// The static texts (the labels) in the window's panel, top down, as a screen
// reader finds them.
std::vector<TLabelSeen> Labels(HWND Window) {
    std::vector<TLabelSeen> labels;
    HWND panel = FindWindowExA(Window, nullptr, "TPanel", nullptr);
    TComRef<IAccessible> object;
    if (!panel ||
        AccessibleObjectFromWindow(panel, OBJID_CLIENT, IID_IAccessible, object.put_void()) != S_OK)
        return labels;
    long count = 0;
    object->get_accChildCount(&count);
    std::vector<VARIANT> children(count);
    long got = 0;
    AccessibleChildren(object.get(), 0, count, children.data(), &got);
    for (long i = 0; i < got; ++i) {
        VARIANT role;
        if (children[i].vt == VT_I4 && object->get_accRole(children[i], &role) == S_OK &&
            role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_STATICTEXT) {
            BSTR name = nullptr;
            object->get_accName(children[i], &name);
            const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
            TLabelSeen label{std::string(n > 0 ? n - 1 : 0, '\0'), {}};
            WideCharToMultiByte(CP_ACP, 0, name, -1, label.Text.data(), n, nullptr, nullptr);
            SysFreeString(name);
            long x = 0, y = 0, w = 0, h = 0;
            object->accLocation(&x, &y, &w, &h, children[i]);
            label.Bounds = {x, y, x + w, y + h};
            MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&label.Bounds), 2);
            labels.push_back(label);
        }
        VariantClear(&children[i]);
    }
    return labels;
}

std::vector<std::string> LabelTexts(HWND Window) {
    std::vector<std::string> texts;
    for (const TLabelSeen& label : Labels(Window))
        texts.push_back(label.Text);
    return texts;
}

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

// Every text of a hundred thousand characters: each is read as its first 2047,
// and the window shows, paints and works with them.
TEST_F(ScreenReader, HundredThousandCharacterTextsAreCutAndTheWindowWorks) {
    Medium m;
    auto huge = [](char C) { return std::string(100000, C); };
    m.Config("[WELCOME]\r\nPRODUCT=" + huge('p') + "\r\nWELCOME1=" + huge('w') +
             "\r\n[COPYRIGHT]\r\nCAPTION=" + huge('c') + "\r\n[btnInstall]\r\nCAPTION=" +
             huge('i') + "\r\nPATH=" + huge('t') + "\r\n[btnExit]\r\nCAPTION=" + huge('e') +
             "\r\n[btnViewSystemRequirements]\r\nCAPTION=" + huge('r') +
             "\r\n[btnViewDocumentation]\r\nCAPTION=" + huge('d') + "\r\n");
    TLauncherWindow app(m.Exe());
    ASSERT_TRUE(app.WaitForIdle()); // painted
    EXPECT_EQ(WindowText(app.Window()), std::string(2047, 'p'));
    int buttons = 0;
    for (HWND b = GetWindow(FindWindowExA(app.Window(), nullptr, "TPanel", nullptr), GW_CHILD); b;
         b = GetWindow(b, GW_HWNDNEXT), ++buttons) {
        const std::string caption = WindowText(b);
        EXPECT_EQ(caption.size(), 2047u) << WindowClass(b);
        EXPECT_EQ(caption.find_first_not_of(caption[0]), std::string::npos);
    }
    EXPECT_EQ(buttons, 4);
    EXPECT_EQ(LabelTexts(app.Window()),
              (std::vector<std::string>{AUTORUN_VERSION, std::string(2047, 'w'),
                                        std::string(2047, 'c')}));
    // The target, cut to 2047 characters, is too long to open.
    app.Click(InstallButton);
    HWND box = WaitUntil([&] { return app.MessageBox(); });
    ASSERT_NE(box, nullptr);
    EXPECT_NE(BoxText(box).find(std::to_string(m.Path().size() + 2047) + " characters"),
              std::string::npos)
        << BoxText(box);
    app.CloseBox(box);
    EXPECT_TRUE(app.RunsVisible());
    PostMessageA(app.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.EndsWithin(20000));
}

// A launcher whose version resource is gone shows an empty version label and
// works as ever.
TEST_F(ScreenReader, WithoutAVersionResourceTheVersionLabelIsEmpty) {
    TMedium m(AUTORUN_NO_VERSION_EXE);
    DWORD handle;
    ASSERT_EQ(GetFileVersionInfoSizeA(m.Exe().c_str(), &handle), 0u) << "it has a version";
    m.Write("Autorun\\Autorun_en.ini",
            "[WELCOME]\r\nWELCOME1=Welcome\r\n[COPYRIGHT]\r\nCAPTION=(c) Corvane\r\n"
            "[btnExit]\r\nCLOSE=1\r\n");
    TLauncherWindow app(m.Exe());
    EXPECT_EQ(LabelTexts(app.Window()), (std::vector<std::string>{"", "Welcome", "(c) Corvane"}));
    EXPECT_EQ(app.MessageBox(), nullptr);
    app.Click(ExitButton);
    EXPECT_TRUE(app.EndsWithin(20000));
    EXPECT_EQ(app.ExitCode(), 0u);
}

void ReleaseModule(HMODULE Module) {
    FreeLibrary(Module);
}
using TUniqueModule = TUniqueAny<HMODULE, ReleaseModule>;

// The launcher's background picture stretched to Width x Height, rows and
// columns repeated as the launcher stretches it, as 0x00RRGGBB top down.
std::vector<DWORD> StretchedBackground(const std::string& Exe, int Width, int Height) {
    const TUniqueModule image(LoadLibraryExA(Exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    TUniqueBitmap picture(static_cast<HBITMAP>(
        LoadImageA(image.get(), "BACKGROUND", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP size{};
    GetObjectA(picture.get(), sizeof size, &size);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TUniqueBitmap target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    TUniqueMemoryDC from(CreateCompatibleDC(nullptr)), to(CreateCompatibleDC(nullptr));
    TSelectScope selectFrom(from.get(), picture.get());
    TSelectScope selectTo(to.get(), target.get());
    SetStretchBltMode(to.get(), COLORONCOLOR);
    StretchBlt(to.get(), 0, 0, Width, Height, from.get(), 0, 0, size.bmWidth, size.bmHeight,
               SRCCOPY);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits),
                              static_cast<const DWORD*>(bits) + Width * Height);
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// Started maximised, as `start /max AutoRun.exe` or a shortcut set to run
// maximised starts it: the window shows as designed, a normal window of its
// own size in the middle of the screen, with every control and the picture in
// place.
TEST_F(ScreenReader, MaximisedStartShowsTheWindowAsDesigned) {
    Medium m;
    m.Config("[btnInstall]\r\nCAPTION=Install\r\n[btnExit]\r\nCAPTION=Exit\r\n"
             "[btnViewSystemRequirements]\r\nCAPTION=Requirements\r\n"
             "[btnViewDocumentation]\r\nCAPTION=Documentation\r\n"
             "[WELCOME]\r\nWELCOME1=Welcome\r\n[COPYRIGHT]\r\nCAPTION=(c) Corvane\r\n");
    TLauncherWindow app(m.Exe(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(app.WaitForIdle());
    EXPECT_FALSE(IsZoomed(app.Window()));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(app.Window(), &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    const int left = (GetSystemMetrics(SM_CXSCREEN) - 420) / 2,
              top = (GetSystemMetrics(SM_CYSCREEN) - 318) / 2;
    const RECT centred{left, top, left + 420, top + 318};
    RECT window, client;
    GetWindowRect(app.Window(), &window);
    ASSERT_TRUE(EqualRect(&window, &centred))
        << window.left << "," << window.top << " " << window.right - window.left << "x"
        << window.bottom - window.top;
    GetClientRect(app.Window(), &client);
    const int w = client.right, h = client.bottom;

    // Where each control is, in the window's client coordinates.
    const struct {
        const char* Text;
        RECT Bounds;
    } controls[] = {
        {"", {0, 0, w, h}}, // the panel
        {"Install", {w - 51 - 193, h - 85 - 31, w - 51, h - 85}},
        {"Exit", {w - 20 - 70, h - 17 - 22, w - 20, h - 17}},
        {"Requirements", {14, 249, 14 + 241, 249 + 18}},
        {"Documentation", {14, 266, 14 + 241, 266 + 18}},
    };
    std::vector<RECT> covered;
    for (const auto& c : controls) {
        HWND control = nullptr;
        for (HWND panel = FindWindowExA(app.Window(), nullptr, "TPanel", nullptr),
                  child = *c.Text ? GetWindow(panel, GW_CHILD) : panel;
             child && !control; child = GetWindow(child, GW_HWNDNEXT))
            if (WindowText(child) == c.Text)
                control = child;
        ASSERT_NE(control, nullptr) << c.Text;
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, app.Window(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &c.Bounds))
            << c.Text << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        if (*c.Text)
            covered.push_back(r);
    }
    const std::vector<TLabelSeen> labels = Labels(app.Window());
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].Bounds.right, 411) << labels[0].Text; // the version, right-aligned
    EXPECT_EQ(labels[0].Bounds.top, 7);
    EXPECT_EQ(labels[1].Bounds.left, 14);
    EXPECT_EQ(labels[1].Bounds.top, 70);
    EXPECT_EQ(labels[2].Bounds.left, 14);
    EXPECT_EQ(labels[2].Bounds.top, 288);
    for (const TLabelSeen& label : labels)
        covered.push_back(label.Bounds);

    // The picture, stretched to the whole window, wherever nothing covers it.
    const std::vector<DWORD> expected = StretchedBackground(m.Exe(), w, h);
    RECT onScreen = client;
    MapWindowPoints(app.Window(), nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    const std::vector<DWORD> screen = CaptureScreen(onScreen);
    int compared = 0, equal = 0;
    for (int y = 1; y < h; y += 7)
        for (int x = 1; x < w; x += 9) {
            bool hidden = false;
            for (const RECT& r : covered)
                hidden = hidden ||
                         (x >= r.left - 2 && x < r.right + 2 && y >= r.top - 2 && y < r.bottom + 2);
            if (hidden)
                continue;
            ++compared;
            equal += screen[y * w + x] == expected[y * w + x];
        }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(equal, compared);
    PostMessageA(app.Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.EndsWithin(20000));
}

// On a desktop with a task bar, as Wine's own desktop with its shell has: the
// launcher's one button there shows the application's title, while its
// window's caption stays what the configuration gives (with a line break,
// which a task bar would show as two boxes). The button brings the window
// back to the front and closes it; a launcher hidden while a tracked program
// runs has no button.
TEST(Shell, TheTaskBarButtonShowsTheApplicationsTitle) {
    Medium m;
    m.Config("[WELCOME]\r\nPRODUCT=Corvane%CRLF%Setup\r\n[btnInstall]\r\nPATH=Setup\\Setup.exe\r\n"
             "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n");
    const TShellDesktop desktop("shell", m.Exe(), m.Path());
    TUniqueHandle launcher;
    desktop.Enter([&] {
        HWND window = WaitUntil([] {
            HWND w = FindWindowA("TfrmAutoRun", nullptr);
            return w && IsWindowVisible(w) ? w : nullptr;
        });
        HWND taskBar = WaitUntil([] { return FindWindowA("Shell_TrayWnd", nullptr); });
        ASSERT_NE(window, nullptr);
        ASSERT_NE(taskBar, nullptr);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        launcher.reset(OpenProcess(SYNCHRONIZE, FALSE, pid));
        auto shown = [&](size_t Count) { return desktop.TaskBarWindows(Count); };
        const std::vector<HWND> buttons = shown(1);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(WindowText(buttons[0]), "Corvane");
        EXPECT_EQ(WindowText(window), "Corvane\r\nSetup");

        const struct {
            const char* Does;
            std::function<void()> Act;
            size_t Buttons;
        } steps[] = {
            {"another window comes in front, then the button is clicked",
             [&] {
                 SetForegroundWindow(taskBar);
                 SetForegroundWindow(buttons[0]); // as the task bar does
                 EXPECT_EQ(WaitUntil([&] { return GetForegroundWindow() == window; }), true);
                 // The window hands its focus on to its control as it comes.
                 auto focused = [&] {
                     GUITHREADINFO focus{};
                     focus.cbSize = sizeof focus;
                     GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &focus);
                     return WindowText(focus.hwndFocus);
                 };
                 EXPECT_TRUE(WaitUntil([&] { return focused() == "btnInstall"; })) << focused();
             },
             1},
            {"Install starts a tracked program",
             [&] {
                 PostMessageA(FindWindowExA(FindWindowExA(window, nullptr, "TPanel", nullptr),
                                            nullptr, "TElPopupButton", "btnInstall"),
                              WM_KEYDOWN, VK_RETURN, 1);
                 EXPECT_EQ(WaitUntil([&] { return m.Started().size(); }), 1u);
             },
             1},
            {"Close on the button while it runs hides the launcher",
             [&] { PostMessageA(buttons[0], WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.Does);
            s.Act();
            EXPECT_EQ(shown(s.Buttons).size(), s.Buttons);
        }
        EXPECT_TRUE(IsWindow(window) && !IsWindowVisible(window));
    });
    ASSERT_TRUE(launcher);
    EXPECT_EQ(WaitForSingleObject(launcher.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    m.ReleaseAll();
    EXPECT_EQ(WaitForSingleObject(launcher.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(m.ProbesEnd());
}

} // namespace
