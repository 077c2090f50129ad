// Frames of real popup buttons, drawn without a theme: each style in each
// state, the arrow part, the shadow colours a colour change derives, and the
// repaints the frame properties ask for.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ElButtonDraw.h"
#include "controls/ElPopBtn.h"
#include "framework/Forms.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// Distinct colours for the money-flat and custom-shadow cases, so each ring shows which property
// painted it.
constexpr COLORREF Red = RGB(200, 0, 0), Green = RGB(0, 160, 0), Blue = RGB(0, 0, 220),
                   Navy = RGB(0, 0, 128);

// A form whose FocusChanged calls are recorded in order before the base class handles them.
class TFrameForm : public TForm {
public:
    using TForm::TForm;
    std::vector<TWinControl*> FocusNews; // senders of the focus-changed message

protected:
    const char* ClassName() const override { return "TFrameTestForm"; }
    void FocusChanged(TWinControl* NewFocused) override {
        FocusNews.push_back(NewFocused);
        TForm::FocusChanged(NewFocused);
    }
};

// Counts its paints: some changes paint at once rather than asking for it.
class TCountingButton : public TElPopupButton {
public:
    using TElPopupButton::TElPopupButton;
    // Raised by each Paint call; tests reset it before the change they measure.
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        TElPopupButton::Paint();
    }
};

// The colours of the rings a frame has just inside a rectangle.
struct TRings {
    // The outer ring's top-left and bottom-right colours, then the inner ring's, one pixel further
    // in.
    COLORREF OuterTL, OuterBR, InnerTL, InnerBR;
    bool operator==(const TRings&) const = default;
};

// Lets gtest print two TRings in hex when EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& Out, const TRings& R) {
    return Out << std::hex << "{" << R.OuterTL << ", " << R.OuterBR << ", " << R.InnerTL << ", "
               << R.InnerBR << "}";
}

// Every edge is read at two places, which must agree.
TRings ReadRings(const TPixelCanvas& C, const RECT& R) {
    // r and b are the last column and row inside R, since RECT's right and bottom are exclusive.
    const int x = R.left, y = R.top, r = R.right - 1, b = R.bottom - 1;
    // Fails the test if the two pixels differ, and returns the first either way.
    auto same = [&](POINT A, POINT B) {
        EXPECT_EQ(C.Pixel(A.x, A.y), C.Pixel(B.x, B.y)) << A.x << "," << A.y;
        return C.Pixel(A.x, A.y);
    };
    // Corners are skipped because two edges share them: for RECT{0,0,60,24} the outer top-left
    // ring is read at (2,0) and (0,2), the outer bottom-right at (59,2) and (2,23), the inner
    // top-left at (2,1) and (1,2), and the inner bottom-right at (58,3) and (3,22).
    return {same({x + 2, y}, {x, y + 2}), same({r, y + 2}, {x + 2, b}),
            same({x + 2, y + 1}, {x + 1, y + 2}), same({r - 1, y + 3}, {x + 3, b - 1})};
}

// One shown form for the suite; each case makes its own 60 x 24 button.
class ElPopBtnFrame : public testing::Test {
protected:
    // The application and the shown form are made once and shared by every case of the suite; each
    // case frees the buttons it makes.
    static void SetUpTestSuite() {
        App = new TApplication;
        App->CreateForm(Form);
        Form->SetBounds(60, 60, 300, 200);
        Form->Show();
    }
    static void TearDownTestSuite() {
        delete App;
        App = nullptr;
    }
    // Failures recorded during a case land in this case's own vector.
    void SetUp() override {
        RecordFailures(Failures);
        SetCursorPos(0, 0); // left of every button: never over an arrow part
    }
    // The streamed message is built only when the expectation fails, so front() is never read from
    // an empty vector.
    void TearDown() override { EXPECT_TRUE(Failures.empty()) << Failures.front(); }

    // With no theme, caption or focus rectangle, only the frame and the face land on the pixels
    // read; ProcessMessages handles what creation queued before a case sets its state.
    static TCountingButton* MakeButton() {
        auto* b = new TCountingButton(Form);
        b->SetParent(Form);
        b->SetBounds(10, 10, 60, 24);
        b->SetUseXPThemes(false);
        b->SetCaption("");
        b->SetShowFocus(false);
        App->ProcessMessages();
        return b;
    }
    // Renders the control through PaintAllTo into a fresh canvas of its size; pixels that nothing
    // paints keep RGB(1, 2, 3).
    static std::unique_ptr<TPixelCanvas> Painted(TWinControl* Control) {
        auto canvas =
            std::make_unique<TPixelCanvas>(Control->Width(), Control->Height(), RGB(1, 2, 3));
        Control->PaintAllTo(canvas->DC(), 0, 0);
        return canvas;
    }
    // True while the window has an update region, that is, a repaint has been asked for but not
    // yet done.
    bool PaintPending(TWinControl* Control) {
        return GetUpdateRect(Control->Handle(), nullptr, FALSE) != 0;
    }

    // Static, so the suite's setup and teardown can reach them.
    static inline TApplication* App = nullptr;
    static inline TFrameForm* Form = nullptr;
    std::vector<std::string> Failures;
};

using TSetup = std::function<void(TElPopupButton&)>;
// The mouse-enter message makes the button hot without moving the real pointer.
void Hot(TElPopupButton& B) {
    B.Perform(CM_MOUSEENTER);
}
// Switch is set before Down, so the held state is a switch button left down.
void Held(TElPopupButton& B) {
    B.SetIsSwitch(true);
    B.SetDown(true);
}
void Focus(TElPopupButton& B) {
    B.SetFocus();
}
void Disable(TElPopupButton& B) {
    B.SetEnabled(false);
}
// Applies A and then B to the same button; the order counts, as in Flat(Both(noBorder, Held)).
TSetup Both(TSetup A, TSetup B) {
    return [A, B](TElPopupButton& Button) {
        A(Button);
        B(Button);
    };
}
// Flat is set before Then runs, so Then's state is reached on a button that is already flat; a
// null Then leaves it only flat.
TSetup Flat(TSetup Then = nullptr) {
    return [Then](TElPopupButton& B) {
        B.SetFlat(true);
        if (Then)
            Then(B);
    };
}

TEST_F(ElPopBtnFrame, EachStyleInEachState) {
    // Expected rings built from system colours: up is the two-colour raised ring, full adds a
    // dark-shadow outer bottom-right and a shadow inner one, and the pressed forms swap the outer
    // colours.
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), dk = GetSysColor(COLOR_3DDKSHADOW),
                   face = GetSysColor(COLOR_BTNFACE), sh = GetSysColor(COLOR_BTNSHADOW);
    const TRings none{face, face, face, face}, up{hi, sh, face, face}, full{hi, dk, face, sh},
        pressed{sh, hi, face, face}, pressedFull{dk, hi, sh, face};
    // One ring only: the inner ring shows the face.
    auto thin = [&](COLORREF TL, COLORREF BR) { return TRings{TL, BR, face, face}; };
    // Separate colours at rest, hot and held, so each state can be told apart by its ring colour.
    auto moneyFlat = [](TElPopupButton& B) {
        B.SetMoneyFlat(true);
        B.SetMoneyFlatInactiveColor(Red);
        B.SetMoneyFlatActiveColor(Green);
        B.SetMoneyFlatDownColor(Blue);
    };
    auto custom = [](TElPopupButton& B) {
        B.SetShadowsUseCustom(true);
        B.SetShadowBtnHighlight(Red);
        B.SetShadowBtnShadow(Green);
        B.SetShadowBtnDkShadow(Blue);
    };
    auto defaulted = [](TElPopupButton& B) {
        B.SetDefault(true);
        B.SetDrawDefaultFrame(true);
    };
    auto old = [](TElPopupButton& B) { B.SetOldStyled(true); };
    auto thinFrame = [](TElPopupButton& B) { B.SetThinFrame(true); };
    auto noBorder = [](TElPopupButton& B) { B.SetShowBorder(false); };
    auto navy = [](TElPopupButton& B) { B.SetColor(Navy); };
    struct Case {
        const char* Name;
        TSetup Setup;
        TRings Frame;
        COLORREF Outline = 0; // the default frame around it, when not 0
    } cases[] = {
        {"raised", nullptr, up},
        {"raised, hot: full edges", Hot, full},
        {"raised, focused: full edges", Focus, full},
        {"raised, held down", Held, pressed},
        {"raised, disabled", Disable, up},
        {"old styled: full edges at rest", old, full},
        {"old styled, held down", Both(old, Held), pressedFull},
        {"thin, hot: one ring", Both(thinFrame, Hot), thin(hi, sh)},
        {"thin, held down", Both(thinFrame, Held), thin(sh, hi)},
        {"no border, hot", Both(noBorder, Hot), none},
        {"flat", Flat(), none},
        {"flat, hot", Flat(Hot), up},
        {"flat, focused", Flat(Focus), up},
        {"flat, held down", Flat(Held), pressed},
        {"flat, disabled", Flat(Disable), none},
        {"flat, no border, held down", Flat(Both(noBorder, Held)), none},
        {"default frame", defaulted, up, sh},
        {"default frame, old styled", Both(defaulted, old), full, GetSysColor(COLOR_3DDKSHADOW)},
        {"money flat", moneyFlat, {Red, Red, face, face}},
        {"money flat, hot", Both(moneyFlat, Hot), {Green, Green, face, face}},
        {"money flat, held down", Both(moneyFlat, Held), {Blue, Blue, face, face}},
        {"money flat, default frame in its colour",
         Both(moneyFlat, defaulted),
         {Red, Red, face, face},
         Red},
        {"flat money flat without border: still framed",
         Flat(Both(moneyFlat, noBorder)),
         {Red, Red, face, face}},
        {"raised money flat without border", Both(moneyFlat, noBorder), none},
        {"custom shadows, hot", Both(custom, Hot), {Red, Blue, face, Green}},
        {"custom shadows, held down: always full", Both(custom, Held), {Blue, Red, Green, face}},
        {"navy face: its shades",
         Both(navy, Hot),
         {RGB(0, 0, 170), RGB(0, 0, 65), Navy, RGB(0, 0, 85)}},
        {"navy face, shades not following it",
         Both(Both(navy, Hot), [](TElPopupButton& B) { B.SetShadowFollowsColor(false); }), full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh button for each case, so no state from an earlier case carries over.
        TElPopupButton* b = MakeButton();
        if (c.Setup)
            c.Setup(*b);
        auto canvas = Painted(b);
        RECT r{0, 0, 60, 24};
        // With a default frame the outermost pixel ring is that frame; the button's own rings are
        // then read from one pixel in, for example RECT{1,1,59,23}.
        if (c.Outline) {
            EXPECT_EQ(ReadRings(*canvas, r).OuterTL, c.Outline);
            EXPECT_EQ(ReadRings(*canvas, r).OuterBR, c.Outline);
            InflateRect(&r, -1, -1);
        }
        EXPECT_EQ(ReadRings(*canvas, r), c.Frame);
        // The face inside is the button's colour, whatever the frame.
        EXPECT_EQ(canvas->Pixel(30, 12), ColorToRGB(b->Color()));
        TComponent::Free(b);
    }
}

TEST_F(ElPopBtnFrame, TheArrowPartHasAFrameAndATriangle) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE),
                   sh = GetSysColor(COLOR_BTNSHADOW), ink = RGB(0, 0, 0);
    struct Case {
        const char* Name;
        TSetup Setup;
        TRings Arrow;   // the rings of the 13 pixels at the right
        COLORREF Ink;   // the triangle's first row, 7 pixels from x = 50 at y = 10
        COLORREF Glint; // one pixel right and down of its right end: a disabled one's highlight
    } cases[] = {
        {"raised", nullptr, {hi, sh, face, face}, ink, face},
        {"flat: no frame at rest", Flat(), {face, face, face, face}, ink, face},
        {"flat, hot", Flat(Hot), {hi, sh, face, face}, ink, face},
        {"flat, pressed on the arrow",
         Flat([](TElPopupButton& B) { B.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(55, 5)); }),
         {sh, hi, face, face},
         ink,
         face},
        {"disabled: embossed", Disable, {hi, sh, face, face}, sh, hi},
        {"money flat",
         [](TElPopupButton& B) {
             B.SetMoneyFlat(true);
             B.SetMoneyFlatInactiveColor(Red);
         },
         {Red, Red, face, face},
         ink,
         face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TElPopupButton* b = MakeButton();
        b->SetUseArrow(true);
        // Without a theme the arrow part is the 13 pixels from x = 47 to 59, which the ring check
        // below reads.
        EXPECT_EQ(b->ArrowWidth(), 13); // no theme
        if (c.Setup)
            c.Setup(*b);
        auto canvas = Painted(b);
        EXPECT_EQ(ReadRings(*canvas, RECT{47, 0, 60, 24}), c.Arrow);
        for (int x = 50; x < 57; ++x)
            EXPECT_EQ(canvas->Pixel(x, 10), c.Ink) << x;
        // The pixel left of the triangle must be face, so the ink starts exactly at x = 50.
        EXPECT_EQ(canvas->Pixel(49, 10), face);
        EXPECT_EQ(canvas->Pixel(57, 11), c.Glint);
        // Releasing outside the button ends the press that the arrow case started, before the
        // button is freed.
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
        TComponent::Free(b);
    }
}

TEST_F(ElPopBtnFrame, AColourChangeDerivesTheShadowsUnlessTheyAreCustom) {
    struct Case {
        COLORREF Color, Highlight, Shadow, DkShadow;
    } cases[] = {
        {Navy, RGB(0, 0, 170), RGB(0, 0, 85), RGB(0, 0, 65)},
        {RGB(255, 128, 0), RGB(255, 170, 85), RGB(170, 85, 0), RGB(128, 64, 0)},
        {RGB(64, 160, 96), RGB(104, 195, 135), RGB(43, 107, 64), RGB(32, 81, 49)},
        {RGB(200, 30, 30), RGB(229, 79, 79), RGB(134, 20, 20), RGB(100, 15, 15)},
        {RGB(255, 255, 255), RGB(241, 241, 241), RGB(170, 170, 170), RGB(127, 127, 127)},
        {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}, // no lighter shade of black
    };
    // The first checks show what setting the colour derives; for example navy, RGB(0,0,128), gives
    // a highlight of 170, a shadow of 85 and a dark shadow of 65 in blue.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Color);
        TElPopupButton* b = MakeButton();
        b->SetColor(c.Color);
        EXPECT_EQ(b->ShadowBtnHighlight(), c.Highlight);
        EXPECT_EQ(b->ShadowBtnShadow(), c.Shadow);
        EXPECT_EQ(b->ShadowBtnDkShadow(), c.DkShadow);

        // Custom from now on: the frame shows the derived colours, and the
        // next colour change keeps them while the face follows.
        b->SetShadowsUseCustom(true);
        // With custom shadows on, a new colour changes only the face; the highlight keeps its
        // derived value.
        b->SetColor(RGB(90, 90, 90));
        EXPECT_EQ(b->ShadowBtnHighlight(), c.Highlight);
        // Hot gives full edges, so all four colours appear, with the inner top-left ring in the
        // new face colour.
        b->Perform(CM_MOUSEENTER);
        auto canvas = Painted(b);
        EXPECT_EQ(ReadRings(*canvas, RECT{0, 0, 60, 24}),
                  (TRings{c.Highlight, c.DkShadow, RGB(90, 90, 90), c.Shadow}));
        TComponent::Free(b);
    }
}

// Each case records whether a change painted or invalidated the button, and the three style flags
// that result.
TEST_F(ElPopBtnFrame, FramePropertiesAskForTheRepaintsTheyNeed) {
    struct Case {
        const char* Name;
        TSetup Before, Change;
        bool Repaints;
        bool Flat, OldStyled, ThinFrame; // afterwards
    } cases[] = {
        {"old styled", nullptr, [](TElPopupButton& B) { B.SetOldStyled(true); }, true, false, true,
         false},
        {"old styled on a flat button: refused", Flat(),
         [](TElPopupButton& B) { B.SetOldStyled(true); }, false, true, false, false},
        {"flat ends old styled", [](TElPopupButton& B) { B.SetOldStyled(true); },
         [](TElPopupButton& B) { B.SetFlat(true); }, true, true, false, false},
        {"thin frame ends old styled", [](TElPopupButton& B) { B.SetOldStyled(true); },
         [](TElPopupButton& B) { B.SetThinFrame(true); }, true, false, false, true},
        {"thin frame at rest: nothing shows it", nullptr,
         [](TElPopupButton& B) { B.SetThinFrame(true); }, false, false, false, true},
        {"thin frame under the pointer", Hot, [](TElPopupButton& B) { B.SetThinFrame(true); }, true,
         false, false, true},
        {"thin frame under the pointer, held down", Both(Hot, Held),
         [](TElPopupButton& B) { B.SetThinFrame(true); }, false, false, false, true},
        {"custom shadow colour, not in use", nullptr,
         [](TElPopupButton& B) { B.SetShadowBtnShadow(Red); }, false, false, false, false},
        {"custom shadow colour in use", [](TElPopupButton& B) { B.SetShadowsUseCustom(true); },
         [](TElPopupButton& B) { B.SetShadowBtnDkShadow(Red); }, true, false, false, false},
        {"shadows follow colour", nullptr,
         [](TElPopupButton& B) { B.SetShadowFollowsColor(false); }, true, false, false, false},
        {"default frame of a button that is not the default", nullptr,
         [](TElPopupButton& B) { B.SetDrawDefaultFrame(true); }, false, false, false, false},
        {"default frame of the default button", [](TElPopupButton& B) { B.SetDefault(true); },
         [](TElPopupButton& B) { B.SetDrawDefaultFrame(true); }, true, false, false, false},
        {"default without its frame", nullptr, [](TElPopupButton& B) { B.SetDefault(true); }, false,
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCountingButton* b = MakeButton();
        if (c.Before)
            c.Before(*b);
        // Handles what the setup queued and clears both the update region and the paint counter,
        // so only the change itself is measured.
        App->ProcessMessages();
        ValidateRect(b->Handle(), nullptr);
        b->Paints = 0;
        c.Change(*b);
        // Painted at once (the old style is), or asked for.
        EXPECT_EQ(b->Paints > 0 || PaintPending(b), c.Repaints);
        // Some setters refuse or clear others: old styled is refused on a flat button, and setting
        // flat or thin frame turns it off.
        EXPECT_EQ(b->Flat(), c.Flat);
        EXPECT_EQ(b->OldStyled(), c.OldStyled);
        EXPECT_EQ(b->ThinFrame(), c.ThinFrame);
        TComponent::Free(b);
    }
}

TEST_F(ElPopBtnFrame, DefaultTellsTheFormWhoHasTheFocus) {
    TElPopupButton* b = MakeButton();
    TCountingButton* other = MakeButton();
    // Focus goes to the other button, so each notice must name it and not the button made default.
    other->SetFocus();
    Form->FocusNews.clear();
    for (bool value : {true, true, false}) { // told every time, also without a change
        b->SetDefault(value);
        ASSERT_FALSE(Form->FocusNews.empty());
        EXPECT_EQ(Form->FocusNews.back(), other);
    }
    // Exactly one notice per SetDefault call, and none from anything else in between.
    EXPECT_EQ(Form->FocusNews.size(), 3u);
    TComponent::Free(b);
    TComponent::Free(other);
}

} // namespace
