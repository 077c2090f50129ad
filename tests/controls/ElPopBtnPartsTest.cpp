// The popup button's groups, switches, arrow part with its pull-down menu,
// sounds and image form, driven by real input on buttons from a layout.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ElPopBtn.h"
#include "controls/VESKHyperGraphicButton.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/FrameworkClasses.h"
#include "framework/Layout.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// Tests the popup button's groups, switches, arrow part with its menu, sounds, accepted keys and
// image form by sending real or posted input to buttons read from a layout into a fresh panel. One
// form is created and shown for the whole suite, and each test loads its own panel onto it. A
// recording scope collects the name of every sound the buttons' sound map would play into Sounds,
// and another collects handled exceptions into Failures. TearDown frees the panel, parks the
// pointer at the screen's corner and fails the test if any exception was recorded.
class TPartsForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TPartsTestForm"; }
};

class ElPopBtnParts : public testing::Test {
protected:
    // Every class a layout names is registered before any layout is read. The application and the
    // form live until the suite ends, so each test only builds and frees its panel.
    static void SetUpTestSuite() {
        RegisterFrameworkClasses();
        RegisterMenuClasses();
        RegisterControlClasses();
        RegisterControlExtraClasses();
        App = new TApplication;
        App->CreateForm(Form);
        Form->SetBounds(100, 200, 400, 200);
        Form->Show();
    }
    static void TearDownTestSuite() {
        delete App;
        App = nullptr;
    }
    // The pointer is moved to (0, 0) so the next test never starts with a button already hovered.
    // gtest streams the message only when the check fails, so front() is read only when Failures
    // holds at least one entry.
    void TearDown() override {
        TComponent::Free(Panel);
        InputMouse({0, 0});
        EXPECT_TRUE(Failures.empty()) << Failures.front();
    }

    // Reads the layout's body into a panel on the form, with a sound map
    // whose four sounds are Down, Up, Click and Arrow.
    void Load(const std::string& Body) {
        // The panel has no owner; the test or TearDown frees it, and freeing it takes with it
        // every component the layout made on it.
        Panel = new TPanel(nullptr);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 400, 200);
        // The sound map reads an ini file written into the test's temporary folder, whose only
        // section matches ApplicationKey. Body goes just before the panel's closing "end", so it
        // must hold whole objects.
        ReadLayout(Panel, "object pnlTest: TPanel\n"
                          "  object snd: TElSoundMap\n"
                          "    Storage = ssIniFile\n"
                          "    IniFileName = '" +
                              Folder.Write("sounds.ini", "[Test]\r\n") +
                              "'\n"
                              "    ApplicationKey = 'Test'\n"
                              "  end\n" +
                              Body + "end\n");
        // Each named sound gets a file holding only a RIFF tag; the recording scope intercepts the
        // playing, so the file never has to be a real wave.
        auto* map = Find<TElSoundMap>("snd");
        for (const char* name : {"Down", "Up", "Click", "Arrow"})
            map->SetSoundFile(name, Folder.Write(std::string(name) + ".wav", "RIFF"));
        // Handles the pending messages so the panel and its buttons exist on screen before any
        // input arrives.
        App->ProcessMessages();
    }
    template <class T> T* Find(const char* Name) {
        // dynamic_cast yields nullptr when the named component has another class.
        return dynamic_cast<T*>(Panel->FindComponent(Name));
    }
    TCustomElPopupButton* Button(const char* Name) { return Find<TCustomElPopupButton>(Name); }
    // Turns client coordinates of the control into screen coordinates, which InputMouse expects.
    POINT At(TWinControl* Control, int X, int Y) {
        POINT p{X, Y};
        ClientToScreen(Control->Handle(), &p);
        return p;
    }
    // The control as the screen shows it.
    static std::vector<DWORD> Picture(TWinControl* Control) {
        RECT r;
        GetWindowRect(Control->Handle(), &r);
        return CaptureScreen(r);
    }
    // A press and a release there, or only the one given.
    void Click(POINT Screen, DWORD Only = 0) {
        for (DWORD button : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP})
            if (!Only || Only == button)
                InputMouse(Screen, button);
        App->ProcessMessages();
    }
    // With Alt, VK_MENU is held around the key's press and release, as in Alt+Down.
    void Press(WORD Vk, bool Alt = false) {
        if (Alt)
            InputKey(VK_MENU, false);
        InputKey(Vk, false);
        InputKey(Vk, true);
        if (Alt)
            InputKey(VK_MENU, true);
        App->ProcessMessages();
    }

    static inline TApplication* App = nullptr;
    static inline TPartsForm* Form = nullptr;
    std::vector<std::string> Failures;
    // Lives exactly as long as each test, so exceptions from another test never land in this
    // test's Failures.
    const TExceptionHandlerScope Recording{FailureRecorder(Failures)};
    std::vector<std::string> Sounds;
    // Every sound name has a file; the map says what it would play.
    const TSoundOutputScope SoundRecording{[this](const TElSoundName& Name, const std::string&) {
        Sounds.push_back(Name);
        return true;
    }};
    TempFolder Folder;
    TPanel* Panel = nullptr;
};

// Property lines that link a button to the map snd and give it each of the four sounds Load makes.
const char* const Sounded = "    SoundMap = snd\n"
                            "    DownSound = 'Down'\n"
                            "    UpSound = 'Up'\n"
                            "    ClickSound = 'Click'\n"
                            "    ArrowClickSound = 'Arrow'\n";

// A sounded button in group 1 at the given Left. Extra is added before the object's "end".
std::string GroupButton(const char* Name, int Left, const char* Extra = "") {
    return std::string("  object ") + Name +
           ": TElPopupButton\n    Left = " + std::to_string(Left) + "\n    GroupIndex = 1\n" +
           Sounded + Extra + "  end\n";
}

TEST_F(ElPopBtnParts, AGroupHoldsOneButtonDownAndSharesAllowAllUp) {
    Load(GroupButton("btnA", 0) + GroupButton("btnB", 80) + GroupButton("btnC", 160) +
         "  object btnSwitch: TElPopupButton\n    Left = 240\n    IsSwitch = True\n" + Sounded +
         "  end\n"
         "  object btnPlain: TElPopupButton\n    Left = 320\n  end\n");
    TCustomElPopupButton* a = Button("btnA");
    TCustomElPopupButton* b = Button("btnB");
    TCustomElPopupButton* c = Button("btnC");
    // The action lives on the test's stack and is linked to B only.
    TCustomAction action(nullptr);
    b->SetAction(&action);
    // One digit per button in the order A, B, C, switch; "0100", for example, means only B is
    // down.
    auto downs = [&] {
        std::string s;
        for (TCustomElPopupButton* x : {a, b, c, Button("btnSwitch")})
            s += x->Down() ? "1" : "0";
        return s;
    };
    struct Step {
        const char* Name;
        std::function<void()> Act;
        const char* Downs; // A, B, C, the switch
        std::vector<std::string> Sounds;
    } steps[] = {
        {"click A", [&] { Click(At(a, 10, 10)); }, "1000", {"Down", "Down", "Click"}},
        {"click B releases A",
         [&] { Click(At(b, 10, 10)); },
         "0100",
         {"Down", "Down", "Up", "Click"}},
        {"B cannot be clicked up", [&] { Click(At(b, 10, 10)); }, "0100", {"Click"}},
        {"nor set up", [&] { b->SetDown(false); }, "0100", {}},
        {"the space bar clicks B and leaves it drawn down",
         [&] {
             // B gets the focus first so the space bar reaches it, and its look is captured before
             // the key so that after the key-up it can be compared with the held-down look.
             b->SetFocus();
             App->ProcessMessages();
             const std::vector<DWORD> held = Picture(b);
             Press(VK_SPACE);
             EXPECT_EQ(b->State(), TElButtonState::bsExclusive);
             EXPECT_TRUE(Picture(b) == held) << "drawn raised after the key-up";
         },
         "0100",
         {"Down", "Click"}},
        {"C set down in code releases B", [&] { c->SetDown(true); }, "0010", {"Down", "Up"}},
        {"AllowAllUp of A reaches the group", [&] { a->SetAllowAllUp(true); }, "0010", {}},
        {"so C can be clicked up", [&] { Click(At(c, 10, 10)); }, "0000", {"Up", "Click"}},
        {"a switch toggles",
         [&] { Click(At(Button("btnSwitch"), 10, 10)); },
         "0001",
         {"Down", "Down", "Click"}},
        {"and back", [&] { Click(At(Button("btnSwitch"), 10, 10)); }, "0000", {"Up", "Click"}},
        {"a plain button cannot be held down",
         [&] { Button("btnPlain")->SetDown(true); },
         "0000",
         {}},
        // By the link, then by the action-change steps of the base and of
        // the button: Down has no equality test, and all may be up now.
        {"an action's Checked sets B down",
         [&] { action.SetChecked(true); },
         "0100",
         {"Down", "Down", "Down"}},
    };
    // Sounds is cleared before each step, so every expected list covers only that step's own
    // sounds, in the order they played.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        Sounds.clear();
        s.Act();
        EXPECT_EQ(downs(), s.Downs);
        EXPECT_EQ(Sounds, s.Sounds);
    }
    // Only A's AllowAllUp was set, yet B and C report it too, because the group shares it.
    EXPECT_TRUE(b->AllowAllUp() && c->AllowAllUp());
    EXPECT_FALSE(Button("btnPlain")->Down());
    // A link offers in a layout neither a sound map nor the money frame.
    int n = 0;
    for (const char* property : {"SoundMap = snd", "MoneyFlat = True", "MoneyFlatActiveColor = 0",
                                 "MoneyFlatInactiveColor = 0", "MoneyFlatDownColor = 0"}) {
        const std::string name = "lnk" + std::to_string(++n);
        try {
            ReadLayout(Panel, "object pnlTest: TPanel\n  object " + name +
                                  ": TVESKHyperGraphicButton\n    " + property + "\n  end\nend\n");
            ADD_FAILURE() << property << " taken";
        } catch (const ELayoutError& e) {
            EXPECT_NE(std::string(e.what()).find("line 3: unknown property"), std::string::npos)
                << e.what();
        }
    }
}

// The object is left open so the caller adds its own properties and the closing "end". Width 90
// puts the arrow part at the right end.
constexpr const char* ArrowButton = "  object btn: TElPopupButton\n"
                                    "    Left = 100\n"
                                    "    Top = 80\n"
                                    "    Width = 90\n"
                                    "    UseArrow = True\n"
                                    "    PullDownMenu = mnu\n";
// A pull-down menu with two items, One and Two, in that order. Two Downs and a Return therefore
// choose Two, and one Down and a Return choose One.
constexpr const char* Menu = "  object mnu: TPopupMenu\n"
                             "    object miOne: TMenuItem\n      Caption = 'One'\n    end\n"
                             "    object miTwo: TMenuItem\n      Caption = 'Two'\n    end\n"
                             "  end\n";

TEST_F(ElPopBtnParts, TheArrowOpensTheMenuAtItsPlaceAndKeysChooseOrClose) {
    struct Case {
        const char* Name;
        const char* Place;
        bool AltDown;           // opened with Alt+Down instead of a press on the arrow
        std::vector<WORD> Keys; // typed while the menu shows
        bool PressArrowAgain;   // a press on the arrow while the menu shows
        const char* Chosen;     // the item clicked, or ""
    } cases[] = {
        {"under it, an item chosen", "ppDown", false, {VK_DOWN, VK_DOWN, VK_RETURN}, false, "Two"},
        {"beside it, closed with Escape", "ppRight", false, {VK_ESCAPE}, false, ""},
        {"above it, closed by the arrow", "ppTop", false, {}, true, ""},
        {"opened with Alt+Down", "ppDown", true, {VK_DOWN, VK_RETURN}, false, "One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(std::string(ArrowButton) + "    PopupPlace = " + c.Place + "\n" + Sounded + "  end\n" +
             Menu);
        TCustomElPopupButton* button = Button("btn");
        auto* menu = Find<TPopupMenu>("mnu");
        std::string chosen;
        // Both items report their caption, so chosen stays empty when the menu closes without a
        // choice.
        for (int i = 0; i < 2; ++i)
            menu->Items()->Items(i)->OnClick = [&](TObject* Sender) {
                chosen = static_cast<TMenuItem*>(Sender)->Caption();
            };
        int popups = 0, arrowClicks = 0, clicks = 0;
        menu->OnPopup = [&](TObject*) { ++popups; };
        button->OnArrowClick = [&](TObject*) { ++arrowClicks; };
        button->OnClick = [&](TObject*) { ++clicks; };
        // x = 85 of the 90 columns lies at the right edge, inside the arrow part.
        const POINT arrow = At(button, 85, 12);
        RECT shownAt{};
        // The callback runs while the menu is shown. It records where the menu appeared and then
        // types the keys or presses the arrow again from inside the menu's loop.
        RunSoon([&] {
            shownAt = ShownMenuRect();
            for (WORD key : c.Keys) {
                InputKey(key, false);
                InputKey(key, true);
            }
            if (c.PressArrowAgain)
                InputMouse(arrow, MOUSEEVENTF_LEFTDOWN);
        });
        Sounds.clear();
        if (c.AltDown) {
            button->SetFocus();
            Press(VK_DOWN, true);
        } else
            Click(arrow);
        if (c.PressArrowAgain) // released once the menu has closed
            Click(arrow, MOUSEEVENTF_LEFTUP);

        POINT origin = At(button, 0, 0);
        // ppRight puts the menu's left edge on the button's right edge (origin + 90) and one pixel
        // above. ppDown puts it one pixel left and 25 pixels below. ppTop raises it by two menu
        // rows and one edge above the button.
        POINT expected = c.Place == std::string("ppRight") ? POINT{origin.x + 90, origin.y - 1}
                         : c.Place == std::string("ppDown")
                             ? POINT{origin.x - 1, origin.y + 25}
                             : POINT{origin.x - 1, origin.y - GetSystemMetrics(SM_CYMENU) * 2 -
                                                       GetSystemMetrics(SM_CXEDGE)};
        EXPECT_EQ(shownAt.left, expected.x);
        EXPECT_EQ(shownAt.top, expected.y);
        EXPECT_EQ(chosen, c.Chosen);
        EXPECT_EQ(popups, 1); // the press that closed it did not open it again
        EXPECT_EQ(arrowClicks, 1);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(button->State(), TElButtonState::bsUp);
        EXPECT_EQ(menu->PopupComponent(), button);
        // After a mouse press another sound comes first, so the arrow's sound is second; after
        // Alt+Down it is first.
        EXPECT_EQ(Sounds.at(c.AltDown ? 0 : 1), "Arrow");
        // The panel is freed inside the loop and Panel set to nullptr before the next Load
        // replaces it, so TearDown never frees it twice.
        TComponent::Free(std::exchange(Panel, nullptr));
    }
    // Leaves a fresh panel for TearDown to free, as the loop freed its own.
    Load("");
}

TEST_F(ElPopBtnParts, WithoutAutoPopupTheArrowOnlyClicksAndAMenuMayGoAtAnyTime) {
    Load(std::string(ArrowButton) + "    DisableAutoPopup = True\n  end\n" + Menu);
    TCustomElPopupButton* button = Button("btn");
    int arrowClicks = 0, popups = 0;
    button->OnArrowClick = [&](TObject*) { ++arrowClicks; };
    Find<TPopupMenu>("mnu")->OnPopup = [&](TObject*) { ++popups; };
    Click(At(button, 85, 12));
    EXPECT_EQ(arrowClicks, 1); // once for a press and a release
    EXPECT_EQ(popups, 0);

    // Freed while shown: the menu closes and the button lets go of it.
    button->SetDisableAutoPopup(false);
    // The handle is kept to check afterwards that the menu itself was destroyed, not only
    // unlinked.
    HMENU shown = Find<TPopupMenu>("mnu")->Handle();
    // Frees the menu while it is shown.
    RunSoon([&] { TComponent::Free(Find<TPopupMenu>("mnu")); });
    Click(At(button, 85, 12));
    EXPECT_EQ(button->PullDownMenu(), nullptr);
    EXPECT_FALSE(IsMenu(shown));
    EXPECT_EQ(button->State(), TElButtonState::bsUp);
    Click(At(button, 85, 12)); // no menu any more: just the arrow's click
    // Three clicks: the first with auto popup off, the one that opened the freed menu, and this
    // one.
    EXPECT_EQ(arrowClicks, 3);
}

// A menu whose OnPopup takes it away never shows: the button lets go of it as
// of a menu that closed, and its arrow clicks as before.
TEST_F(ElPopBtnParts, AMenuThatItsOnPopupTakesAwayLeavesTheButtonUp) {
    const struct {
        const char* Name;
        std::function<void(TCustomElPopupButton*, TPopupMenu*)> OnPopup;
    } cases[] = {
        {"frees it", [](TCustomElPopupButton*, TPopupMenu* M) { TComponent::Free(M); }},
        {"sets none", [](TCustomElPopupButton* B, TPopupMenu*) { B->SetPullDownMenu(nullptr); }},
        {"fails", [](TCustomElPopupButton*, TPopupMenu*) { throw Exception("no menu today"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(std::string(ArrowButton) + "  end\n" + Menu);
        TCustomElPopupButton* button = Button("btn");
        auto* menu = Find<TPopupMenu>("mnu");
        // The case's handler runs as the menu's OnPopup, with this iteration's button and menu.
        menu->OnPopup = [&](TObject*) { c.OnPopup(button, menu); };
        int arrowClicks = 0;
        button->OnArrowClick = [&](TObject*) { ++arrowClicks; };
        Click(At(button, 85, 12));
        EXPECT_EQ(button->State(), TElButtonState::bsUp);
        // Neither the state nor the accessible state may still report the button as pressed.
        EXPECT_EQ(button->AccessibleState(0) & STATE_SYSTEM_PRESSED, 0);
        // The press lands on the arrow and the release lands away from the button. It still counts
        // as an arrow click, so the count reaches 2, one per press.
        Click(At(button, 85, 12), MOUSEEVENTF_LEFTDOWN); // a press, dragged off
        InputMouse(At(button, 40, 60), MOUSEEVENTF_LEFTUP);
        App->ProcessMessages();
        EXPECT_EQ(button->State(), TElButtonState::bsUp);
        EXPECT_EQ(arrowClicks, 2);
        Failures.clear(); // the failing handler's, once for each press
        TComponent::Free(std::exchange(Panel, nullptr));
    }
    Load("");
}

// What a press and the pointer take for the arrow part is the part drawn:
// ArrowWidth columns at the right edge, flat or raised.
TEST_F(ElPopBtnParts, TheArrowPartPressedAndHoveredIsThePartDrawn) {
    // Both looks must agree on where the arrow part begins.
    for (const char* flat : {"True", "False"}) {
        SCOPED_TRACE(flat);
        Load(std::string("  object btn: TElPopupButton\n    Width = 90\n    UseArrow = True\n"
                         "    Flat = ") +
             flat + "\n  end\n");
        TCustomElPopupButton* button = Button("btn");
        int clicks = 0, arrowClicks = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        button->OnArrowClick = [&](TObject*) { ++arrowClicks; };
        // arrow is the first column of the arrow part. With ArrowWidth w on a 90-column button,
        // the part covers columns 90 - w through 89.
        const int arrow = button->Width() - button->ArrowWidth();
        // The left edge, the last column before the arrow, the arrow's first column and the last
        // column.
        for (int x : {0, arrow - 1, arrow, button->Width() - 1}) {
            SCOPED_TRACE(x);
            const LPARAM at = MAKELPARAM(x, 10);
            // Messages are sent straight to the button, so the hit test alone decides the result.
            button->Perform(WM_MOUSEMOVE, 0, at);
            // Only the main part counts as the mouse being in the control, yet the accessible
            // state is hot-tracked over both parts.
            EXPECT_EQ(button->MouseInControl(), x < arrow);
            EXPECT_EQ(button->AccessibleState(0) & STATE_SYSTEM_HOTTRACKED,
                      STATE_SYSTEM_HOTTRACKED);
            const int before = clicks, arrowBefore = arrowClicks;
            button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
            button->Perform(WM_LBUTTONUP, 0, at);
            EXPECT_EQ(clicks - before, x < arrow ? 1 : 0);
            EXPECT_EQ(arrowClicks - arrowBefore, x < arrow ? 0 : 1);
        }
        TComponent::Free(std::exchange(Panel, nullptr));
    }
    Load("");
}

// The keys a button takes never reach its key events; the others do.
TEST_F(ElPopBtnParts, OnlyTheKeysTheButtonLeavesReachItsKeyEvents) {
    Load("  object btn: TElPopupButton\n  end\n");
    TCustomElPopupButton* button = Button("btn");
    button->SetFocus();
    std::vector<WORD> offered;
    button->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { offered.push_back(Key); };
    // Space and Return are taken by the button; 'A' and F2 must reach OnKeyDown, in that order.
    for (WORD key : {WORD(VK_SPACE), WORD(VK_RETURN), WORD('A'), WORD(VK_F2)}) {
        button->Perform(WM_KEYDOWN, key, 0);
        button->Perform(WM_KEYUP, key, 0);
    }
    EXPECT_EQ(offered, (std::vector<WORD>{'A', VK_F2}));
}

TEST_F(ElPopBtnParts, AButtonOnAnImageFormShowsThePictureBeneathIt) {
    Load("  object img: TElImageForm\n    Picture.Resource = 'BACKGROUND'\n  end\n"
         "  object btn: TElPopupButton\n    Left = 30\n    Top = 40\n    Caption = ''\n"
         "    ImageForm = img\n    ShowBorder = False\n    UseXPThemes = False\n  end\n");
    TCustomElPopupButton* button = Button("btn");
    auto* image = Find<TElImageForm>("img");
    // Both canvases start black, so pixels the button leaves unpainted would differ from the image
    // form's background.
    TPixelCanvas painted(button->Width(), button->Height(), 0);
    button->PaintAllTo(painted.DC(), 0, 0);
    TPixelCanvas expected(button->Width(), button->Height(), 0);
    // The origin (30, 40) is the button's Left and Top on the panel, so the expected picture is
    // the piece of the background that lies beneath the button.
    image->PaintBackground(expected.DC(), {0, 0, button->Width(), button->Height()}, {30, 40});
    int wrong = 0;
    for (int y = 0; y < button->Height(); ++y)
        for (int x = 0; x < button->Width(); ++x)
            wrong += painted.Pixel(x, y) != expected.Pixel(x, y);
    EXPECT_EQ(wrong, 0);
    // Freeing the image form must clear the button's link to it.
    TComponent::Free(image);
    EXPECT_EQ(button->ImageForm(), nullptr);
}

} // namespace
