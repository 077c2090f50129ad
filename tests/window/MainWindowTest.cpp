// The real window on the screen, driven by real mouse and keyboard input and
// read back from the screen.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>

#include "launcher/MainFM.h"
#include "tests/common/TempFolder.h"

namespace {

// SetUp writes this text byte for byte to Autorun_en.ini before the form is created; each section
// after the first is named after one of the form's buttons and carries a CAPTION entry, and every
// line ends in CRLF.
const char* const Config =
    "[WELCOME]\r\nPRODUCT=Corvane%CRLF%Setup\r\n"
    "[btnInstall]\r\nCAPTION=Install Corvane Now\r\n"
    "[btnViewSystemRequirements]\r\nCAPTION=Review Our System Requirements\r\n"
    "[btnViewDocumentation]\r\nCAPTION=Read Our Documentation\r\n"
    "[btnExit]\r\nCAPTION=E&xit\r\n";

// A copy of the screen area of one window.
class ScreenShot {
public:
    explicit ScreenShot(HWND Wnd) {
        GetWindowRect(Wnd, &FRect);
        FWidth = FRect.right - FRect.left;
        FHeight = FRect.bottom - FRect.top;
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        // The negative height makes a top-down DIB, so row 0 is the window's top row, as At's Y *
        // FWidth + X indexing expects; 32 bits with BI_RGB gives one DWORD per pixel.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), FWidth, -FHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, bmp);
        // Copies from the screen itself, so anything covering the window is captured too; pixel
        // (0,0) is the window's top-left corner.
        BitBlt(mem, 0, 0, FWidth, FHeight, screen, FRect.left, FRect.top, SRCCOPY);
        // Makes sure the BitBlt has finished writing into the DIB bits before they are copied out.
        GdiFlush();
        // The pixels are copied into FPixels before the bitmap is deleted below, so the shot
        // outlives the GDI objects.
        FPixels.assign(static_cast<const DWORD*>(bits),
                       static_cast<const DWORD*>(bits) + FWidth * FHeight);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
    }
    // 0x00RRGGBB of the pixel at window coordinates.
    DWORD At(int X, int Y) const { return FPixels.at(Y * FWidth + X) & 0xFFFFFF; }
    // Weighted integer brightness from 0 to 255: white 0xFFFFFF gives (255*30+255*59+255*11)/100 =
    // 255, pure red 0xFF0000 gives 255*30/100 = 76.
    static int Luminance(DWORD P) {
        return (((P >> 16) & 0xFF) * 30 + ((P >> 8) & 0xFF) * 59 + (P & 0xFF) * 11) / 100;
    }
    // Bounds of the pixels inside R that differ from Other.
    RECT DiffBounds(const ScreenShot& Other, const RECT& R) const {
        // Starts inverted, so if no pixel differs the result keeps left > right and is empty; one
        // differing pixel at (5,7) gives {5,7,6,8}.
        RECT b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x)
                if (At(x, y) != Other.At(x, y)) {
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        return b;
    }

private:
    RECT FRect{};
    int FWidth = 0, FHeight = 0;
    std::vector<DWORD> FPixels;
};

class MainWindow : public ::testing::Test {
protected:
    // Any leftover folder is removed first, so each test starts from exactly the Config text.
    void SetUp() override {
        RegisterLayoutClasses();
        FConfigFolder = TestProgramFolder() + "Autorun";
        RemoveTree(FConfigFolder);
        CreateDirectoryA(FConfigFolder.c_str(), nullptr);
        HANDLE f = CreateFileA((FConfigFolder + "\\Autorun_en.ini").c_str(), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(f, Config, static_cast<DWORD>(strlen(Config)), &n, nullptr);
        CloseHandle(f);

        FApp = std::make_unique<TApplication>();
        // Exceptions handed to this handler are kept as messages and checked in TearDown; only
        // those derived from std::exception are recorded.
        SetExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                FFailures.push_back(x.what());
            }
        });
        FApp->CreateForm(frmAutoRun);
        Form().Show();
        // These handlers replace the buttons' own OnClick, so a click only counts against the
        // button's Name and runs no button action.
        for (TControl* b : Buttons())
            b->OnClick = [this](TObject* Sender) {
                ++FClicks[static_cast<TComponent*>(Sender)->Name()];
            };
        // Gives the shown window time to paint and settle before a test reads positions or pixels.
        Pump(300);
    }
    void TearDown() override {
        // The streamed message is only built when the expectation fails, when the vector is not
        // empty, so front() is never called on an empty vector.
        EXPECT_TRUE(FFailures.empty()) << FFailures.front();
        // Input is released while the window still exists, before the application is destroyed.
        Release();
        FApp.reset();
        RemoveTree(FConfigFolder);
    }

    TfrmAutoRun& Form() { return *frmAutoRun; }
    std::vector<TCustomElPopupButton*> Buttons() {
        return {Form().btnInstall, Form().btnExit, Form().btnViewDocumentation,
                Form().btnViewSystemRequirements};
    }
    HWND Wnd() { return Form().Handle(); }

    // Handles what arrives for Ms milliseconds, as the message loop would.
    void Pump(int Ms) {
        DWORD end = GetTickCount() + Ms;
        // The do-while handles queued messages at least once, even for Ms of 0.
        do {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // Messages that IsKeyMsg accepts are handled by the application and not dispatched
                // again.
                if (!FApp->IsKeyMsg(msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            Sleep(2);
        } while (GetTickCount() < end);
    }

    // With a null Control, X and Y are relative to the form's client area; otherwise they are
    // relative to the control's own window, so Control must be a windowed control.
    POINT ScreenOf(TControl* Control, int X, int Y) {
        POINT p{X, Y};
        if (Control)
            ClientToScreen(static_cast<TWinControl*>(Control)->Handle(), &p);
        else
            ClientToScreen(Wnd(), &p);
        return p;
    }
    void MoveTo(POINT Screen) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        // Absolute input is scaled to 0..65535 across the screen: on a 1920-pixel-wide screen, x =
        // 959 gives 959*65535/1919 = 32750.
        in.mi.dx = Screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = Screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &in, sizeof in);
        Pump(60);
    }
    // Sends no coordinates, so the button acts wherever the cursor already is; MoveTo must come
    // first.
    void Button(DWORD Flag) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = Flag;
        SendInput(1, &in, sizeof in);
        Pump(60);
    }
    void ClickAt(POINT Screen) {
        MoveTo(Screen);
        Button(MOUSEEVENTF_LEFTDOWN);
        Button(MOUSEEVENTF_LEFTUP);
    }
    void Key(WORD Vk, bool Up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = Vk;
        in.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &in, sizeof in);
        Pump(60);
    }
    void Press(WORD Vk) {
        Key(Vk, false);
        Key(Vk, true);
    }
    void Release() {
        // Leaves no button or key held for the next test.
        Button(MOUSEEVENTF_LEFTUP);
        // Parks the cursor at the screen's top-left corner, away from the centred window, so no
        // button keeps a hover state.
        MoveTo({0, 0});
    }
    // Names never clicked read as 0, because operator[] inserts them.
    int Clicks(const char* Name) { return FClicks[Name]; }
    TWinControl* FocusedControl() { return FindControl(GetFocus()); }

    std::unique_ptr<TApplication> FApp;
    std::vector<std::string> FFailures;
    std::map<std::string, int> FClicks;
    std::string FConfigFolder;
};

TEST_F(MainWindow, IsABorderlessCentredWindowWithItsComponentsInPlace) {
    RECT window, client;
    GetWindowRect(Wnd(), &window);
    GetClientRect(Wnd(), &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 318);
    EXPECT_EQ(window.right - window.left, 420); // no frame
    EXPECT_EQ(window.bottom - window.top, 318);
    EXPECT_FALSE(GetWindowLongA(Wnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
    // Centred with integer division: on a 1920-wide screen, left is (1920-420)/2 = 750.
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - 420) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - 318) / 2);
    EXPECT_EQ(GetWindowTextA(Wnd(), nullptr, 0) >= 0, true);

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
    // For the two windowed buttons, the real window position is mapped from screen to form client
    // coordinates and must match BoundsRect.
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
    // After Show, focus starts on btnInstall, the button with tab order 0.
    EXPECT_EQ(FocusedControl(), Form().btnInstall);
}

TEST_F(MainWindow, VersionLabelKeepsItsRightEdgeAndLongWelcomeIsCut) {
    std::string version;
    // Captions from 0 to 20 characters must all end at x = 411, so the label grows to the left.
    for (int length = 0; length <= 20; ++length) {
        Form().lblFullVersion->SetCaption(version);
        EXPECT_EQ(Form().lblFullVersion->Left() + Form().lblFullVersion->Width(), 411)
            << "'" << version << "'";
        // Appends a digit on even lengths and a dot on odd ones, building "0", "0.", "0.2",
        // "0.2.", and so on.
        version += static_cast<char>(length % 2 ? '.' : '0' + length % 10);
    }
    // 120 W characters are wider than the 420-pixel window, so the label must run past the right
    // edge while keeping its left edge at 14.
    Form().lblWelcome1->SetCaption(std::string(120, 'W'));
    EXPECT_EQ(Form().lblWelcome1->Left(), 14);
    EXPECT_GT(Form().lblWelcome1->Left() + Form().lblWelcome1->Width(), 420);
    Pump(100);
    ScreenShot shot(Wnd());
    // Column 419 is the window's last pixel column, and row 76 lies inside the label (top 70,
    // height 13); a bright pixel there is taken to mean the text is drawn up to the edge.
    EXPECT_GT(ScreenShot::Luminance(shot.At(419, 76)), 150); // the text reaches the edge
}

} // namespace
