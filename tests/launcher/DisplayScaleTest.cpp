// The window at the display's scale, which CTest sets in the test's Wine
// prefix (AUTORUN_DPI): laid out for it and centred, moved to a monitor of
// another scale and back, its picture smoothed, no caption of the demo
// medium cut; and the launcher's manifest that asks for all this.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "core/CodePage.h"
#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"

namespace {

// The four scales the tests run at, and the window at each.
struct TScale {
    int Dpi;
    SIZE Client;
    int FontHeight;
};
constexpr TScale Scales[] = {
    {96, {420, 318}, -11}, {120, {525, 398}, -14}, {144, {630, 477}, -17}, {192, {840, 636}, -22}};

// Where the layout puts each control at 96 DPI; a label's width follows its
// text, so only its left edge (its right one when right-aligned) is placed.
struct TPlace {
    const char* Name;
    RECT Bounds;
    bool Label;
};
constexpr TPlace Places[] = {
    {"pnlBody", {0, 0, 420, 318}, false},
    {"imgBackground", {0, 0, 420, 318}, false},
    {"lblWelcome1", {14, 70, 0, 0}, true},
    {"lblFullVersion", {0, 7, 411, 0}, true},
    {"lblCopyright", {14, 288, 0, 0}, true},
    {"btnViewDocumentation", {14, 266, 255, 284}, false},
    {"btnViewSystemRequirements", {14, 249, 255, 267}, false},
    {"btnExit", {330, 279, 400, 301}, false},
    {"btnInstall", {176, 202, 369, 233}, false},
};

int SystemDpi() {
    TUniqueWindowDC screen = ClientDC(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

const TScale& ScaleOf(int Dpi) {
    for (const TScale& s : Scales)
        if (s.Dpi == Dpi)
            return s;
    throw std::runtime_error("no scale of " + std::to_string(Dpi) + " DPI in the table");
}

class DisplayScale : public ::testing::Test {
protected:
    void SetUp() override {
        TfrmAutoRun::RegisterLayoutClasses();
        FConfigFolder = WriteConfigBesideProgram("[btnExit]\r\nCAPTION=Exit\r\n");
        FApp.emplace();
        FRecording.emplace(FailureRecorder(FFailures));
        FApp->CreateForm(frmAutoRun);
        Form().Show();
        Pump();
    }
    void TearDown() override {
        EXPECT_TRUE(FFailures.empty()) << FFailures.front();
        FRecording.reset();
        FApp.reset();
        RemoveTree(FConfigFolder);
    }
    TfrmAutoRun& Form() { return *frmAutoRun; }
    HWND Wnd() { return Form().Handle(); }
    TControl& Control(const char* Name) {
        return *dynamic_cast<TControl*>(Form().FindComponent(Name));
    }
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // The window moves to a monitor of Dpi, the system suggesting Rect.
    void MoveToMonitor(int Dpi, const RECT& Rect) {
        SendMessageA(Wnd(), WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&Rect));
        Pump();
    }
    RECT WindowRect() {
        RECT r;
        GetWindowRect(Wnd(), &r);
        return r;
    }
    // The window's client area on the screen.
    std::vector<DWORD> Shot() {
        RECT r;
        GetClientRect(Wnd(), &r);
        MapWindowPoints(Wnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        return CaptureScreen(r);
    }

    // Every control where the layout puts it at 96 DPI, times the scale,
    // within a pixel; every font at its scaled height.
    void ExpectLaidOutFor(const TScale& S) {
        SCOPED_TRACE(std::to_string(S.Dpi) + " DPI");
        EXPECT_EQ(Form().PixelsPerInch(), S.Dpi);
        const double scale = S.Dpi / 96.0;
        RECT client;
        GetClientRect(Wnd(), &client);
        EXPECT_EQ(client.right, S.Client.cx);
        EXPECT_EQ(client.bottom, S.Client.cy);
        EXPECT_EQ(Form().Font().Height(), S.FontHeight);
        for (const TPlace& p : Places) {
            SCOPED_TRACE(p.Name);
            TControl& c = Control(p.Name);
            EXPECT_EQ(c.Font().Height(), S.FontHeight);
            const RECT b = c.BoundsRect();
            for (auto [actual, placed] : {std::pair{b.left, p.Bounds.left},
                                          {b.top, p.Bounds.top},
                                          {b.right, p.Bounds.right},
                                          {b.bottom, p.Bounds.bottom}})
                if (placed || !p.Label) {
                    EXPECT_NEAR(actual, placed * scale, 1);
                }
            if (auto* w = dynamic_cast<TWinControl*>(&c)) { // the window is where the object is
                RECT r;
                GetWindowRect(w->Handle(), &r);
                MapWindowPoints(nullptr, Wnd(), reinterpret_cast<POINT*>(&r), 2);
                EXPECT_TRUE(EqualRect(&r, &b));
            }
        }
    }

    std::optional<TApplication> FApp;
    std::vector<std::string> FFailures;
    std::optional<TExceptionHandlerScope> FRecording;
    std::string FConfigFolder;
};

// Laid out and centred for the display's scale; moved to a monitor of each
// other scale and back, pixel for pixel.
TEST_F(DisplayScale, IsLaidOutForTheDisplaysScaleAndForEachMonitorItMovesTo) {
    if (const char* asked = std::getenv("AUTORUN_DPI")) {
        ASSERT_EQ(SystemDpi(), std::atoi(asked)) << "the prefix's LogPixels";
    }
    const TScale& home = ScaleOf(SystemDpi());
    ExpectLaidOutFor(home);
    const RECT start = WindowRect();
    EXPECT_EQ(start.left, (GetSystemMetrics(SM_CXSCREEN) - home.Client.cx) / 2);
    EXPECT_EQ(start.top, (GetSystemMetrics(SM_CYSCREEN) - home.Client.cy) / 2);
    const std::vector<DWORD> before = Shot();
    for (const TScale& other : Scales) {
        if (&other == &home)
            continue;
        const RECT suggested{12, 20, 12 + other.Client.cx, 20 + other.Client.cy};
        MoveToMonitor(other.Dpi, suggested);
        const RECT moved = WindowRect();
        EXPECT_TRUE(EqualRect(&moved, &suggested)) << other.Dpi;
        ExpectLaidOutFor(other);
        MoveToMonitor(home.Dpi, start);
        const RECT back = WindowRect();
        EXPECT_TRUE(EqualRect(&back, &start)) << other.Dpi;
        ExpectLaidOutFor(home);
        EXPECT_TRUE(Shot() == before) << "back from " << other.Dpi << " DPI";
    }
    // A rectangle other than the scaled size is taken as it is, the panel
    // and the picture filling it.
    const RECT wider{start.left, start.top, start.right + 30, start.bottom};
    MoveToMonitor(home.Dpi, wider);
    const RECT taken = WindowRect();
    EXPECT_TRUE(EqualRect(&taken, &wider));
    EXPECT_EQ(Control("imgBackground").Width(), home.Client.cx + 30);
}

// The window at 144 DPI against the window at 96 DPI scaled up smoothly,
// where the picture has detail: near it, as a smoothed picture is; a blocky
// one (each pixel of 96 DPI repeated) is farther off than the tolerance, as
// the same comparison of such a picture shows.
TEST_F(DisplayScale, ThePictureIsTheNormalOneScaledUpSmoothly) {
    const TScale& home = ScaleOf(SystemDpi());
    if (home.Dpi != 144)
        GTEST_SKIP() << "compared at 144 DPI";
    const int w = home.Client.cx, h = home.Client.cy;
    const double scale = home.Dpi / 96.0;
    const RECT start = WindowRect();
    const std::vector<DWORD> large = Shot();
    MoveToMonitor(96, RECT{start.left, start.top, start.left + 420, start.top + 318});
    const std::vector<DWORD> normal = Shot();
    MoveToMonitor(home.Dpi, start);
    ASSERT_EQ(large.size(), static_cast<size_t>(w * h));
    ASSERT_EQ(normal.size(), 420u * 318u);
    auto at = [&](int X, int Y, int C) {
        return static_cast<double>((normal[Y * 420 + X] >> (8 * C)) & 0xFF);
    };
    auto luminance = [&](int X, int Y) {
        return 0.3 * at(X, Y, 2) + 0.6 * at(X, Y, 1) + 0.1 * at(X, Y, 0);
    };
    // The texts are drawn anew at each size, not scaled: left out.
    const RECT texts[] = {{10, 66, 300, 86},
                          {330, 3, 415, 22},
                          {10, 245, 260, 303},
                          {172, 198, 373, 237},
                          {326, 275, 404, 305}};
    double smooth = 0, blocky = 0;
    int compared = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = x / scale, fy = y / scale;
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const POINT p{x0, y0};
            if (x0 < 1 || y0 < 1 || x0 > 418 || y0 > 316 ||
                std::any_of(std::begin(texts), std::end(texts),
                            [&](const RECT& r) { return PtInRect(&r, p); }) ||
                std::max(std::abs(luminance(x0 + 1, y0) - luminance(x0 - 1, y0)),
                         std::abs(luminance(x0, y0 + 1) - luminance(x0, y0 - 1))) < 20)
                continue;
            const double ax = fx - x0, ay = fy - y0;
            for (int c = 0; c < 3; ++c) {
                const double scaled =
                    (at(x0, y0, c) * (1 - ax) + at(x0 + 1, y0, c) * ax) * (1 - ay) +
                    (at(x0, y0 + 1, c) * (1 - ax) + at(x0 + 1, y0 + 1, c) * ax) * ay;
                smooth += std::abs(((large[y * w + x] >> (8 * c)) & 0xFF) - scaled);
                blocky += std::abs(at(x0, y0, c) - scaled);
            }
            ++compared;
        }
    smooth /= 3 * compared;
    blocky /= 3 * compared;
    std::printf("mean difference of a channel over %d pixels: smoothed %.2f, blocky %.2f\n",
                compared, smooth, blocky);
    ASSERT_GT(compared, 2000);
    constexpr double Tolerance = 6.5;
    EXPECT_LT(smooth, Tolerance);
    EXPECT_GT(blocky, Tolerance);
}

TEST(DemoMedium, NoCaptionIsCutAtTheDisplaysScale) {
    TfrmAutoRun::RegisterLayoutClasses();
    TApplication app;
    std::vector<std::string> failures;
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    const std::string folder = WindowsPath(DEMO_LANGUAGES) + "\\";
    WIN32_FIND_DATAA found;
    TUniqueFind find(FindFirstFileA((folder + "Autorun_*.ini").c_str(), &found));
    ASSERT_TRUE(find);
    int languages = 0;
    do {
        SCOPED_TRACE(found.cFileName);
        ++languages;
        TfrmAutoRun* form = nullptr;
        app.CreateForm(form, ToWide(folder + found.cFileName));
        form->HandleNeeded();
        EXPECT_EQ(form->PixelsPerInch(), SystemDpi());
        for (TCustomElPopupButton* b :
             {static_cast<TCustomElPopupButton*>(form->btnInstall),
              static_cast<TCustomElPopupButton*>(form->btnExit),
              static_cast<TCustomElPopupButton*>(form->btnViewDocumentation),
              static_cast<TCustomElPopupButton*>(form->btnViewSystemRequirements)}) {
            const auto fit = b->CaptionFit();
            EXPECT_LE(fit.Needed, fit.Available) << b->Caption();
        }
        for (TLabel* l : {form->lblWelcome1, form->lblCopyright, form->lblFullVersion})
            EXPECT_LE(l->Left() + l->Width(), form->ClientWidth()) << l->Caption();
        TComponent::Free(form);
    } while (FindNextFileA(find.get(), &found));
    EXPECT_GE(languages, 8);
    EXPECT_TRUE(failures.empty());
}

// The manifest as the system reads it from the built launcher: drawn at each
// monitor's own scale, per monitor (version 2, then the first version where
// that is unknown), and the older declaration for systems before it.
TEST(Manifest, DeclaresTheLauncherAwareOfEachMonitorsScale) {
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    const std::string launcher = WindowsPath(AUTORUN_EXE);
    context.lpSource = launcher.c_str();
    context.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE handle = CreateActCtxA(&context);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
    const struct {
        const wchar_t* Namespace;
        const wchar_t* Setting;
        const wchar_t* Value;
    } settings[] = {
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
         L"PerMonitorV2, PerMonitor"},
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
    };
    for (const auto& s : settings) {
        wchar_t value[64] = L"";
        SIZE_T written = 0;
        EXPECT_TRUE(QueryActCtxSettingsW(0, handle, s.Namespace, s.Setting, value, 64, &written))
            << GetLastError();
        EXPECT_STREQ(value, s.Value);
    }
    ReleaseActCtx(handle);
}

} // namespace
