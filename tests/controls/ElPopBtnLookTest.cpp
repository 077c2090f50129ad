// How real popup buttons look. Without a theme: the frames of each style in
// each state, the arrow part, the shadows a colour change derives and the
// repaints of the frame properties. With Wine's own theme: the body of each
// state, the caption's colours, one path or the other but never both, themes
// that change or cannot be opened. And the border, and pictures made again in
// new system colours.

#include <gtest/gtest.h>

#include <windows.h>

#include <uxtheme.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ElPopBtn.h"
#include "core/RuntimeTable.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Layout.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PixelCanvas.h"

namespace {

constexpr COLORREF Sky = RGB(200, 220, 255), Magenta = RGB(255, 0, 255), Red = RGB(200, 0, 0),
                   Green = RGB(0, 160, 0), Blue = RGB(0, 0, 220), Navy = RGB(0, 0, 128);

class TLookForm : public TForm {
public:
    using TForm::TForm;
    std::vector<TWinControl*> FocusNews; // what the focus-changed messages named

protected:
    const char* ClassName() const override { return "TLookTestForm"; }
    void FocusChanged(TWinControl* NewFocused) override {
        FocusNews.push_back(NewFocused);
        TForm::FocusChanged(NewFocused);
    }
};

// Counts its paints: some changes paint at once rather than asking for it.
class TCountingButton : public TElPopupButton {
public:
    using TElPopupButton::TElPopupButton;
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        TElPopupButton::Paint();
    }
};

// Its window gets the button's theme but never the arrow's.
class TButtonThemeOnly : public TCountingButton {
public:
    using TCountingButton::TCountingButton;

protected:
    void OpenControlTheme() override { TElXPThemedControl::OpenControlTheme(); }
};

// The theme library's calls the tests need beyond the buttons' own, from the
// library the buttons have loaded.
struct TThemeTestApi {
    HMODULE Module = GetModuleHandleA("uxtheme.dll");
    RUNTIME_ENTRY(Module, SetWindowTheme);
    RUNTIME_ENTRY(Module, GetThemeColor);
};
HRESULT SetWindowTheme(HWND Wnd, LPCWSTR SubIdList) {
    return TThemeTestApi().SetWindowTheme(Wnd, nullptr, SubIdList);
}
COLORREF ThemeTextColor(HTHEME Theme, int State) {
    COLORREF c = CLR_INVALID;
    TThemeTestApi().GetThemeColor(Theme, 1, State, 3803 /* the text colour */, &c);
    return c;
}

// The colours of the two rings just inside R, each edge read at two places.
struct TRings {
    COLORREF OuterTL, OuterBR, InnerTL, InnerBR;
    bool operator==(const TRings&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const TRings& R) {
    return Out << std::hex << R.OuterTL << " " << R.OuterBR << " " << R.InnerTL << " " << R.InnerBR;
}
TRings ReadRings(const TPixelCanvas& C, const RECT& R) {
    const int x = R.left, y = R.top, r = R.right - 1, b = R.bottom - 1;
    auto same = [&](POINT A, POINT B) {
        EXPECT_EQ(C.Pixel(A.x, A.y), C.Pixel(B.x, B.y)) << A.x << "," << A.y;
        return C.Pixel(A.x, A.y);
    };
    return {same({x + 2, y}, {x, y + 2}), same({r, y + 2}, {x + 2, b}),
            same({x + 2, y + 1}, {x + 1, y + 2}), same({r - 1, y + 3}, {x + 3, b - 1})};
}

// Puts a button into the look a case names, word by word: one of the states
// and colour sets below, or a Boolean property of the button set true.
void Apply(TElPopupButton& B, const std::string& Words) {
    std::istringstream in(Words);
    for (std::string w; in >> w;) {
        if (w == "Hot")
            B.Perform(CM_MOUSEENTER);
        else if (w == "Held") {
            B.SetIsSwitch(true);
            B.SetDown(true);
        } else if (w == "GroupDown") {
            B.SetGroupIndex(1);
            B.SetDown(true);
        } else if (w == "Focused")
            B.SetFocus();
        else if (w == "Disabled")
            B.SetEnabled(false);
        else if (w == "NoBorder")
            B.SetShowBorder(false);
        else if (w == "Defaulted") {
            B.SetDefault(true);
            B.SetDrawDefaultFrame(true);
        } else if (w == "PressOnArrow")
            B.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 10));
        else if (w == "Navy")
            B.SetColor(Navy);
        else if (w == "SystemShades")
            B.SetShadowFollowsColor(false);
        else if (w == "RedShadow")
            B.SetShadowBtnShadow(Red);
        else if (w == "MoneyFlat") {
            B.SetMoneyFlat(true);
            B.SetMoneyFlatInactiveColor(Red);
            B.SetMoneyFlatActiveColor(Green);
            B.SetMoneyFlatDownColor(Blue);
        } else if (w == "CustomShadows") {
            B.SetShadowsUseCustom(true);
            B.SetShadowBtnHighlight(Red);
            B.SetShadowBtnShadow(Green);
            B.SetShadowBtnDkShadow(Blue);
        } else
            EXPECT_TRUE(B.SetProperty(w, TLayoutValue::Identifier("True"))) << w;
    }
}

// One shown form for the suite, in a colour of its own and with the caption
// colour its buttons take on; each case makes its own 90 x 26 buttons.
class ElPopBtnLook : public testing::Test {
protected:
    static void SetUpTestSuite() {
        App = new TApplication;
        App->CreateForm(Form);
        Form->SetBounds(40, 40, 400, 300);
        Form->SetColor(Sky);
        Form->Font().SetColor(Magenta);
        Form->Show();
    }
    static void TearDownTestSuite() {
        delete App;
        App = nullptr;
    }
    void SetUp() override {
        SetCursorPos(0, 0); // left of every button: never over an arrow part
    }
    void TearDown() override { EXPECT_TRUE(Failures.empty()) << Failures.front(); }

    template <class Button = TCountingButton>
    static Button* Make(bool Themed, const std::string& Look = "", const char* Caption = "",
                        TWinControl* Parent = nullptr) {
        auto* b = new Button(Form);
        b->SetParent(Parent ? Parent : Form);
        b->SetBounds(20, 20, 90, 26);
        b->SetUseXPThemes(Themed);
        b->SetCaption(Caption);
        b->SetShowFocus(false);
        Apply(*b, Look);
        App->ProcessMessages();
        return b;
    }
    static std::unique_ptr<TPixelCanvas> Painted(TWinControl* Control) {
        auto canvas =
            std::make_unique<TPixelCanvas>(Control->Width(), Control->Height(), RGB(1, 2, 3));
        Control->PaintAllTo(canvas->DC(), 0, 0);
        return canvas;
    }
    // The colours of the pixels in which With differs from Without.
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
    static inline TLookForm* Form = nullptr;
    std::vector<std::string> Failures;
    const TExceptionHandlerScope Recording{FailureRecorder(Failures)};
};

TEST_F(ElPopBtnLook, FramesOfEachStyleInEachState) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), dk = GetSysColor(COLOR_3DDKSHADOW),
                   face = GetSysColor(COLOR_BTNFACE), sh = GetSysColor(COLOR_BTNSHADOW);
    const TRings none{face, face, face, face}, up{hi, sh, face, face}, full{hi, dk, face, sh},
        pressed{sh, hi, face, face};
    const TRings red{Red, Red, face, face};
    struct Case {
        const char* Look;
        TRings Frame;
        COLORREF Outline = 0; // of the default frame around it, when not 0
    } cases[] = {
        {"", up},
        {"Hot", full},
        {"Focused", full},
        {"Held", pressed},
        {"Disabled", up},
        {"OldStyled", full},
        {"OldStyled Held", {dk, hi, sh, face}},
        {"ThinFrame Hot", {hi, sh, face, face}},
        {"NoBorder Hot", none},
        {"Flat", none},
        {"Flat Hot", up},
        {"Flat Held", pressed},
        {"Flat Disabled", none},
        {"Defaulted", up, sh},
        {"Defaulted OldStyled", full, dk},
        {"MoneyFlat", red},
        {"MoneyFlat Hot", {Green, Green, face, face}},
        {"MoneyFlat Held", {Blue, Blue, face, face}},
        {"MoneyFlat Defaulted", red, Red},
        {"Flat MoneyFlat NoBorder", red}, // a flat one is framed all the same
        {"CustomShadows Hot", {Red, Blue, face, Green}},
        {"CustomShadows Held", {Blue, Red, Green, face}}, // always full when pressed
        {"Navy Hot", {RGB(0, 0, 170), RGB(0, 0, 65), Navy, RGB(0, 0, 85)}},
        {"Navy Hot SystemShades", full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Look);
        TElPopupButton* b = Make(false, c.Look);
        auto canvas = Painted(b);
        RECT r{0, 0, 90, 26};
        if (c.Outline) {
            EXPECT_EQ(ReadRings(*canvas, r).OuterTL, c.Outline);
            EXPECT_EQ(ReadRings(*canvas, r).OuterBR, c.Outline);
            InflateRect(&r, -1, -1);
        }
        EXPECT_EQ(ReadRings(*canvas, r), c.Frame);
        EXPECT_EQ(canvas->Pixel(45, 13), ColorToRGB(b->Color())); // the face inside
        TComponent::Free(b);
    }
}

TEST_F(ElPopBtnLook, TheArrowPartHasAFrameAndATriangle) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE),
                   sh = GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        const char* Look;
        TRings Frame; // of the 13 pixels at the right
        COLORREF Ink; // of the triangle's top row, 7 pixels from x = 80 at y = 11
    } cases[] = {
        {"UseArrow", {hi, sh, face, face}, Magenta},
        {"UseArrow Flat", {face, face, face, face}, Magenta},
        {"UseArrow Flat PressOnArrow", {sh, hi, face, face}, Magenta},
        {"UseArrow Flat GroupDown", {hi, sh, face, face}, Magenta},
        {"UseArrow Disabled", {hi, sh, face, face}, sh}, // embossed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Look);
        TElPopupButton* b = Make(false, c.Look);
        EXPECT_EQ(b->ArrowWidth(), 13); // no theme
        auto canvas = Painted(b);
        EXPECT_EQ(ReadRings(*canvas, RECT{77, 0, 90, 26}), c.Frame);
        for (int x = 80; x < 87; ++x)
            EXPECT_EQ(canvas->Pixel(x, 11), c.Ink) << x;
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
        TComponent::Free(b);
    }
}

// At twice the scale (the button's form laid out for 192 DPI) the frames, the
// arrow part and its triangle, the focus rectangle and the pressed shift are
// drawn in lines of two pixels; back at its scale, in lines of one.
TEST_F(ElPopBtnLook, AtTwiceTheScaleEveryLineIsTwoPixels) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE),
                   sh = GetSysColor(COLOR_BTNSHADOW);
    TElPopupButton* framed = Make(false, "Defaulted UseArrow");
    framed->ChangeScale(2, 1);
    EXPECT_EQ(framed->Width(), 180);
    EXPECT_EQ(framed->ArrowWidth(), 26);
    auto canvas = Painted(framed);
    // The default frame, then the button's: each ring two pixels wide.
    for (auto [x, colour] : {std::pair{0, sh}, {1, sh}, {2, hi}, {3, hi}, {4, face}, {5, face}})
        EXPECT_EQ(canvas->Pixel(x, 26), colour) << x;
    // The triangle's top row, 14 pixels from x = 159, two rows high.
    for (int y : {22, 23})
        for (int x = 158; x < 174; ++x)
            EXPECT_EQ(canvas->Pixel(x, y) == Magenta, x >= 159 && x < 173) << x << "," << y;
    // The glyph's spacing and margin with it, a centred glyph still centred.
    EXPECT_EQ(framed->Spacing(), 8);
    EXPECT_EQ(framed->Margin(), -1);
    framed->SetMargin(3);
    framed->ChangeScale(1, 2);
    EXPECT_EQ(framed->ArrowWidth(), 13);
    EXPECT_EQ(framed->Spacing(), 4);
    EXPECT_EQ(framed->Margin(), 2);
    EXPECT_EQ(ReadRings(*Painted(framed), RECT{1, 1, 89, 25}), (TRings{hi, sh, face, face}));
    TComponent::Free(framed);

    TElPopupButton* plain = Make(false, "Flat NoBorder ThinFrame", "X");
    plain->SetShowFocus(true);
    plain->ChangeScale(2, 1);
    auto before = Painted(plain);
    plain->SetFocus();
    auto focused = Painted(plain);
    // Two dotted lines, inside the content two pixels in and four more.
    auto dotted = [&](int X) {
        int dots = 0;
        for (int y = 10; y < 40; ++y)
            dots += focused->Pixel(X, y) != before->Pixel(X, y);
        return dots;
    };
    EXPECT_EQ(dotted(5), 0);
    EXPECT_GT(dotted(6), 5);
    EXPECT_GT(dotted(7), 5);
    EXPECT_EQ(dotted(8), 0);
    // Held down, the caption moves two pixels right and down.
    Apply(*plain, "Held");
    auto held = Painted(plain);
    auto inkBox = [](const TPixelCanvas& C) {
        RECT r{C.Width(), C.Height(), 0, 0};
        for (int y = 0; y < C.Height(); ++y)
            for (int x = 0; x < C.Width(); ++x)
                if (C.Pixel(x, y) == Magenta)
                    r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                         std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
        return r;
    };
    const RECT up = inkBox(*focused), down = inkBox(*held);
    ASSERT_LT(up.left, up.right);
    EXPECT_EQ(down.left - up.left, 2);
    EXPECT_EQ(down.top - up.top, 2);
    TComponent::Free(plain);
}

TEST_F(ElPopBtnLook, AColourChangeDerivesTheShadowsUnlessTheyAreCustom) {
    struct Case {
        COLORREF Color, Highlight, Shadow, DkShadow;
    } cases[] = {
        {Navy, RGB(0, 0, 170), RGB(0, 0, 85), RGB(0, 0, 65)},
        {RGB(255, 128, 0), RGB(255, 170, 85), RGB(170, 85, 0), RGB(128, 64, 0)},
        {RGB(64, 160, 96), RGB(104, 195, 135), RGB(43, 107, 64), RGB(32, 81, 49)},
        {RGB(255, 255, 255), RGB(241, 241, 241), RGB(170, 170, 170), RGB(127, 127, 127)},
        {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}, // no lighter black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Color);
        TElPopupButton* b = Make(false);
        b->SetColor(c.Color);
        EXPECT_EQ(b->ShadowBtnHighlight(), c.Highlight);
        EXPECT_EQ(b->ShadowBtnShadow(), c.Shadow);
        EXPECT_EQ(b->ShadowBtnDkShadow(), c.DkShadow);
        // Custom from now on: the next colour change keeps them; the frame
        // shows them around the new face.
        b->SetShadowsUseCustom(true);
        b->SetColor(RGB(90, 90, 90));
        Apply(*b, "Hot");
        EXPECT_EQ(ReadRings(*Painted(b), RECT{0, 0, 90, 26}),
                  (TRings{c.Highlight, c.DkShadow, RGB(90, 90, 90), c.Shadow}));
        TComponent::Free(b);
    }
}

TEST_F(ElPopBtnLook, FramePropertiesRepaintWhenTheLookChanges) {
    struct Case {
        const char* Before;
        const char* Change;
        bool Repaints, Flat, OldStyled;
    } cases[] = {
        {"", "OldStyled", true, false, true}, // at once
        {"Flat", "OldStyled", false, true, false},
        {"OldStyled", "Flat", true, true, false},
        {"OldStyled", "ThinFrame", true, false, false},
        {"", "ThinFrame", false, false, false}, // at rest nothing shows it
        {"Hot", "ThinFrame", true, false, false},
        {"Hot Held", "ThinFrame", false, false, false},
        {"", "RedShadow", false, false, false},
        {"ShadowsUseCustom", "RedShadow", true, false, false},
        {"", "DrawDefaultFrame", false, false, false},
        {"Default", "DrawDefaultFrame", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Before << " + " << c.Change);
        TCountingButton* b = Make(false, c.Before);
        ValidateRect(b->Handle(), nullptr);
        b->Paints = 0;
        Apply(*b, c.Change);
        EXPECT_EQ(b->Paints > 0 || GetUpdateRect(b->Handle(), nullptr, FALSE), c.Repaints);
        EXPECT_EQ(b->Flat(), c.Flat);
        EXPECT_EQ(b->OldStyled(), c.OldStyled);
        TComponent::Free(b);
    }
    // Default tells the form, every time, who has the focus.
    TElPopupButton* b = Make(false);
    TElPopupButton* other = Make(false, "Focused");
    Form->FocusNews.clear();
    b->SetDefault(true);
    b->SetDefault(true);
    EXPECT_EQ(Form->FocusNews, (std::vector<TWinControl*>{other, other}));
    TComponent::Free(b);
    TComponent::Free(other);
}

TEST_F(ElPopBtnLook, TheThemeDrawsTheWholeBodyInEachState) {
    ASSERT_TRUE(Themes::ThemesAvailable()); // Wine's prefix has its own theme on
    struct Case {
        const char* Look;
        int State, ArrowState; // of the button and the arrow part (0: none)
    } cases[] = {
        {"", 1, 0},
        {"Hot", 2, 0},
        {"Held", 3, 0},
        {"Disabled", 4, 0},
        {"Focused", 5, 0},
        {"Defaulted", 5, 0},
        {"UseArrow", 1, 1},
        {"UseArrow Hot", 2, 2},
        {"UseArrow PressOnArrow", 5, 3}, // the press focuses
        {"UseArrow Disabled", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Look);
        TElPopupButton* b = Make(true, c.Look);
        ASSERT_TRUE(b->PaintsThemed());
        auto painted = Painted(b);
        // The theme's pictures of the parts over the parent's own colour.
        TPixelCanvas expected(90, 26, Sky), overBlack(90, 26, RGB(0, 0, 0));
        RECT r{0, 0, 90, 26}, clip = r;
        Themes::DrawThemeBackground(b->Theme(), expected.DC(), 1, 0, &r, nullptr);
        if (c.ArrowState)
            r.right -= b->ArrowWidth();
        Themes::DrawThemeBackground(b->Theme(), expected.DC(), 1, c.State, &r, &clip);
        Themes::DrawThemeBackground(b->Theme(), overBlack.DC(), 1, c.State, &r, &clip);
        if (c.ArrowState) {
            RECT arrow{r.right, 0, 90, 26};
            Themes::DrawThemeBackground(b->ArrowTheme(), expected.DC(), 1, c.ArrowState, &arrow,
                                        &clip);
        }
        EXPECT_EQ(Differences(*painted, expected), 0);
        // The rounded corners blend with the parent beneath, not with black.
        EXPECT_NE(painted->Pixel(0, 0), overBlack.Pixel(0, 0));
        // Without the theme the same button has its own face and frames.
        TElPopupButton* twin = Make(false, c.Look);
        EXPECT_GT(Differences(*Painted(twin), expected), 90 * 26 / 2);
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
        TComponent::Free(b);
        TComponent::Free(twin);
    }
}

TEST_F(ElPopBtnLook, ACaptionIsThemedOnlyOnAThemedBody) {
    auto* disabledPanel = new TPanel(Form);
    disabledPanel->SetParent(Form);
    disabledPanel->SetBounds(150, 100, 200, 100);
    disabledPanel->SetEnabled(false);
    struct Case {
        const char* Look;
        int State;
        TWinControl* Parent = nullptr;
    } cases[] = {
        {"", 1}, {"Held", 3}, {"Disabled", 4}, {"", 4, disabledPanel}, // disabled as well
    };
    auto ink = [&](bool Themed, const Case& C) {
        TElPopupButton* with = Make(Themed, C.Look, "Caption", C.Parent);
        TElPopupButton* without = Make(Themed, C.Look, "", C.Parent);
        std::set<COLORREF> result = Ink(*Painted(with), *Painted(without));
        TComponent::Free(with);
        TComponent::Free(without);
        return result;
    };
    TElPopupButton* probe = Make(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Look << c.State);
        const std::set<COLORREF> themed = ink(true, c), plain = ink(false, c);
        EXPECT_TRUE(themed.count(ThemeTextColor(probe->Theme(), c.State)));
        EXPECT_FALSE(themed.count(Magenta));
        // Without the theme: the font's colour, or embossed when disabled.
        EXPECT_EQ(plain.count(Magenta), c.State == 4 ? 0u : 1u);
        EXPECT_EQ(plain.count(GetSysColor(COLOR_BTNHIGHLIGHT)), c.State == 4 ? 1u : 0u);
    }
    TComponent::Free(probe);
    TComponent::Free(disabledPanel);

    // The button's theme opens, the arrow's does not: nothing is themed, the
    // caption neither; the button draws as one without themes of the
    // parent's colour.
    TElPopupButton* half = Make<TButtonThemeOnly>(true, "UseArrow Held", "Caption");
    TElPopupButton* twin = Make(false, "UseArrow Held", "Caption");
    half->SetColor(Sky);
    twin->SetColor(Sky);
    EXPECT_TRUE(half->IsThemed());
    EXPECT_FALSE(half->PaintsThemed());
    EXPECT_EQ(Differences(*Painted(half), *Painted(twin)), 0);
    TComponent::Free(half);
    TComponent::Free(twin);
}

TEST_F(ElPopBtnLook, AThemeChangeOpensBothThemesAgainOrNone) {
    TElPopupButton* b = Make(true, "UseArrow", "Caption");
    TElPopupButton* twin = Make(false, "UseArrow", "Caption");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    SIZE themed;
    Themes::GetThemePartSize(b->ArrowTheme(), nullptr, 1, 1, nullptr, Themes::tsTrue, &themed);
    EXPECT_EQ(b->ArrowWidth(), themed.cx);

    // A window theme without such classes: the platform tells the window,
    // and neither theme can be opened; the button goes on without them.
    const HWND wnd = b->Handle();
    ASSERT_EQ(SetWindowTheme(wnd, L" "), S_OK);
    App->ProcessMessages();
    EXPECT_EQ(b->Theme(), nullptr);
    EXPECT_EQ(b->ArrowTheme(), nullptr);
    EXPECT_EQ(b->ArrowWidth(), 13);
    EXPECT_EQ(Differences(*Painted(b), *Painted(twin)), 0);
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(clicks, 1);

    // The window's own theme again: both open once more, in the same window.
    ASSERT_EQ(SetWindowTheme(wnd, nullptr), S_OK);
    App->ProcessMessages();
    EXPECT_EQ(b->Handle(), wnd);
    EXPECT_TRUE(b->PaintsThemed());
    EXPECT_EQ(b->ArrowWidth(), themed.cx);
    EXPECT_GT(Differences(*Painted(b), *Painted(twin)), 90 * 26 / 2);
    TComponent::Free(b);
    TComponent::Free(twin);
}

// A default button's content keeps clear of the frame it draws around itself;
// a theme draws none (it shows the default look itself), so the content has
// the room of any themed button. Measured with a caption too long for either.
TEST_F(ElPopBtnLook, ADefaultButtonsContentMakesRoomOnlyForItsOwnFrame) {
    const std::string caption(40, 'W');
    const struct {
        bool Themed;
        int Room; // of the caption, in pixels
    } cases[] = {{false, 84}, {true, 86}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Themed ? "themed" : "not themed");
        TCountingButton* plain = Make(c.Themed, "", caption.c_str());
        TCountingButton* defaulted = Make(c.Themed, "Defaulted", caption.c_str());
        for (TCountingButton* b : {plain, defaulted})
            b->Font().SetColor(clBlack); // a font of its own: laid out by the button
        EXPECT_EQ(plain->CaptionFit().Available, 86);
        EXPECT_EQ(defaulted->CaptionFit().Available, c.Room);
        TComponent::Free(plain);
        TComponent::Free(defaulted);
    }
}

TEST_F(ElPopBtnLook, TheBorderLiesAroundTheClientArea) {
    using B = TElBorder;
    struct Case {
        const char* Name;
        TElBorder Border;
        POINT Origin; // of the client area in the 90 x 26 window
        SIZE Size;
    } cases[] = {
        {"border width", {.BorderWidth = 3}, {3, 3}, {84, 20}},
        {"both bevels", {.Kind = B::bkTile, .BevelWidth = 2}, {4, 4}, {82, 18}},
        {"one bevel on two edges, and a border",
         {.Kind = B::bkFlat,
          .Inner = B::cutNone,
          .Edges = B::beLeft | B::beBottom,
          .BevelWidth = 2,
          .BorderWidth = 1},
         {3, 1},
         {86, 22}},
        {"wider than the button: an empty client area", {.BorderWidth = 40}, {40, 26}, {10, 0}},
    };
    for (bool themed : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (themed ? ", themed" : ""));
            TElPopupButton* b = Make(themed);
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
            EXPECT_EQ(b->ClientRect().right, c.Size.cx); // what the button paints
            if (c.Border.Kind == B::bkNone) {
                // The ring: the button's colour, or the theme's background.
                TPixelCanvas ring(10, 10, Sky);
                RECT all{0, 0, 10, 10};
                Themes::DrawThemeBackground(b->Theme(), ring.DC(), 0, 0, &all, nullptr);
                TUniqueWindowDC dc = WindowDC(b->Handle());
                EXPECT_EQ(GetPixel(dc.get(), 1, 12), themed ? ring.Pixel(1, 5) : Red);
            }
            TComponent::Free(b);
        }
}

TEST_F(ElPopBtnLook, PicturesAreMadeAgainInNewSystemColours) {
    const int element = COLOR_BTNSHADOW;
    const COLORREF before = GetSysColor(element), changed = RGB(10, 120, 30);
    TElPopupButton* b = Make(false, "Flat Disabled"); // no frame: the picture's shadow only
    TBitmap glyph;
    glyph.LoadFromResource("STATES1");
    b->SetGlyph(glyph);
    auto count = [&](COLORREF C) {
        auto canvas = Painted(b);
        int n = 0;
        for (int y = 0; y < canvas->Height(); ++y)
            for (int x = 0; x < canvas->Width(); ++x)
                n += canvas->Pixel(x, y) == C;
        return n;
    };
    const int shadowPixels = count(before);
    ASSERT_GT(shadowPixels, 0);
    // The platform tells every top-level window; the form passes it on.
    ASSERT_TRUE(SetSysColors(1, &element, &changed));
    App->ProcessMessages();
    EXPECT_EQ(count(before), 0);
    EXPECT_EQ(count(changed), shadowPixels);
    SetSysColors(1, &element, &before);
    App->ProcessMessages();
    TComponent::Free(b);
}

} // namespace
