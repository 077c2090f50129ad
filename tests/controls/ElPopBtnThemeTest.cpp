// Popup buttons with the platform's visual styles, against Wine's own theme:
// the themed body of each state, the caption in the theme's colours, one path
// or the other but never both, themes that change or cannot be opened, the
// bevelled border, and pictures made again when the system's colours change.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/ElPopBtn.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PixelCanvas.h"

namespace {

constexpr COLORREF Sky = RGB(200, 220, 255), Magenta = RGB(255, 0, 255);

// What the tests ask of the theme library beyond what the buttons use.
struct TUxTheme {
    using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    using GetThemeColorFn = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);
    SetWindowThemeFn SetWindowTheme = nullptr;
    GetThemeColorFn GetThemeColor = nullptr;
    TUxTheme() {
        HMODULE m = GetModuleHandleA("uxtheme.dll");
        SetWindowTheme = reinterpret_cast<SetWindowThemeFn>(
            reinterpret_cast<void*>(GetProcAddress(m, "SetWindowTheme")));
        GetThemeColor = reinterpret_cast<GetThemeColorFn>(
            reinterpret_cast<void*>(GetProcAddress(m, "GetThemeColor")));
    }
    COLORREF TextColor(HTHEME Theme, int State) const {
        constexpr int TextColorProperty = 3803;
        COLORREF c = CLR_INVALID;
        GetThemeColor(Theme, 1, State, TextColorProperty, &c);
        return c;
    }
};

class TThemeForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TThemeTestForm"; }
};

// A button whose window gets the button's theme but never the arrow's.
class TButtonThemeOnly : public TElPopupButton {
public:
    using TElPopupButton::TElPopupButton;

protected:
    void OpenControlTheme() override { TElXPThemedControl::OpenControlTheme(); }
};

class ElPopBtnTheme : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Themes::ThemesAvailable());
        App = new TApplication;
        App->CreateForm(Form);
        Form->SetBounds(40, 40, 400, 300);
        Form->SetColor(Sky);
        Form->Font().SetColor(Magenta); // the buttons' caption colour, through ParentFont
        Form->Show();
        Ux = new TUxTheme;
    }
    static void TearDownTestSuite() {
        delete Ux;
        delete App;
        App = nullptr;
    }
    void SetUp() override {
        RecordFailures(Failures);
        SetCursorPos(0, 0); // never over a button
    }
    void TearDown() override { EXPECT_TRUE(Failures.empty()) << Failures.front(); }

    template <class B = TElPopupButton>
    static B* MakeButton(bool Themed, const char* Caption = "", TWinControl* Parent = nullptr) {
        auto* b = new B(Form);
        b->SetParent(Parent ? Parent : Form);
        b->SetBounds(20, 20, 90, 26);
        b->SetUseXPThemes(Themed);
        b->SetCaption(Caption);
        b->SetShowFocus(false);
        App->ProcessMessages();
        return b;
    }
    static std::unique_ptr<TPixelCanvas> Painted(TWinControl* Control) {
        auto canvas =
            std::make_unique<TPixelCanvas>(Control->Width(), Control->Height(), RGB(1, 2, 3));
        Control->PaintAllTo(canvas->DC(), 0, 0);
        return canvas;
    }
    // The pixels in which two pictures of one size differ, from the first.
    static std::set<COLORREF> Ink(const TPixelCanvas& With, const TPixelCanvas& Without) {
        std::set<COLORREF> ink;
        for (int y = 0; y < With.Height(); ++y)
            for (int x = 0; x < With.Width(); ++x)
                if (With.Pixel(x, y) != Without.Pixel(x, y))
                    ink.insert(With.Pixel(x, y));
        return ink;
    }
    static int Differences(const TPixelCanvas& A, const TPixelCanvas& B) {
        int n = 0;
        for (int y = 0; y < A.Height(); ++y)
            for (int x = 0; x < A.Width(); ++x)
                n += A.Pixel(x, y) != B.Pixel(x, y);
        return n;
    }

    static inline TApplication* App = nullptr;
    static inline TThemeForm* Form = nullptr;
    static inline TUxTheme* Ux = nullptr;
    std::vector<std::string> Failures;
};

using TSetup = std::function<void(TElPopupButton&)>;

TEST_F(ElPopBtnTheme, TheThemeDrawsTheWholeBodyInEachState) {
    struct Case {
        const char* Name;
        TSetup Setup;
        int State;      // of the button part
        int ArrowState; // of the arrow part; 0 without one
    } cases[] = {
        {"normal", nullptr, 1, 0},
        {"hot", [](TElPopupButton& B) { B.Perform(CM_MOUSEENTER); }, 2, 0},
        {"held down",
         [](TElPopupButton& B) {
             B.SetIsSwitch(true);
             B.SetDown(true);
         },
         3, 0},
        {"disabled", [](TElPopupButton& B) { B.SetEnabled(false); }, 4, 0},
        {"focused", [](TElPopupButton& B) { B.SetFocus(); }, 5, 0},
        {"the default button",
         [](TElPopupButton& B) {
             B.SetDefault(true);
             B.SetDrawDefaultFrame(true);
         },
         5, 0},
        {"with an arrow", [](TElPopupButton& B) { B.SetUseArrow(true); }, 1, 1},
        {"with an arrow, hot",
         [](TElPopupButton& B) {
             B.SetUseArrow(true);
             B.Perform(CM_MOUSEENTER);
         },
         2, 2},
        {"pressed on the arrow: the press focuses",
         [](TElPopupButton& B) {
             B.SetUseArrow(true);
             B.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 10));
         },
         5, 3},
        {"with an arrow, disabled",
         [](TElPopupButton& B) {
             B.SetUseArrow(true);
             B.SetEnabled(false);
         },
         4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TElPopupButton* b = MakeButton(true);
        ASSERT_TRUE(b->PaintsThemed());
        if (c.Setup)
            c.Setup(*b);
        auto painted = Painted(b);

        // The parent's colour around the theme's pictures of the parts.
        TPixelCanvas expected(90, 26, Sky);
        RECT r{0, 0, 90, 26}, clip = r;
        Themes::DrawThemeBackground(b->Theme(), expected.DC(), 1, 0, &r, nullptr);
        if (c.ArrowState)
            r.right -= b->ArrowWidth();
        Themes::DrawThemeBackground(b->Theme(), expected.DC(), 1, c.State, &r, &clip);
        if (c.ArrowState) {
            RECT arrow{r.right, 0, 90, 26};
            Themes::DrawThemeBackground(b->ArrowTheme(), expected.DC(), 1, c.ArrowState, &arrow,
                                        &clip);
        }
        EXPECT_EQ(Differences(*painted, expected), 0);
        // The theme's rounded corners blend with what lies beneath them: the
        // parent's background, not whatever the picture held before.
        TPixelCanvas overBlack(90, 26, RGB(0, 0, 0));
        Themes::DrawThemeBackground(b->Theme(), overBlack.DC(), 1, c.State, &r, &clip);
        EXPECT_NE(painted->Pixel(0, 0), overBlack.Pixel(0, 0));

        // The same button without the theme: its own face and frame.
        TElPopupButton* twin = MakeButton(false);
        if (c.Setup)
            c.Setup(*twin);
        EXPECT_GT(Differences(*Painted(twin), expected), 90 * 26 / 2);
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
        TComponent::Free(b);
        TComponent::Free(twin);
    }
}

TEST_F(ElPopBtnTheme, TheCaptionTakesTheThemesColourForItsState) {
    TPanel* disabledPanel = new TPanel(Form);
    disabledPanel->SetParent(Form);
    disabledPanel->SetBounds(150, 100, 200, 100);
    disabledPanel->SetEnabled(false);
    struct Case {
        const char* Name;
        TSetup Setup;
        int State;
        bool OnDisabledPanel = false;
    } cases[] = {
        {"normal", nullptr, 1},
        {"held down",
         [](TElPopupButton& B) {
             B.SetIsSwitch(true);
             B.SetDown(true);
         },
         3},
        {"disabled", [](TElPopupButton& B) { B.SetEnabled(false); }, 4},
        {"on a disabled parent: disabled as well", nullptr, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWinControl* parent = c.OnDisabledPanel ? disabledPanel : nullptr;
        TElPopupButton* b = MakeButton(true, "Caption", parent);
        TElPopupButton* blank = MakeButton(true, "", parent);
        TElPopupButton* twin = MakeButton(false, "Caption", parent);
        TElPopupButton* twinBlank = MakeButton(false, "", parent);
        for (TElPopupButton* each : {b, blank, twin, twinBlank})
            if (c.Setup)
                c.Setup(*each);
        const std::set<COLORREF> themed = Ink(*Painted(b), *Painted(blank));
        const std::set<COLORREF> plain = Ink(*Painted(twin), *Painted(twinBlank));
        EXPECT_TRUE(themed.count(Ux->TextColor(b->Theme(), c.State)));
        EXPECT_FALSE(themed.count(Magenta));
        // Without the theme: the font's colour, or the embossed disabled look.
        EXPECT_EQ(plain.count(Magenta), c.State == 4 ? 0u : 1u);
        EXPECT_EQ(plain.count(GetSysColor(COLOR_BTNHIGHLIGHT)), c.State == 4 ? 1u : 0u);
        for (TElPopupButton* each : {b, blank, twin, twinBlank})
            TComponent::Free(each);
    }
    TComponent::Free(disabledPanel);
}

TEST_F(ElPopBtnTheme, WithoutTheArrowsThemeNothingIsDrawnByTheTheme) {
    // The button's theme opens, the arrow's does not: the button's own
    // frames and caption over the parent's background, as a button without
    // themes of the parent's colour draws them.
    TElPopupButton* b = MakeButton<TButtonThemeOnly>(true, "Caption");
    TElPopupButton* twin = MakeButton(false, "Caption");
    ASSERT_TRUE(b->IsThemed());
    EXPECT_EQ(b->ArrowTheme(), nullptr);
    EXPECT_FALSE(b->PaintsThemed());
    for (TElPopupButton* each : {b, twin}) {
        each->SetColor(Sky);
        each->SetUseArrow(true);
        each->SetIsSwitch(true);
        each->SetDown(true);
    }
    EXPECT_EQ(b->ArrowWidth(), 13);
    EXPECT_EQ(Differences(*Painted(b), *Painted(twin)), 0);
    TComponent::Free(b);
    TComponent::Free(twin);
}

TEST_F(ElPopBtnTheme, AThemeChangeOpensBothThemesAgainOrNone) {
    ASSERT_NE(Ux->SetWindowTheme, nullptr);
    TElPopupButton* b = MakeButton(true, "Caption");
    TElPopupButton* twin = MakeButton(false, "Caption");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    for (TElPopupButton* each : {b, twin})
        each->SetUseArrow(true);
    SIZE themed;
    Themes::GetThemePartSize(b->ArrowTheme(), nullptr, 1, 1, nullptr, Themes::tsTrue, &themed);
    ASSERT_GT(themed.cx, 0);
    EXPECT_EQ(b->ArrowWidth(), themed.cx);

    // A window whose theme has no such class: the platform tells it of the
    // change, and neither theme can be opened any more.
    const HWND wnd = b->Handle();
    ASSERT_EQ(Ux->SetWindowTheme(wnd, nullptr, L" "), S_OK);
    App->ProcessMessages();
    EXPECT_EQ(b->Theme(), nullptr);
    EXPECT_EQ(b->ArrowTheme(), nullptr);
    EXPECT_FALSE(b->IsThemed());
    EXPECT_EQ(b->ArrowWidth(), 13);
    EXPECT_EQ(Differences(*Painted(b), *Painted(twin)), 0);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(clicks, 1);

    // The window's own theme again: both open once more.
    ASSERT_EQ(Ux->SetWindowTheme(wnd, nullptr, nullptr), S_OK);
    App->ProcessMessages();
    EXPECT_EQ(b->Handle(), wnd);
    EXPECT_NE(b->Theme(), nullptr);
    EXPECT_NE(b->ArrowTheme(), nullptr);
    EXPECT_TRUE(b->PaintsThemed());
    EXPECT_EQ(b->ArrowWidth(), themed.cx);
    EXPECT_GT(Differences(*Painted(b), *Painted(twin)), 90 * 26 / 2);
    TComponent::Free(b);
    TComponent::Free(twin);
}

TEST_F(ElPopBtnTheme, TheBorderLiesAroundTheClientArea) {
    using B = TElBorder;
    constexpr COLORREF Red = RGB(220, 0, 0);
    struct Case {
        const char* Name;
        TElBorder Border;
        POINT Origin; // of the client area in the 90 x 26 window
        SIZE Size;
    } cases[] = {
        {"none", {}, {0, 0}, {90, 26}},
        {"border width", {.BorderWidth = 3}, {3, 3}, {84, 20}},
        {"both bevels", {.Kind = B::bkTile, .BevelWidth = 2}, {4, 4}, {82, 18}},
        {"one bevel, some edges, and a border",
         {.Kind = B::bkFlat,
          .Inner = B::cutNone,
          .Edges = B::beLeft | B::beBottom,
          .BevelWidth = 2,
          .BorderWidth = 1},
         {3, 1},
         {86, 22}},
        {"wider than the button: no client area left", {.BorderWidth = 40}, {40, 26}, {10, 0}},
    };
    for (bool themed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (themed ? ", themed" : ""));
            TElPopupButton* b = MakeButton(themed);
            b->SetColor(Red);
            b->SetBorder(c.Border);
            App->ProcessMessages();
            RECT window, client;
            GetWindowRect(b->Handle(), &window);
            GetClientRect(b->Handle(), &client);
            MapWindowPoints(b->Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
            EXPECT_EQ(client.left - window.left, c.Origin.x);
            EXPECT_EQ(client.top - window.top, c.Origin.y);
            EXPECT_EQ(client.right - client.left, c.Size.cx);
            EXPECT_EQ(client.bottom - client.top, c.Size.cy);
            const RECT own = b->ClientRect(); // what the button paints
            EXPECT_EQ(own.right, c.Size.cx);
            EXPECT_EQ(own.bottom, c.Size.cy);
            if (c.Border.BorderWidth > 0 && c.Border.Kind == B::bkNone) {
                // The ring of the border width: the button's colour, or the
                // theme's background.
                TUniqueWindowDC dc = WindowDC(b->Handle());
                TPixelCanvas ring(10, 10, Sky);
                RECT all{0, 0, 10, 10};
                Themes::DrawThemeBackground(b->Theme(), ring.DC(), 0, 0, &all, nullptr);
                EXPECT_EQ(GetPixel(dc.get(), 1, 12), themed ? ring.Pixel(1, 5) : Red);
            }
            TComponent::Free(b);
        }
    }
}

TEST_F(ElPopBtnTheme, PicturesAreMadeAgainInNewSystemColours) {
    const int element = COLOR_BTNSHADOW;
    const COLORREF before = GetSysColor(element), changed = RGB(10, 120, 30);
    TElPopupButton* b = MakeButton(false);
    TBitmap glyph;
    glyph.LoadFromResource("STATES1");
    b->SetGlyph(glyph);
    b->SetFlat(true); // no frame: every shadow pixel is the picture's
    b->SetEnabled(false);
    auto count = [&](COLORREF C) {
        auto canvas = Painted(b);
        int n = 0;
        for (int y = 0; y < canvas->Height(); ++y)
            for (int x = 0; x < canvas->Width(); ++x)
                n += canvas->Pixel(x, y) == C;
        return n;
    };
    const int shadowPixels = count(before);
    ASSERT_GT(shadowPixels, 0); // the embossed picture's dark side
    // The platform tells every top-level window; the form passes it on.
    ASSERT_TRUE(SetSysColors(1, &element, &changed));
    App->ProcessMessages();
    EXPECT_EQ(count(before), 0);
    EXPECT_EQ(count(changed), shadowPixels);
    SetSysColors(1, &element, &before);
    App->ProcessMessages();
    EXPECT_EQ(count(before), shadowPixels);
    TComponent::Free(b);
}

} // namespace
