// The real window on the screen, driven by real mouse and keyboard input and
// read back from the screen.

#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>

#include <oleacc.h>

#include <functional>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <optional>

#include "core/Handles.h"
#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestThread.h"

namespace {

// Written beside the program in SetUp before the form is created. The captions here are what later
// tests read back: "E&xit" gives the accessible name "Exit" and the shortcut "Alt+x", and %CRLF%
// in PRODUCT becomes the "\r\n" in the window caption.
const char* const Config =
    "[WELCOME]\r\nPRODUCT=Corvane%CRLF%Setup\r\n"
    "[btnInstall]\r\nCAPTION=Install Corvane Now\r\n"
    "[btnViewSystemRequirements]\r\nCAPTION=Review Our System Requirements\r\n"
    "[btnViewDocumentation]\r\nCAPTION=Read Our Documentation\r\n"
    "[btnExit]\r\nCAPTION=E&xit\r\n";

// A copy of the screen area of one window.
class ScreenShot {
public:
    // Takes the window's rectangle in screen coordinates and keeps its pixels row by row, so At
    // indexes Y * FWidth + X with X and Y relative to the window's top-left corner.
    explicit ScreenShot(HWND Wnd) {
        GetWindowRect(Wnd, &FRect);
        FWidth = FRect.right - FRect.left;
        FHeight = FRect.bottom - FRect.top;
        FPixels = CaptureScreen(FRect);
    }
    // 0x00RRGGBB of the pixel at window coordinates.
    DWORD At(int X, int Y) const { return FPixels.at(Y * FWidth + X) & 0xFFFFFF; }
    // Weighted sum of red, green and blue out of 100, giving 0..255: white 0xFFFFFF gives 255,
    // while pure red 0xFF0000 gives 255 * 30 / 100 = 76, which is below the dark-ink threshold of
    // 80 used by the tests.
    static int Luminance(DWORD P) {
        return (((P >> 16) & 0xFF) * 30 + ((P >> 8) & 0xFF) * 59 + (P & 0xFF) * 11) / 100;
    }
    // Bounds of the pixels inside R that differ from Other.
    RECT DiffBounds(const ScreenShot& Other, const RECT& R) const {
        // Starts inverted (left above right), so a region with no differing pixel returns left >
        // right, which the tests read as "nothing changed".
        RECT b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x)
                if (At(x, y) != Other.At(x, y)) {
                    // Right and bottom are exclusive, so a single differing pixel at (5, 7) gives
                    // {5, 7, 6, 8}.
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        return b;
    }

private:
    // Screen coordinates of the captured window.
    RECT FRect{};
    int FWidth = 0, FHeight = 0;
    // One DWORD per pixel, row by row; At masks off the top byte before comparing.
    std::vector<DWORD> FPixels;
};

// Each test gets a fresh application whose form is built from Config, shown, and pumped until it
// is the foreground window. The four buttons' clicks are counted by component name, and failures
// collected in FFailures are checked in TearDown.
class MainWindow : public ::testing::Test {
protected:
    // Order matters here. The layout classes are registered before the form loads, the config
    // exists before CreateForm reads it, and FRecording is emplaced after the application exists
    // but before the form, so form creation is covered.
    void SetUp() override {
        TfrmAutoRun::RegisterLayoutClasses();
        FConfigFolder = WriteConfigBesideProgram(Config);

        FApp = std::make_unique<TApplication>();
        FRecording.emplace(FailureRecorder(FFailures));
        FApp->CreateForm(frmAutoRun);
        Form().Show();
        // Replacing OnClick means a click only bumps FClicks under the sender's Name, so for
        // example Exit does not end the test run.
        for (TControl* b : Buttons())
            b->OnClick = [this](TObject* Sender) {
                ++FClicks[static_cast<TComponent*>(Sender)->Name()];
            };
        // Handles the activation and paints from Show before foreground is checked. Every
        // screenshot test relies on this.
        Pump();
        ASSERT_EQ(GetForegroundWindow(), Wnd());
    }
    // The streamed FFailures.front() is evaluated only when the expectation fails, so it never
    // reads an empty vector. Release runs before FApp.reset so the last input reaches a live
    // window.
    void TearDown() override {
        EXPECT_TRUE(FFailures.empty()) << FFailures.front();
        Release();
        FApp.reset();
        RemoveTree(FConfigFolder);
    }

    // frmAutoRun is filled by CreateForm in SetUp, so it is valid only between SetUp and TearDown.
    TfrmAutoRun& Form() { return *frmAutoRun; }
    // Not in tab order; KeyboardMovesTheFocusAndClicks keeps its own ordered list.
    std::vector<TCustomElPopupButton*> Buttons() {
        return {Form().btnInstall, Form().btnExit, Form().btnViewDocumentation,
                Form().btnViewSystemRequirements};
    }
    HWND Wnd() { return Form().Handle(); }

    // Handles every message waiting, input and paints included, as the
    // message loop would. Input sent before the call is waiting already; and
    // once nothing is left, Wine has copied what was painted to the screen.
    void Pump() {
        // A message that the application's IsKeyMsg takes is neither translated nor dispatched
        // again. The loop ends only when the queue is empty.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!FApp->IsKeyMsg(msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }

    // Converts client coordinates of Control, or of the form when Control is null, into screen
    // coordinates for the synthetic input. Control must be a windowed control, because its
    // handle's client area is the origin.
    POINT ScreenOf(TControl* Control, int X, int Y) {
        POINT p{X, Y};
        if (Control)
            ClientToScreen(static_cast<TWinControl*>(Control)->Handle(), &p);
        else
            ClientToScreen(Wnd(), &p);
        return p;
    }
    // Moves the pointer to an absolute screen point, then pumps so enter and leave are handled
    // before callers check MouseInControl or State.
    void MoveTo(POINT Screen) {
        InputMouse(Screen);
        Pump();
    }
    // The button event goes at the current cursor position, so a press lands wherever the last
    // MoveTo left the pointer.
    void Button(DWORD Flag) {
        POINT at;
        GetCursorPos(&at);
        InputMouse(at, Flag);
        Pump();
    }
    // Down and up are pumped separately, so the button passes through bsDown before the release,
    // as it would under a real click.
    void ClickAt(POINT Screen) {
        MoveTo(Screen);
        Button(MOUSEEVENTF_LEFTDOWN);
        Button(MOUSEEVENTF_LEFTUP);
    }
    void Key(WORD Vk, bool Up) {
        InputKey(Vk, Up);
        Pump();
    }
    void Press(WORD Vk) {
        Key(Vk, false);
        Key(Vk, true);
    }
    // Screen point (0, 0) lies outside the centred form, so no hover or held button carries over
    // into the next test's screenshots.
    void Release() {
        // Leaves no button or key held for the next test.
        Button(MOUSEEVENTF_LEFTUP);
        MoveTo({0, 0});
    }
    // operator[] inserts a zero for a name that was never clicked, so an unclicked button reads 0.
    int Clicks(const char* Name) { return FClicks[Name]; }
    // Maps the focused window handle back to its control, so tests can compare it with the form's
    // members.
    TWinControl* FocusedControl() { return FindControl(GetFocus()); }

    // Reset in TearDown after Release and before the config folder is removed.
    std::unique_ptr<TApplication> FApp;
    std::vector<std::string> FFailures;
    // Newer than the application's error box.
    std::optional<TExceptionHandlerScope> FRecording;
    // Keyed by component Name, filled by the OnClick handlers set in SetUp, and cleared per case
    // by some tests.
    std::map<std::string, int> FClicks;
    // The path returned by WriteConfigBesideProgram, removed as a whole tree in TearDown.
    std::string FConfigFolder;
};

// Client and window sizes being equal means there is no non-client area. Centring uses integer
// division, so a 1024-pixel-wide screen puts the left edge at (1024 - 420) / 2 = 302.
TEST_F(MainWindow, IsABorderlessCentredWindowWithItsComponentsInPlace) {
    RECT window, client;
    GetWindowRect(Wnd(), &window);
    GetClientRect(Wnd(), &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 318);
    EXPECT_EQ(window.right - window.left, 420); // no frame
    EXPECT_EQ(window.bottom - window.top, 318);
    // Neither a caption bar, a sizing frame nor a system menu style is set.
    EXPECT_FALSE(GetWindowLongA(Wnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - 420) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - 318) / 2);
    char caption[32] = "";
    GetWindowTextA(Wnd(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Corvane\r\nSetup"); // PRODUCT, which the window does not draw
    // The icons come once the window has painted.
    for (DWORD start = GetTickCount();
         !SendMessageA(Wnd(), WM_GETICON, ICON_BIG, 0) && GetTickCount() - start < 5000;)
        Pump();
    // If the five-second wait above ran out, these checks fail instead of the test hanging.
    EXPECT_TRUE(SendMessageA(Wnd(), WM_GETICON, ICON_SMALL, 0));
    EXPECT_TRUE(SendMessageA(Wnd(), WM_GETICON, ICON_BIG, 0));
    // The task-bar button, the application's window, shows them too.
    for (WPARAM size : {ICON_SMALL, ICON_BIG})
        EXPECT_EQ(SendMessageA(FApp->Handle(), WM_GETICON, size, 0),
                  SendMessageA(Wnd(), WM_GETICON, size, 0));
    // And the application's title, also one given once it shows.
    FApp->SetTitle(L"Corvane Setup");
    // A 32-byte buffer holds the 13-character title; GetWindowTextA truncates anything longer.
    char title[32] = "";
    GetWindowTextA(FApp->Handle(), title, sizeof title);
    EXPECT_STREQ(title, "Corvane Setup");

    // Expected BoundsRect values in form client coordinates, with right and bottom exclusive; for
    // example, install spans x 176 to 369 and y 202 to 233.
    const struct {
        TControl* control;
        RECT bounds;
    } table[] = {
        {Form().pnlBody, {0, 0, 420, 318}},
        {Form().imgBackground, {0, 0, 420, 318}},
        {Form().btnInstall, {176, 202, 176 + 193, 202 + 31}},
        {Form().btnViewSystemRequirements, {14, 249, 14 + 241, 249 + 18}},
        {Form().btnViewDocumentation, {14, 266, 14 + 241, 266 + 18}},
        {Form().btnExit, {330, 279, 330 + 70, 279 + 22}},
    };
    for (const auto& t : table) {
        RECT b = t.control->BoundsRect();
        EXPECT_TRUE(EqualRect(&b, &t.bounds)) << t.control->Name() << " " << b.left << "," << b.top
                                              << "," << b.right << "," << b.bottom;
    }
    // For these two buttons, the real child window's screen rectangle, with both corners mapped
    // into form client coordinates through the RECT-as-two-POINTs cast, must equal BoundsRect.
    for (TWinControl* w : std::vector<TWinControl*>{Form().btnInstall, Form().btnExit}) {
        RECT r;
        GetWindowRect(w->Handle(), &r);
        MapWindowPoints(nullptr, Wnd(), reinterpret_cast<POINT*>(&r), 2);
        RECT b = w->BoundsRect();
        EXPECT_TRUE(EqualRect(&r, &b)) << w->Name();
    }
    EXPECT_EQ(Form().lblWelcome1->Left(), 14);
    EXPECT_EQ(Form().lblWelcome1->Top(), 70);
    EXPECT_EQ(Form().lblCopyright->Left(), 14);
    EXPECT_EQ(Form().lblCopyright->Top(), 288);
    for (TLabel* l : {Form().lblWelcome1, Form().lblCopyright, Form().lblFullVersion})
        EXPECT_EQ(l->Height(), 13) << l->Name();
    // The tab order of the four buttons.
    EXPECT_EQ(Form().btnInstall->TabOrder(), 0);
    EXPECT_EQ(Form().btnViewSystemRequirements->TabOrder(), 1);
    EXPECT_EQ(Form().btnViewDocumentation->TabOrder(), 2);
    EXPECT_EQ(Form().btnExit->TabOrder(), 3);
    // SetUp leaves the focus on the button with tab order 0.
    EXPECT_EQ(FocusedControl(), Form().btnInstall);
}

// The version label grows leftward. For every caption length from 0 to 20, the empty caption
// included, its right edge stays at 411.
TEST_F(MainWindow, VersionLabelKeepsItsRightEdgeAndLongWelcomeIsCut) {
    std::string version;
    for (int length = 0; length <= 20; ++length) {
        Form().lblFullVersion->SetCaption(version);
        EXPECT_EQ(Form().lblFullVersion->Left() + Form().lblFullVersion->Width(), 411)
            << "'" << version << "'";
        // Appends a digit on even lengths and a dot on odd ones, building "0", "0.", "0.2",
        // "0.2.", "0.2.4" and so on.
        version += static_cast<char>(length % 2 ? '.' : '0' + length % 10);
    }
    // An ampersand marks an access key and is not shown; two show one.
    auto plainWidth = [&](const char* Text) {
        // DT_NOPREFIX measures '&' literally, so comparing with the label's width shows how the
        // label itself treated ampersands.
        RECT r{0, 0, 0, 0};
        TUniqueWindowDC dc = ClientDC(nullptr);
        auto font = SelectInto(dc.get(), Form().lblWelcome1->Font().Handle());
        DrawTextA(dc.get(), Text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return static_cast<int>(r.right);
    };
    Form().lblWelcome1->SetCaption("Terms && Conditions");
    // "&&" is expected to measure exactly as one literal '&'.
    EXPECT_EQ(Form().lblWelcome1->Width(), plainWidth("Terms & Conditions"));
    Form().lblWelcome1->SetCaption("Terms & Conditions");
    // A single '&' drops out, leaving two spaces, and the space after it still takes its width.
    EXPECT_EQ(Form().lblWelcome1->Width(), plainWidth("Terms  Conditions"));
    // 120 W's are far wider than 420 pixels. The label keeps its left edge at 14 and extends past
    // the form, whose client area clips it.
    Form().lblWelcome1->SetCaption(std::string(120, 'W'));
    EXPECT_EQ(Form().lblWelcome1->Left(), 14);
    EXPECT_GT(Form().lblWelcome1->Left() + Form().lblWelcome1->Width(), 420);
    Pump();
    ScreenShot shot(Wnd());
    // Column 419 is the last client column, and row 76 lies inside the label (top 70, height 13).
    // A bright pixel there shows text drawn right up to the edge.
    EXPECT_GT(ScreenShot::Luminance(shot.At(419, 76)), 150); // the text reaches the edge
}

RECT BoundsOf(TControl* C) {
    return C->BoundsRect();
}
// Integer division: exit's bounds {330, 279, 400, 301} give (365, 290).
POINT Centre(const RECT& R) {
    return {(R.left + R.right) / 2, (R.top + R.bottom) / 2};
}
// Shifts R into coordinates whose origin is Of's top-left, so difference boxes can be compared
// with button-relative rectangles.
RECT Local(const RECT& R, const RECT& Of) {
    return {R.left - Of.left, R.top - Of.top, R.right - Of.left, R.bottom - Of.top};
}
::testing::AssertionResult SameRect(const RECT& A, const RECT& B) {
    // Returns an AssertionResult, so a failing EXPECT_TRUE prints both rectangles.
    if (EqualRect(&A, &B))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << A.left << "," << A.top << "," << A.right << "," << A.bottom << ") vs ("
           << B.left << "," << B.top << "," << B.right << "," << B.bottom << ")";
}

TEST_F(MainWindow, PictureFillsTheWindowAndCaptionsSitCentredOnTheLightPanels) {
    // The picture stretched from 420 x 315 to 420 x 318 by repeating rows: each
    // row of the window shows the picture's row at its height or the next.
    TUniqueWindowDC screen = ClientDC(nullptr);
    // A memory DC compatible with the screen, so GetPixel can read the picture resource directly.
    TUniqueMemoryDC src(CreateCompatibleDC(screen.get()));
    // Loads the BACKGROUND bitmap from the test program's own module as a DIB section.
    TUniqueBitmap picture(static_cast<HBITMAP>(LoadImageA(
        GetModuleHandleA(nullptr), "BACKGROUND", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    ASSERT_TRUE(picture);
    auto selectPicture = SelectInto(src.get(), picture.get());
    // Repacks COLORREF (red in the low byte) into 0x00RRGGBB, so it compares with ScreenShot::At.
    auto pictureAt = [&](int X, int Y) {
        COLORREF c = GetPixel(src.get(), X, Y);
        return static_cast<DWORD>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    Form().btnViewDocumentation->SetFocus(); // no focus rectangle on the push buttons
    Pump();
    ScreenShot shot(Wnd());
    // Points away from the labels and the buttons, all over the window.
    int compared = 0, equal = 0;
    // A grid starting at (2, 2) with steps of 23 down and 29 across gives 14 rows by 15 columns,
    // 210 points before covered ones are skipped.
    for (int y = 2; y < 318; y += 23)
        for (int x = 2; x < 420; x += 29) {
            POINT p{x, y};
            bool covered = false;
            // A point inside any label's or button's bounds is left out, since those draw over the
            // picture.
            for (TControl* c : std::vector<TControl*>{Form().lblWelcome1, Form().lblFullVersion,
                                                      Form().lblCopyright, Form().btnInstall,
                                                      Form().btnExit, Form().btnViewDocumentation,
                                                      Form().btnViewSystemRequirements}) {
                RECT r = c->BoundsRect();
                covered = covered || PtInRect(&r, p);
            }
            if (covered)
                continue;
            // Integer scaling from 318 window rows to 315 picture rows: y = 301 gives 301 * 315 /
            // 318 = 298. Because a repeated row can shift by one, the next picture row, capped at
            // 314, is accepted too.
            const int row = y * 315 / 318;
            ++compared;
            equal += shot.At(x, y) == pictureAt(x, row) ||
                     shot.At(x, y) == pictureAt(x, std::min(row + 1, 314));
        }
    // More than 150 points must actually be compared, so the equality below cannot pass on a
    // handful of points.
    EXPECT_GT(compared, 150);
    EXPECT_EQ(equal, compared);

    for (TControl* b : std::vector<TControl*>{Form().btnInstall, Form().btnExit}) {
        RECT r = b->BoundsRect();
        // Inverted start, so an empty box (left >= right) means no dark pixel was found.
        RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        int light = 0, all = 0;
        // Scans a margin inside the button's edges; dark pixels (below 80) extend the ink box, and
        // bright ones (above 200) count as panel.
        for (int y = r.top + 4; y < r.bottom - 3; ++y)
            for (int x = r.left + 4; x < r.right - 4; ++x) {
                int l = ScreenShot::Luminance(shot.At(x, y));
                ++all;
                light += l > 200;
                if (l < 80) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
            }
        // Stops this test when no dark pixel was found, since the centring checks would be
        // meaningless.
        ASSERT_LT(ink.left, ink.right) << b->Name() << ": no caption drawn";
        // Centred by its measured width (the glyphs' ink may end short of it).
        RECT text{0, 0, 0, 0};
        TUniqueWindowDC dc = ClientDC(nullptr);
        auto font = SelectInto(dc.get(), b->Font().Handle());
        // DT_CALCRECT only measures, putting the width in text.right. Without DT_NOPREFIX, "E&xit"
        // is measured as "Exit".
        DrawTextA(dc.get(), b->Caption().c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
        // Centred within the button less one pixel on each side: a 70-wide button with a 20-wide
        // caption gives left = 330 + 1 + (70 - 2 - 20) / 2 = 355.
        int expectedLeft = r.left + 1 + (r.right - r.left - 2 - text.right) / 2;
        EXPECT_NEAR(ink.left, expectedLeft, 1) << b->Name();
        EXPECT_LE(ink.right, expectedLeft + text.right) << b->Name();
        // The ink's vertical centre must be within 2.5 pixels of the button's centre.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (r.top + r.bottom) / 2.0, 2.5) << b->Name();
        // Over 60% of the scanned pixels must be bright, showing a light panel behind the caption.
        EXPECT_GT(light * 10, all * 6) << b->Name() << ": the panel beneath is not light";
    }
}

TEST_F(MainWindow, FocusRectangleIsTheOnlyDifferenceAndNoStateDrawsAFrame) {
    RECT exit = BoundsOf(Form().btnExit);
    RECT install = BoundsOf(Form().btnInstall);
    // The before picture needs the focus on install, as SetUp leaves it.
    ASSERT_EQ(FocusedControl(), Form().btnInstall);
    ScreenShot installFocused(Wnd());
    Form().btnExit->SetFocus();
    Pump();
    ScreenShot exitFocused(Wnd());
    // Focused: the dotted rectangle inset by 3, nothing else.
    EXPECT_TRUE(
        SameRect(Local(exitFocused.DiffBounds(installFocused, exit), exit), {3, 3, 67, 19}));
    EXPECT_TRUE(
        SameRect(Local(installFocused.DiffBounds(exitFocused, install), install), {3, 3, 190, 28}));

    // Hot: the pointer over the unfocused install button changes nothing.
    MoveTo(ScreenOf(nullptr, Centre(install).x, Centre(install).y));
    // The move must have registered as hover before the screenshot.
    EXPECT_TRUE(Form().btnInstall->MouseInControl());
    ScreenShot hot(Wnd());
    // Install is unfocused in both exitFocused and hot, so the only possible difference is the
    // hover itself.
    RECT none = hot.DiffBounds(exitFocused, install);
    EXPECT_GT(none.left, none.right) << "the hot button looks different";

    // Pressed: the press focuses the button; the caption moves, inside the
    // focus rectangle, and no frame shows.
    Form().btnInstall->SetFocus();
    Pump();
    ScreenShot focusedHot(Wnd());
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(Form().btnInstall->State(), bsDown);
    ScreenShot pressed(Wnd());
    // Changed pixels, relative to install's top-left.
    RECT moved = Local(pressed.DiffBounds(focusedHot, install), install);
    EXPECT_LT(moved.left, moved.right) << "no press shows";
    // The changes must stay within {4, 4, 189, 27}, one pixel inside the focus rectangle drawn at
    // inset 3.
    EXPECT_TRUE(moved.left >= 4 && moved.top >= 4 && moved.right <= 189 && moved.bottom <= 27)
        << moved.left << "," << moved.top << "," << moved.right << "," << moved.bottom;
    // Lets the button up so it is not left in bsDown.
    Button(MOUSEEVENTF_LEFTUP);
}

// The French install caption nearly fills its button: pressed with the mouse
// or the space bar, it moves one pixel right and down as it is, its text never
// cut for that pixel.
TEST_F(MainWindow, ALongCaptionMovesWholeWhenPressed) {
    TCustomElPopupButton* b = Form().btnInstall;
    // A caption chosen to nearly fill the button.
    b->SetCaption("Installer Corvane maintenant");
    // Needed is the caption's width and Available the room it has. The asserts below require it to
    // fit at rest with at most 12 pixels to spare.
    const auto fit = b->CaptionFit();
    ASSERT_LE(fit.Needed, fit.Available) << "cut at rest already";
    ASSERT_GE(fit.Needed + 12, fit.Available) << "a caption that leaves room";
    const RECT r = BoundsOf(b);
    // inside is (20, 15) in the button's own client area; away is a form point below the welcome
    // text, clear of every button.
    const POINT inside = ScreenOf(b, 20, 15), away = ScreenOf(nullptr, 40, 150);
    // The caption's dark ink on the light panel, inside the focus rectangle,
    // in button coordinates less Shift.
    auto inkOf = [&](const ScreenShot& Shot, int Shift) {
        // The scan window moves by Shift and stored points subtract it, so a caption drawn
        // identically but one pixel right and down gives the same set when Shift is 1.
        std::set<std::pair<int, int>> ink;
        for (int y = 4 + Shift; y < r.bottom - r.top - 5 + Shift; ++y)
            for (int x = 4 + Shift; x < r.right - r.left - 5 + Shift; ++x)
                if (ScreenShot::Luminance(Shot.At(r.left + x, r.top + y)) < 80)
                    ink.insert({x - Shift, y - Shift});
        return ink;
    };
    // Each case names a start position for the pointer, an action that presses the button and one
    // that lets it go.
    const struct {
        const char* Name;
        POINT Pointer;
        std::function<void()> Press, Release;
    } cases[] = {
        {"mouse", inside, [&] { Button(MOUSEEVENTF_LEFTDOWN); },
         [&] {
             MoveTo(away); // let go outside: no click
             Button(MOUSEEVENTF_LEFTUP);
         }},
        {"space bar", away, [&] { Key(VK_SPACE, false); }, [&] { Key(VK_SPACE, true); }},
    };
    // Both cases run on the same button in turn; each restores focus and pointer first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The space bar goes to the focused control, and the mouse case also starts from a focused
        // button.
        b->SetFocus();
        // The pointer moves before the at-rest capture, so hover appears in every picture of the
        // case.
        MoveTo(c.Pointer);
        const auto atRest = inkOf(ScreenShot(Wnd()), 0);
        // Over 100 dark pixels are required, so an empty set cannot compare equal.
        EXPECT_GT(atRest.size(), 100u);
        c.Press();
        EXPECT_EQ(b->State(), bsDown);
        // Pressed: the same ink, exactly one pixel right and down.
        EXPECT_TRUE(inkOf(ScreenShot(Wnd()), 1) == atRest) << "the pressed caption changed";
        c.Release();
        EXPECT_EQ(b->State(), bsUp);
        // Released: back to the exact at-rest pixels.
        EXPECT_TRUE(inkOf(ScreenShot(Wnd()), 0) == atRest);
    }
}

TEST_F(MainWindow, DisabledButtonShowsTheEmbossedCaption) {
    RECT exit = BoundsOf(Form().btnExit);
    // Exit is disabled only for this test and enabled again at the end.
    Form().btnExit->SetEnabled(false);
    Pump();
    EXPECT_EQ(Form().btnExit->State(), bsDisabled);
    ScreenShot shot(Wnd());
    // Converts a system colour into 0x00RRGGBB for comparison with screenshot pixels.
    auto rgb = [](int index) {
        COLORREF c = GetSysColor(index);
        return static_cast<DWORD>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    // Counts exact matches of the button highlight and shadow colours and of pure black inside
    // exit's bounds.
    int highlight = 0, shadow = 0, black = 0;
    for (int y = exit.top; y < exit.bottom; ++y)
        for (int x = exit.left; x < exit.right; ++x) {
            DWORD p = shot.At(x, y);
            highlight += p == rgb(COLOR_BTNHIGHLIGHT);
            shadow += p == rgb(COLOR_BTNSHADOW);
            black += p == 0;
        }
    EXPECT_GT(shadow, 20);
    EXPECT_GT(highlight, 10);
    // Pure black inside a disabled button means the enabled caption is still drawn.
    EXPECT_EQ(black, 0) << "the normal caption is still drawn";
    Form().btnExit->SetEnabled(true);
    Pump();
    EXPECT_EQ(Form().btnExit->State(), bsUp);
}

TEST_F(MainWindow, MouseClicksFireOnceInsideAndNeverOutside) {
    RECT exit = BoundsOf(Form().btnExit);
    // Exit's centre in screen coordinates, reused for every step below.
    POINT centre = ScreenOf(nullptr, Centre(exit).x, Centre(exit).y);
    ClickAt(centre);
    EXPECT_EQ(Clicks("btnExit"), 1);

    // Released outside: nothing.
    MoveTo(centre);
    Button(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(Form().btnExit->State(), bsDown);
    // 40 pixels up leaves the 22-pixel-tall button. While still held, it must show as up and not
    // hovered.
    MoveTo({centre.x, centre.y - 40});
    EXPECT_EQ(Form().btnExit->State(), bsUp);
    EXPECT_FALSE(Form().btnExit->MouseInControl());
    // Releasing outside must not click, so the count stays at 1.
    Button(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(Clicks("btnExit"), 1);
    EXPECT_EQ(Form().btnExit->State(), bsUp);
    EXPECT_FALSE(Form().btnExit->MouseInControl());

    // Out and back in while held: the press comes back and the release clicks.
    MoveTo(centre);
    Button(MOUSEEVENTF_LEFTDOWN);
    // 60 pixels right of the centre is x 425 in form coordinates, past both exit's right edge at
    // 400 and the form's at 420.
    MoveTo({centre.x + 60, centre.y});
    EXPECT_EQ(Form().btnExit->State(), bsUp);
    MoveTo(centre);
    // Coming back in while held restores the pressed state, so the release below clicks.
    EXPECT_EQ(Form().btnExit->State(), bsDown);
    EXPECT_TRUE(Form().btnExit->MouseInControl());
    Button(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(Clicks("btnExit"), 2);
    EXPECT_TRUE(Form().btnExit->MouseInControl());

    // The right button neither presses nor clicks; a link clicks like a button.
    Button(MOUSEEVENTF_RIGHTDOWN);
    // A right press must not move exit out of bsUp.
    EXPECT_EQ(Form().btnExit->State(), bsUp);
    Button(MOUSEEVENTF_RIGHTUP);
    RECT doc = BoundsOf(Form().btnViewDocumentation);
    // 20 pixels in from the link's left edge, at its vertical centre. The click also moves the
    // focus there.
    ClickAt(ScreenOf(nullptr, doc.left + 20, Centre(doc).y));
    EXPECT_EQ(Clicks("btnViewDocumentation"), 1);
    EXPECT_EQ(FocusedControl(), Form().btnViewDocumentation);
    EXPECT_EQ(Clicks("btnExit"), 2);
    EXPECT_EQ(Clicks("btnInstall"), 0);
}

TEST_F(MainWindow, KeyboardMovesTheFocusAndClicks) {
    ASSERT_EQ(FocusedControl(), Form().btnInstall);
    Press(VK_RETURN); // clicks on key-down
    EXPECT_EQ(Clicks("btnInstall"), 1);
    // The space bar presses on key-down and clicks only on key-up.
    Key(VK_SPACE, false);
    EXPECT_EQ(Form().btnInstall->State(), bsDown);
    EXPECT_EQ(Clicks("btnInstall"), 1);
    Key(VK_SPACE, true);
    EXPECT_EQ(Form().btnInstall->State(), bsUp);
    EXPECT_EQ(Clicks("btnInstall"), 2);

    // Expected tab order, the same as the TabOrder values checked in the first test.
    const std::vector<TWinControl*> order{Form().btnInstall, Form().btnViewSystemRequirements,
                                          Form().btnViewDocumentation, Form().btnExit};
    // i runs from 1 to 4; i % 4 wraps, so the fourth Tab returns to install at index 0.
    for (size_t i = 1; i <= order.size(); ++i) {
        Press(VK_TAB);
        EXPECT_EQ(FocusedControl(), order[i % order.size()]) << "Tab " << i;
    }
    // Shift+Tab from install wraps back to exit.
    Key(VK_SHIFT, false);
    Press(VK_TAB);
    Key(VK_SHIFT, true);
    EXPECT_EQ(FocusedControl(), Form().btnExit);
    // Right and down move forward, up and left move back, and both ends wrap.
    Press(VK_RIGHT);
    EXPECT_EQ(FocusedControl(), Form().btnInstall);
    Press(VK_DOWN);
    EXPECT_EQ(FocusedControl(), Form().btnViewSystemRequirements);
    Press(VK_UP);
    EXPECT_EQ(FocusedControl(), Form().btnInstall);
    Press(VK_LEFT);
    EXPECT_EQ(FocusedControl(), Form().btnExit);
    // From exit, two Tabs reach install and then the requirements link, which Enter clicks.
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_RETURN); // on a link
    EXPECT_EQ(Clicks("btnViewSystemRequirements"), 1);
}

// Escape clicks Exit even while install holds the focus.
TEST_F(MainWindow, EscapeClicksExitAndTheAcceleratorWorks) {
    ASSERT_EQ(FocusedControl(), Form().btnInstall);
    Press(VK_ESCAPE);
    EXPECT_EQ(Clicks("btnExit"), 1);
    EXPECT_EQ(Clicks("btnInstall"), 0);

    // 'X' alone, without Alt, triggers the E&xit accelerator and leaves the focus where it was.
    Press('X'); // the caption is E&xit
    EXPECT_EQ(Clicks("btnExit"), 2);
    EXPECT_EQ(FocusedControl(), Form().btnInstall);

    // With Exit disabled, Escape is expected to click the focused install button instead, and 'X'
    // to click nothing.
    Form().btnExit->SetEnabled(false);
    Press(VK_ESCAPE);
    EXPECT_EQ(Clicks("btnInstall"), 1);
    Press('X');
    EXPECT_EQ(Clicks("btnExit"), 2);
}

// Watches what is sent to the window's procedure on this thread.
std::vector<std::pair<UINT, WPARAM>>* SentMessages = nullptr;
// Set by a test before it installs the hook.
HWND WatchedWindow = nullptr;
// A WH_CALLWNDPROC hook procedure. It records message and wParam only for WatchedWindow, and only
// while SentMessages points at a vector. Every call is passed on to the next hook.
LRESULT CALLBACK WatchSent(int Code, WPARAM WParam, LPARAM LParam) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(LParam);
    if (Code == HC_ACTION && cwp->hwnd == WatchedWindow && SentMessages)
        SentMessages->emplace_back(cwp->message, cwp->wParam);
    return CallNextHookEx(nullptr, Code, WParam, LParam);
}

// Input sent from another thread, so that it goes on while this thread runs
// a modal loop that the input itself starts (the window's move loop). Each
// returns once the window's thread has taken what it sent.
void SendMouse(POINT Screen, DWORD Flags) {
    // Relies on WatchedWindow being set, because it waits on that window before returning.
    InputMouse(Screen, Flags);
    for (int i = 0; i < 3; ++i)
        Answers(WatchedWindow);
}

// Sends the key's down and up together, then waits as SendMouse does.
void SendKey(WORD Vk) {
    InputKey(Vk, false);
    InputKey(Vk, true);
    for (int i = 0; i < 3; ++i)
        Answers(WatchedWindow);
}

// Keys as people hold and combine them: the keyboard repeats a key held down,
// which clicks once all the same; the space bar with Alt, Ctrl or Shift never
// clicks, whichever key is let go first, and Alt+Space goes to the system.
TEST_F(MainWindow, AHeldKeyClicksOnceAndAModifiedSpaceBarNever) {
    // SentMessages points at this local vector only while the hook is installed, and is reset at
    // the end.
    std::vector<std::pair<UINT, WPARAM>> sent;
    SentMessages = &sent;
    WatchedWindow = Wnd();
    // Hooks this thread only, so only messages sent to this thread's windows are seen.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchSent, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    auto held = [](WORD Vk) {
        // Six key-downs, the first plus five auto-repeats, then one key-up. For Enter this must
        // still click only once.
        std::vector<std::pair<WORD, bool>> keys(6, {Vk, false}); // the first and 5 repeats
        keys.push_back({Vk, true});
        return keys;
    };
    // Modifier down, space down, then the two releases in either order.
    auto with = [](WORD Modifier, bool ModifierFirst) {
        return std::vector<std::pair<WORD, bool>>{{Modifier, false},
                                                  {VK_SPACE, false},
                                                  {ModifierFirst ? Modifier : VK_SPACE, true},
                                                  {ModifierFirst ? VK_SPACE : Modifier, true}};
    };
    // Install and Exit are the expected click counts; ToTheSystem says whether WM_SYSCOMMAND with
    // SC_KEYMENU must be sent.
    const struct {
        const char* Name;
        std::vector<std::pair<WORD, bool>> Keys; // key, up
        int Install, Exit;                       // clicks
        bool ToTheSystem;
    } cases[] = {
        {"Enter held", held(VK_RETURN), 1, 0, false},
        {"space bar held", held(VK_SPACE), 1, 0, false},
        {"Escape held", held(VK_ESCAPE), 0, 1, false},
        // The focus goes, and comes back for the next key: the button has
        // forgotten the space bar's press.
        {"space bar held, then Tab",
         {{VK_SPACE, false}, {VK_TAB, false}, {VK_TAB, true}, {VK_SPACE, true}},
         0,
         0,
         false},
        {"Alt+Space, Alt let go first", with(VK_MENU, true), 0, 0, true},
        {"Alt+Space, space let go first", with(VK_MENU, false), 0, 0, true},
        {"Ctrl+Space, Ctrl let go first", with(VK_CONTROL, true), 0, 0, false},
        {"Ctrl+Space, space let go first", with(VK_CONTROL, false), 0, 0, false},
        {"Shift+Space, Shift let go first", with(VK_SHIFT, true), 0, 0, false},
        {"Shift+Space, space let go first", with(VK_SHIFT, false), 0, 0, false},
        {"space bar held, then Shift",
         {{VK_SPACE, false}, {VK_SHIFT, false}, {VK_SPACE, true}, {VK_SHIFT, true}},
         0,
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with the focus on install and with the click counts and the sent log
        // cleared.
        Form().btnInstall->SetFocus();
        Pump();
        FClicks.clear();
        sent.clear();
        for (auto [vk, up] : c.Keys) {
            Key(vk, up);
            // Only in cases that start with the space bar, every space key-down, repeats included,
            // must leave install pressed.
            if (vk == VK_SPACE && !up && c.Keys.front().first == VK_SPACE) {
                EXPECT_EQ(Form().btnInstall->State(), bsDown) << "held";
            }
        }
        EXPECT_EQ(Clicks("btnInstall"), c.Install);
        EXPECT_EQ(Clicks("btnExit"), c.Exit);
        // Whatever the combination, install must end up released.
        EXPECT_EQ(Form().btnInstall->State(), bsUp);
        // Any number of SC_KEYMENU commands counts as true.
        const bool toTheSystem = std::count(sent.begin(), sent.end(),
                                            std::pair<UINT, WPARAM>{WM_SYSCOMMAND, SC_KEYMENU});
        EXPECT_EQ(toTheSystem, c.ToTheSystem);
    }
    UnhookWindowsHookEx(hook);
    SentMessages = nullptr;
}

TEST_F(MainWindow, PressingOnThePictureMovesTheWindowButNotOnALabel) {
    std::vector<std::pair<UINT, WPARAM>> sent;
    SentMessages = &sent;
    WatchedWindow = Wnd();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchSent, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // Counts SC_MOVE | HTCAPTION system commands sent to the form, each standing for one started
    // move.
    auto moveCommands = [&] {
        return static_cast<int>(std::count(
            sent.begin(), sent.end(), std::pair<UINT, WPARAM>{WM_SYSCOMMAND, SC_MOVE | HTCAPTION}));
    };
    // The input comes from another thread, because the move loop runs inside Pump's dispatch and
    // does not return until the drag ends. This thread keeps pumping, waiting up to 10 ms for
    // input each round, until the input thread is done.
    auto drag = [&](POINT Start, DWORD Down, DWORD Up, bool EndWithEscape) {
        std::atomic<bool> done{false};
        TestThread input([&] {
            SendMouse(Start, 0);
            SendMouse(Start, Down);
            // Five steps of (8, 6) add up to (40, 30), where the button is let go.
            for (int step = 1; step <= 5; ++step)
                SendMouse({Start.x + 8 * step, Start.y + 6 * step}, 0);
            SendMouse({Start.x + 40, Start.y + 30}, Up);
            if (EndWithEscape)
                SendKey(VK_ESCAPE);
            done = true;
        });
        while (!done) {
            Pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        // Joins the input thread, then handles anything still queued.
        input.WaitFor();
        Pump();
    };
    const struct {
        DWORD down, up;
        const char* name;
    } buttons[] = {{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, "left"},
                   {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, "right"},
                   {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, "middle"}};
    for (const auto& b : buttons) {
        RECT before;
        GetWindowRect(Wnd(), &before);
        // Only the right and middle buttons end with Escape.
        drag(ScreenOf(nullptr, 120, 150), b.down, b.up, b.down != MOUSEEVENTF_LEFTDOWN);
        RECT after;
        GetWindowRect(Wnd(), &after);
        // The pointer difference gives the button's index, so the expected count grows by one per
        // button: 1, 2, 3.
        EXPECT_EQ(moveCommands(), &b - buttons + 1) << b.name;
        // Only reported: the distance is checked for the left button alone.
        std::printf("%s button: window moved by (%ld, %ld)\n", b.name, after.left - before.left,
                    after.top - before.top);
        // With the left button held the window follows the pointer; the other
        // buttons start the platform's move from the keyboard, which Escape ends.
        if (b.down == MOUSEEVENTF_LEFTDOWN) {
            // With the left button the window moves exactly as far as the pointer did.
            EXPECT_EQ(after.left - before.left, 40) << b.name;
            EXPECT_EQ(after.top - before.top, 30) << b.name;
        }
    }
    // A press on a label is the label's: no move.
    int commands = moveCommands();
    RECT before;
    GetWindowRect(Wnd(), &before);
    RECT label = BoundsOf(Form().lblWelcome1);
    // Presses 10 pixels into the welcome label at its vertical centre; the window must stay put
    // and no move command may be sent.
    drag(ScreenOf(nullptr, label.left + 10, Centre(label).y), MOUSEEVENTF_LEFTDOWN,
         MOUSEEVENTF_LEFTUP, false);
    RECT after;
    GetWindowRect(Wnd(), &after);
    EXPECT_TRUE(SameRect(after, before));
    EXPECT_EQ(moveCommands(), commands);
    UnhookWindowsHookEx(hook);
    SentMessages = nullptr;
}

// EnumChildWindows already visits every descendant, so counting each call covers the whole subtree
// without recursion.
BOOL CALLBACK CountChildWindow(HWND, LPARAM Count) {
    ++*reinterpret_cast<int*>(Count);
    return TRUE;
}

// Counts a top-level window and all its descendants.
BOOL CALLBACK CountWindowTree(HWND Wnd, LPARAM Count) {
    ++*reinterpret_cast<int*>(Count);
    EnumChildWindows(Wnd, CountChildWindow, Count);
    return TRUE;
}

TEST_F(MainWindow, ResourceCountsStayFlatOverThousandsOfHoversAndPaints) {
    RECT install = BoundsOf(Form().btnInstall);
    RECT exit = BoundsOf(Form().btnExit);
    // Even i uses exit and odd i uses install; i % 4 < 2 picks enter for i = 0 and 1 and leave for
    // 2 and 3. Each button thus gets enter, then leave, and each change is followed by a repaint.
    auto hoverAndPaint = [&](int Times) {
        for (int i = 0; i < Times; ++i) {
            RECT r = i % 2 ? install : exit;
            TCustomElPopupButton* b = i % 2 ? Form().btnInstall : Form().btnExit;
            b->Perform(i % 4 < 2 ? CM_MOUSEENTER : CM_MOUSELEAVE);
            b->Repaint();
            (void)r;
        }
        // Ends with one repaint of the whole body and a pump.
        Form().pnlBody->Repaint();
        Pump();
    };
    POINT a = ScreenOf(nullptr, Centre(install).x, Centre(install).y);
    POINT b = ScreenOf(nullptr, Centre(exit).x, Centre(exit).y);
    // Warm-up: allocations made the first time round are not counted against the measurement.
    hoverAndPaint(50); // caches settle
    MoveTo(a);
    MoveTo(b);
    // Taken after the real pointer has hovered both buttons, so the baseline includes anything
    // real hover creates.
    int gdiBefore = GdiObjectCount();
    auto windowCount = [] {
        int n = 0;
        EnumThreadWindows(GetCurrentThreadId(), CountWindowTree, reinterpret_cast<LPARAM>(&n));
        return n;
    };
    int windowsBefore = windowCount();
    DWORD start = GetTickCount();
    hoverAndPaint(2000);
    DWORD elapsed = GetTickCount() - start;
    int gdiAfter = GdiObjectCount();
    // GDI object count must not grow at all over 2000 changes, and no window may appear or vanish.
    EXPECT_LE(gdiAfter - gdiBefore, 0) << gdiBefore << " -> " << gdiAfter;
    EXPECT_EQ(windowCount(), windowsBefore);
    // Real hover changes with the pointer, fewer of them, the same way.
    for (int i = 0; i < 40; ++i)
        MoveTo(i % 2 ? a : b);
    // Real pointer moves, checked against the same baseline.
    EXPECT_LE(GdiObjectCount() - gdiBefore, 0);
    std::printf("2000 hover changes with repaints: %lu ms; GDI objects %d -> %d\n", elapsed,
                gdiBefore, gdiAfter);
}

TEST_F(MainWindow, PaintsQuickly) {
    // Converts performance-counter ticks into milliseconds per call: 2,000,000 ticks at 10 MHz
    // over 200 calls gives 1 ms.
    auto average = [&](auto Paint, int Times) {
        LARGE_INTEGER f, a, b;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&a);
        for (int i = 0; i < Times; ++i)
            Paint();
        QueryPerformanceCounter(&b);
        return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / f.QuadPart / Times;
    };
    for (TCustomElPopupButton* b : Buttons()) {
        double ms = average([&] { b->Repaint(); }, 200);
        std::printf("one paint of %s: %.3f ms\n", b->Name().c_str(), ms);
        EXPECT_LT(ms, 20.0) << b->Name();
    }
    double window = average(
        [&] {
            // RDW_UPDATENOW paints the window and its children before RedrawWindow returns, so the
            // timing includes the painting.
            RedrawWindow(Wnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        },
        100);
    std::printf("one paint of the whole window: %.3f ms; GDI objects at rest: %d\n", window,
                GdiObjectCount());
    EXPECT_LT(window, 100.0);
}

// What a screen reader is told of one object, the way it asks.
struct TAccessibleAnswer {
    // Empty when the matching call did not return S_OK.
    std::string Name, Action, Shortcut;
    // Left at -1 when the call failed or did not return a VT_I4.
    long Role = -1, State = -1;
};

// Frees the BSTR it is given. Each UTF-16 unit is cut to its low byte, so comparisons hold for
// ASCII text such as these captions. A null BSTR gives "".
std::string Narrow(BSTR Text) {
    std::string s;
    for (const wchar_t* p = Text; p && *p; ++p)
        s += static_cast<char>(*p);
    SysFreeString(Text);
    return s;
}

// Asks the way a screen reader does: by child id, with CHILDID_SELF for the object itself. text is
// reset to null before each call so a failed call leaves nothing for Narrow to free again. Any
// result but S_OK, S_FALSE included, leaves the field empty.
TAccessibleAnswer Ask(IAccessible* Object, long Child) {
    TAccessibleAnswer a;
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = Child;
    BSTR text = nullptr;
    if (Object->get_accName(id, &text) == S_OK)
        a.Name = Narrow(text);
    text = nullptr;
    if (Object->get_accDefaultAction(id, &text) == S_OK)
        a.Action = Narrow(text);
    text = nullptr;
    if (Object->get_accKeyboardShortcut(id, &text) == S_OK)
        a.Shortcut = Narrow(text);
    // Read only when the call succeeded and the type is VT_I4.
    VARIANT v;
    if (Object->get_accRole(id, &v) == S_OK && v.vt == VT_I4)
        a.Role = v.lVal;
    if (Object->get_accState(id, &v) == S_OK && v.vt == VT_I4)
        a.State = v.lVal;
    return a;
}

using TAccessible = TComRef<IAccessible>;

// The window's client accessible object. On failure the reference stays empty, which callers test
// as a bool.
TAccessible ClientObject(HWND Wnd) {
    TAccessible object;
    AccessibleObjectFromWindow(Wnd, OBJID_CLIENT, IID_IAccessible, object.put_void());
    return object;
}

// Screen readers ask through the system's accessibility functions, as
// another process would; the window answers them on this thread.
class AccessibleWindow : public MainWindow {
protected:
    // COM is initialised before the base SetUp creates the form and uninitialised after the base
    // TearDown has destroyed the application.
    void SetUp() override {
        CoInitialize(nullptr);
        MainWindow::SetUp();
    }
    void TearDown() override {
        MainWindow::TearDown();
        CoUninitialize();
    }
    // An empty object is recorded as a non-fatal failure, and a default answer is returned so the
    // test continues.
    TAccessibleAnswer AskButton(TWinControl* Button) {
        TAccessible object = ClientObject(Button->Handle());
        EXPECT_TRUE(object) << Button->Name();
        return object ? Ask(object.get(), CHILDID_SELF) : TAccessibleAnswer{};
    }
};

TEST_F(AccessibleWindow, ButtonsTellTheirNameRoleStateAndDefaultAction) {
    // Captured before any question, to show at the end that asking changed nothing on screen.
    ScreenShot before(Wnd());
    const struct {
        TCustomElPopupButton* button;
        const char *name, *action, *shortcut;
        long role;
    } table[] = {
        {Form().btnInstall, "Install Corvane Now", "Press", "", ROLE_SYSTEM_PUSHBUTTON},
        {Form().btnExit, "Exit", "Press", "Alt+x", ROLE_SYSTEM_PUSHBUTTON},
        {Form().btnViewSystemRequirements, "Review Our System Requirements", "Jump", "",
         ROLE_SYSTEM_LINK},
        {Form().btnViewDocumentation, "Read Our Documentation", "Jump", "", ROLE_SYSTEM_LINK},
    };
    for (const auto& t : table) {
        TAccessibleAnswer a = AskButton(t.button);
        EXPECT_EQ(a.Name, t.name);
        EXPECT_EQ(a.Action, t.action) << t.name;
        EXPECT_EQ(a.Shortcut, t.shortcut) << t.name;
        EXPECT_EQ(a.Role, t.role) << t.name;
        // Every enabled button is focusable, only install holds the focus, and none starts
        // unavailable or pressed.
        EXPECT_TRUE(a.State & STATE_SYSTEM_FOCUSABLE) << t.name;
        EXPECT_EQ((a.State & STATE_SYSTEM_FOCUSED) != 0, t.button == Form().btnInstall) << t.name;
        EXPECT_FALSE(a.State & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_PRESSED)) << t.name;
    }
    // Real Tab moves the focus, and the state follows it.
    Press(VK_TAB);
    EXPECT_FALSE(AskButton(Form().btnInstall).State & STATE_SYSTEM_FOCUSED);
    EXPECT_TRUE(AskButton(Form().btnViewSystemRequirements).State & STATE_SYSTEM_FOCUSED);
    // Held down with the space bar, hot under the pointer, unavailable when disabled.
    Key(VK_SPACE, false);
    EXPECT_TRUE(AskButton(Form().btnViewSystemRequirements).State & STATE_SYSTEM_PRESSED);
    Key(VK_SPACE, true);
    EXPECT_FALSE(AskButton(Form().btnViewSystemRequirements).State & STATE_SYSTEM_PRESSED);
    // (30, 10) lies inside exit's 70 by 22 client area.
    MoveTo(ScreenOf(Form().btnExit, 30, 10));
    EXPECT_TRUE(AskButton(Form().btnExit).State & STATE_SYSTEM_HOTTRACKED);
    Form().btnExit->SetEnabled(false);
    // Disabled: unavailable and no longer focusable.
    long disabled = AskButton(Form().btnExit).State;
    EXPECT_TRUE(disabled & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_FALSE(disabled & STATE_SYSTEM_FOCUSABLE);
    Form().btnExit->SetEnabled(true);
    Form().btnInstall->SetDefault(true);
    EXPECT_TRUE(AskButton(Form().btnInstall).State & STATE_SYSTEM_DEFAULT);
    Form().btnInstall->SetDefault(false);
    // A switch is a check button, checked while down.
    Form().btnExit->SetIsSwitch(true);
    // A switch held down is expected to report the check-button role and the checked state.
    Form().btnExit->SetDown(true);
    TAccessibleAnswer toggled = AskButton(Form().btnExit);
    EXPECT_EQ(toggled.Role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_TRUE(toggled.State & STATE_SYSTEM_CHECKED);
    // Restores exit so the final screenshot can match the first.
    Form().btnExit->SetDown(false);
    Form().btnExit->SetIsSwitch(false);

    // Asking changed nothing on the screen.
    MoveTo({0, 0});
    // Gives install back the focus, as in the before picture.
    Form().btnInstall->SetFocus();
    Pump();
    ScreenShot after(Wnd());
    RECT all{0, 0, 420, 318};
    RECT changed = after.DiffBounds(before, all);
    // An inverted box means no pixel in the whole client area changed.
    EXPECT_GT(changed.left, changed.right) << "changed at " << changed.left << "," << changed.top;
}

TEST_F(AccessibleWindow, DefaultActionClicksAsTheMouseDoes) {
    TAccessible exit = ClientObject(Form().btnExit->Handle());
    ASSERT_TRUE(exit);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // The call itself succeeds; the click below is checked separately.
    EXPECT_EQ(exit->accDoDefaultAction(self), S_OK);
    // The click waits in the queue until Pump handles it.
    EXPECT_EQ(Clicks("btnExit"), 0); // once the screen reader's call has returned
    Pump();
    EXPECT_EQ(Clicks("btnExit"), 1);
    EXPECT_EQ(FocusedControl(), Form().btnExit); // as a press of the mouse gives it
    EXPECT_EQ(Form().btnExit->State(), bsUp);
    // A switch toggles, as under the mouse.
    Form().btnExit->SetIsSwitch(true);
    // On a switch the default action toggles it down and also counts as a click.
    exit->accDoDefaultAction(self);
    Pump();
    EXPECT_TRUE(Form().btnExit->Down());
    EXPECT_EQ(Clicks("btnExit"), 2);
    Form().btnExit->SetIsSwitch(false);
    // A disabled button has no action to give.
    Form().btnExit->SetEnabled(false);
    // Disabled: the call fails, and the Pump shows no click was queued either.
    EXPECT_NE(exit->accDoDefaultAction(self), S_OK);
    Pump();
    EXPECT_EQ(Clicks("btnExit"), 2);
}

TEST_F(AccessibleWindow, LabelsAreStaticTextInReadingOrder) {
    // The whole window, as a screen reader walks it: every child of every
    // client area; a child window is read from its own client area.
    std::vector<TAccessibleAnswer> found;
    // A std::function so the lambda can call itself. Dispatch children are child windows: each is
    // mapped to its window, its client object is asked and then walked in turn. Simple children
    // are elements of the parent, asked by id.
    std::function<void(IAccessible*)> walk = [&](IAccessible* Object) {
        long count = 0;
        Object->get_accChildCount(&count);
        std::vector<VARIANT> children(count);
        long got = 0;
        AccessibleChildren(Object, 0, count, children.data(), &got);
        for (long i = 0; i < got; ++i) {
            if (children[i].vt == VT_DISPATCH) {
                const TComRef<IDispatch> dispatch(children[i].pdispVal);
                TAccessible child;
                dispatch->QueryInterface(IID_IAccessible, child.put_void());
                HWND wnd = nullptr;
                if (child)
                    WindowFromAccessibleObject(child.get(), &wnd);
                // Only children that map to a window with a client object are recorded and walked.
                if (TAccessible client = ClientObject(wnd)) {
                    found.push_back(Ask(client.get(), CHILDID_SELF));
                    walk(client.get());
                }
            } else if (children[i].vt == VT_I4) {
                found.push_back(Ask(Object, children[i].lVal));
            }
        }
    };
    TAccessible window = ClientObject(Wnd());
    ASSERT_TRUE(window);
    walk(window.get());
    // Static text only, kept in the order the walk found it.
    std::vector<std::string> texts;
    for (const TAccessibleAnswer& a : found)
        if (a.Role == ROLE_SYSTEM_STATICTEXT) {
            texts.push_back(a.Name);
            EXPECT_TRUE(a.State & STATE_SYSTEM_READONLY) << a.Name;
        }
    // Top down: the version at the top right, the welcome line, the copyright.
    EXPECT_EQ(texts, (std::vector<std::string>{Form().lblFullVersion->Caption(),
                                               Form().lblWelcome1->Caption(),
                                               Form().lblCopyright->Caption()}));
    // The version caption must not be empty, so its place in the order is really checked.
    EXPECT_FALSE(Form().lblFullVersion->Caption().empty());
    // Every button is found on the way, once.
    for (const char* name : {"Install Corvane Now", "Exit", "Review Our System Requirements",
                             "Read Our Documentation"})
        EXPECT_EQ(std::count_if(found.begin(), found.end(),
                                [&](const TAccessibleAnswer& a) { return a.Name == name; }),
                  1)
            << name;
}

// The accessibility events of this thread's windows.
std::vector<std::pair<DWORD, HWND>>* HeardEvents = nullptr;
// An out-of-context callback that runs on this thread while it handles messages. Only events about
// a whole client object are kept, not those about its children.
void CALLBACK HearEvent(HWINEVENTHOOK, DWORD Event, HWND Wnd, LONG Object, LONG Child, DWORD,
                        DWORD) {
    if (HeardEvents && Object == OBJID_CLIENT && Child == CHILDID_SELF)
        HeardEvents->emplace_back(Event, Wnd);
}

TEST_F(AccessibleWindow, StateAndNameChangesAreAnnounced) {
    std::vector<std::pair<DWORD, HWND>> heard;
    HeardEvents = &heard;
    // The id range also takes in the events between the two, which heardOf never counts. Process
    // filter only, with thread 0, so every thread of this process is heard.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, HearEvent,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    // Pumps first so queued callbacks run, then counts entries with this event and this button's
    // handle.
    auto heardOf = [&](DWORD Event, TWinControl* Button) {
        Pump();
        return std::count(heard.begin(), heard.end(), std::make_pair(Event, Button->Handle()));
    };
    Press(VK_TAB); // the focus leaves one button for the next
    EXPECT_GE(heardOf(EVENT_OBJECT_STATECHANGE, Form().btnInstall), 1);
    EXPECT_GE(heardOf(EVENT_OBJECT_STATECHANGE, Form().btnViewSystemRequirements), 1);
    // Cleared so the counts below concern only the caption changes.
    heard.clear();
    Form().btnExit->SetCaption("Close");
    // The first new caption is announced exactly once.
    EXPECT_EQ(heardOf(EVENT_OBJECT_NAMECHANGE, Form().btnExit), 1);
    // The same caption again must not announce anything, so the count stays at 1.
    Form().btnExit->SetCaption("Close");
    Form().btnExit->Repaint(); // nothing a screen reader is told has changed
    EXPECT_EQ(heardOf(EVENT_OBJECT_NAMECHANGE, Form().btnExit), 1);
    EXPECT_EQ(heardOf(EVENT_OBJECT_STATECHANGE, Form().btnExit), 0);
    // Unhooked before HeardEvents is cleared.
    UnhookWinEvent(hook);
    HeardEvents = nullptr;
}

} // namespace
