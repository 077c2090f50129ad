// The gallery's window on the screen, built from its own layout and pictures:
// its pages fitting a 1024 x 768 screen and chosen by real clicks and keys,
// image lists swapped by real mouse input, groups and switches by real clicks,
// and resources that stay flat while picture buttons paint over and over and
// pull-down menus open and close.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/ElPopBtn.h"
#include "framework/ExtCtrls.h"
#include "framework/Jpeg.h"
#include "gallery/GalleryFM.h"
#include "tests/common/TestSupport.h"

namespace {

// The looks of the gallery's image lists (scripts/make_gallery_pictures.py).
constexpr DWORD Normal = 0x285ADC, Hot = 0xF08C14, Pressed = 0x28AA3C, Disabled = 0x969696;

class Gallery : public testing::Test {
protected:
    void SetUp() override {
        RegisterGalleryClasses();
        FApp = std::make_unique<TApplication>();
        FRecording.emplace(FailureRecorder(FFailures));
        FApp->CreateForm(frmGallery);
        frmGallery->Show();
        Pump();
    }
    void TearDown() override {
        InputMouse(POINT{0, 0});
        EXPECT_TRUE(FFailures.empty()) << FFailures.front();
        FApp.reset();
    }

    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    TGalleryPage* Page(const char* Name) {
        auto* page = dynamic_cast<TGalleryPage*>(frmGallery->FindComponent(Name));
        EXPECT_NE(page, nullptr) << Name;
        return page;
    }
    // The switch at the top that bears the page's caption.
    TCustomElPopupButton* PageSwitch(TGalleryPage* Page) {
        for (int i = 0; i < frmGallery->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TCustomElPopupButton*>(frmGallery->Controls(i));
                b && b->Caption() == Page->Caption())
                return b;
        ADD_FAILURE() << "no switch for " << Page->Name();
        return nullptr;
    }
    void Click(TWinControl* Control) {
        RECT r;
        GetWindowRect(Control->Handle(), &r);
        const POINT p{r.left + 10, r.top + 10};
        InputMouse(p, MOUSEEVENTF_LEFTDOWN);
        InputMouse(p, MOUSEEVENTF_LEFTUP);
        Pump();
    }
    // Which pages are shown, in layout order: "10" for the first.
    std::string Shown() {
        std::string s;
        for (const char* name : {"pgLooks", "pgBehaviour"})
            s += IsWindowVisible(Page(name)->Handle()) ? '1' : '0';
        return s;
    }
    // The sample on its page, which is shown by a click on its switch.
    TCustomElPopupButton* Sample(const char* Name) {
        auto* b = dynamic_cast<TCustomElPopupButton*>(frmGallery->FindComponent(Name));
        EXPECT_NE(b, nullptr) << Name;
        for (TWinControl* p = b ? b->Parent() : nullptr; p; p = p->Parent())
            if (auto* page = dynamic_cast<TGalleryPage*>(p);
                page && !IsWindowVisible(page->Handle()))
                Click(PageSwitch(page));
        return b;
    }
    // How many pixels of each look the button shows on the screen.
    std::map<DWORD, int> Looks(TCustomElPopupButton* Button) {
        RECT r;
        GetWindowRect(Button->Handle(), &r);
        std::map<DWORD, int> n;
        for (DWORD p : CaptureScreen(r))
            for (DWORD look : {Normal, Hot, Pressed, Disabled})
                n[look] += (p & 0xFFFFFF) == look;
        return n;
    }
    // Only Look shows, with most of the star's pixels.
    void ExpectLook(TCustomElPopupButton* Button, DWORD Look, const char* When) {
        SCOPED_TRACE(When);
        for (auto [look, count] : Looks(Button)) {
            if (look == Look)
                EXPECT_GT(count, 30) << std::hex << look;
            else
                EXPECT_EQ(count, 0) << std::hex << look;
        }
    }

    std::unique_ptr<TApplication> FApp;
    std::vector<std::string> FFailures;
    // Newer than the application's error box.
    std::optional<TExceptionHandlerScope> FRecording;
};

TEST_F(Gallery, FitsAScreenOf1024By768WithItsPagesChosenByClicksAndKeys) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT window, screen{0, 0, 1024, 768};
    GetWindowRect(frmGallery->Handle(), &window);
    RECT inside;
    IntersectRect(&inside, &window, &screen);
    EXPECT_TRUE(EqualRect(&inside, &window));
    // Room left for a taskbar and a title bar taller than Wine's.
    EXPECT_LE(window.bottom - window.top, 768 - 40 - 16);
    // Every group whole on its page, every page whole in the window.
    const RECT client = frmGallery->ClientRect();
    for (const char* name : {"pgLooks", "pgBehaviour"}) {
        TGalleryPage* page = Page(name);
        RECT bounds = page->BoundsRect();
        IntersectRect(&inside, &bounds, &client);
        EXPECT_TRUE(EqualRect(&inside, &bounds)) << name;
        const RECT area = page->ClientRect();
        for (int i = 0; i < page->ControlCount(); ++i) {
            bounds = page->Controls(i)->BoundsRect();
            IntersectRect(&inside, &bounds, &area);
            EXPECT_TRUE(EqualRect(&inside, &bounds)) << page->Controls(i)->Name();
        }
    }

    TCustomElPopupButton* looks = PageSwitch(Page("pgLooks"));
    TCustomElPopupButton* behaviour = PageSwitch(Page("pgBehaviour"));
    EXPECT_EQ(Shown(), "10");
    EXPECT_TRUE(looks->Down());
    // A switch held down shows its whole caption, a pixel lower and to the
    // right (no ellipsis): inside its frame and focus rectangle, what it
    // shows up and down is the same.
    RECT r;
    GetWindowRect(behaviour->Handle(), &r);
    InputMouse(POINT{r.left + 10, r.top + 10});
    Pump();
    const std::vector<DWORD> up = CaptureScreen(r);
    Click(behaviour);
    const std::vector<DWORD> down = CaptureScreen(r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    int differ = 0;
    for (int y = 6; y < h - 7; ++y)
        for (int x = 6; x < w - 7; ++x)
            differ += up[y * w + x] != down[(y + 1) * w + x + 1];
    EXPECT_EQ(differ, 0);
    const struct {
        const char* How;
        TCustomElPopupButton* Switch;
        WORD Key; // 0: a click
        const char* Shown;
    } steps[] = {
        {"a click on the second", behaviour, 0, "01"},
        {"a click on it again", behaviour, 0, "01"},
        {"a click on the first", looks, 0, "10"},
        {"the space bar on the second", behaviour, VK_SPACE, "01"},
        {"Enter on the first", looks, VK_RETURN, "10"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.How);
        if (s.Key) {
            s.Switch->SetFocus();
            InputKey(s.Key, false);
            InputKey(s.Key, true);
            Pump();
        } else
            Click(s.Switch);
        EXPECT_EQ(Shown(), s.Shown);
        EXPECT_TRUE(s.Switch->Down());
        EXPECT_NE(looks->Down(), behaviour->Down());
    }
}

TEST_F(Gallery, ImageListsSwapOnHoverPressAndDisableByRealInput) {
    TCustomElPopupButton* b = Sample("btnSwaps");
    RECT r;
    GetWindowRect(b->Handle(), &r);
    const POINT inside{r.left + 10, (r.top + r.bottom) / 2};
    const POINT away{r.right + 40, r.bottom + 40};
    ExpectLook(b, Normal, "at rest");
    InputMouse(inside);
    Pump();
    ExpectLook(b, Hot, "under the pointer");
    InputMouse(inside, MOUSEEVENTF_LEFTDOWN);
    Pump();
    ExpectLook(b, Pressed, "pressed");
    InputMouse(away);
    Pump();
    ExpectLook(b, Hot, "dragged off while held");
    InputMouse(away, MOUSEEVENTF_LEFTUP);
    Pump();
    ExpectLook(b, Normal, "released away");
    b->SetEnabled(false);
    Pump();
    ExpectLook(b, Disabled, "disabled");
    InputMouse(inside);
    Pump();
    ExpectLook(b, Disabled, "disabled under the pointer");
    b->SetEnabled(true);
    Pump();
    ExpectLook(b, Hot, "enabled again under the pointer");
}

// The JPEG pictures' colours (scripts/make_gallery_pictures.py), at points
// away from their edges: JPEG keeps colours near, not exact.
TEST_F(Gallery, ShowsItsJpegPicturesFromAResourceAndFromAFileBesideIt) {
    Click(PageSwitch(Page("pgBehaviour")));
    const struct {
        const char* Image;
        POINT At;
        DWORD Colour;
    } samples[] = {{"imgPhoto", {8, 6}, 0x4682D2},    {"imgPhoto", {48, 11}, 0xFACD32},
                   {"imgPhoto", {32, 37}, 0x3C9646},  {"imgSunset", {6, 6}, 0xF08228},
                   {"imgSunset", {32, 16}, 0xFFE182}, {"imgSunset", {6, 34}, 0x1E326E}};
    for (const auto& s : samples) {
        auto* image = dynamic_cast<TImage*>(frmGallery->FindComponent(s.Image));
        ASSERT_NE(image, nullptr) << s.Image;
        EXPECT_TRUE(dynamic_cast<TJPEGImage*>(image->Picture().Graphic())) << s.Image;
        POINT p{image->Left() + s.At.x, image->Top() + s.At.y};
        ClientToScreen(image->Parent()->Handle(), &p);
        const DWORD shown = CaptureScreen(RECT{p.x, p.y, p.x + 1, p.y + 1}).at(0);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF),
                        static_cast<int>((s.Colour >> shift) & 0xFF), 16)
                << s.Image << " at " << s.At.x << "," << s.At.y << ": " << std::hex << shown;
    }
}

// A press on the arrow part of a button without a menu clicks the arrow at
// once; its release lets go, and the button looks as it did before.
TEST_F(Gallery, AnArrowPartWithoutAMenuComesUpOnItsRelease) {
    for (const char* name : {"btnArrowClick", "btnSounds", "btnFrameMoneyFlatArrow"}) {
        SCOPED_TRACE(name);
        TCustomElPopupButton* b = Sample(name);
        RECT r;
        GetWindowRect(b->Handle(), &r);
        const POINT arrow{r.right - 5, (r.top + r.bottom) / 2};
        const POINT away{r.right + 40, r.bottom + 40};
        b->SetFocus(); // as the press will
        InputMouse(away);
        Pump();
        const std::vector<DWORD> atRest = CaptureScreen(r);
        int arrowClicks = 0;
        b->OnArrowClick = [&](TObject*) { ++arrowClicks; };
        InputMouse(arrow, MOUSEEVENTF_LEFTDOWN);
        Pump();
        EXPECT_EQ(b->State(), bsArrowDown);
        InputMouse(arrow, MOUSEEVENTF_LEFTUP);
        Pump();
        EXPECT_EQ(arrowClicks, 1);
        EXPECT_EQ(b->State(), bsUp);
        EXPECT_EQ(b->AccessibleState(0) & STATE_SYSTEM_PRESSED, 0);
        InputMouse(away);
        Pump();
        // The system tells of the pointer's leaving a little later.
        for (int waited = 0; b->AccessibleState(0) & STATE_SYSTEM_HOTTRACKED && waited < 2000;
             waited += 20) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            Pump();
        }
        EXPECT_TRUE(CaptureScreen(r) == atRest) << "drawn pressed after the release";
    }
}

// A pressed or held-down button moves its content one pixel right and down:
// the caption moves as it is, never cut shorter for the pixel.
TEST_F(Gallery, APressedCaptionKeepsItsText) {
    enum TPress { HeldDown, Mouse, SpaceBar };
    const struct {
        const char* Name;
        TPress Press;
    } cases[] = {
        {"btnAllUpCentre", HeldDown}, {"btnAllUpRight", HeldDown}, {"btnGroupCentre", HeldDown},
        {"btnListOnly", Mouse},       {"lnkImages", SpaceBar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomElPopupButton* b = Sample(c.Name);
        RECT r;
        GetWindowRect(b->Handle(), &r);
        const POINT inside{r.left + 8, r.top + 8}, away{r.right + 40, r.bottom + 40};
        b->SetFocus();
        InputMouse(c.Press == Mouse ? inside : away);
        Pump();
        const std::vector<DWORD> atRest = CaptureScreen(r);
        switch (c.Press) {
        case HeldDown:
            InputMouse(inside, MOUSEEVENTF_LEFTDOWN);
            InputMouse(inside, MOUSEEVENTF_LEFTUP);
            InputMouse(away);
            break;
        case Mouse:
            InputMouse(inside, MOUSEEVENTF_LEFTDOWN);
            break;
        case SpaceBar:
            InputKey(VK_SPACE, false);
            break;
        }
        Pump();
        EXPECT_TRUE(b->State() == bsDown || b->State() == bsExclusive);
        const std::vector<DWORD> pressed = CaptureScreen(r);
        InputMouse(away, c.Press == Mouse ? MOUSEEVENTF_LEFTUP : 0);
        if (c.Press == SpaceBar)
            InputKey(VK_SPACE, true);
        Pump();
        // The caption's ink inside the frames and the focus rectangle (inset
        // by 4 on these buttons).
        const COLORREF text = ColorToRGB(b->Font().Color());
        const DWORD rgb = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const auto restInk = InkOf(atRest, w, {5, 5, w - 6, h - 6}, rgb, 1, 1);
        EXPECT_GT(restInk.size(), 30u);
        EXPECT_TRUE(InkOf(pressed, w, {6, 6, w - 5, h - 5}, rgb) == restInk);
    }
}

TEST_F(Gallery, ResourcesStayFlatOverTenThousandPaintsOfPictureButtons) {
    const char* names[] = {"btnBitmapLeft", "btnListLeft",    "btnIconTop",       "btnScaledBitmap",
                           "btnScaledList", "btnGlyphs4",     "btnBackStretched", "btnSwaps",
                           "lnkImages",     "btnDisabledList"};
    std::vector<TCustomElPopupButton*> buttons;
    for (const char* name : names)
        buttons.push_back(Sample(name));
    auto paint = [&](int Times) {
        for (int i = 0; i < Times; ++i) {
            TCustomElPopupButton* b = buttons[i % buttons.size()];
            b->Perform(i % 4 < 2 ? CM_MOUSEENTER : CM_MOUSELEAVE);
            b->Repaint();
            // Now and then a picture source changes, so that pictures are
            // made again and the glyph lists hand out their slots anew.
            if (i % 500 == 0)
                b->SetNumGlyphs(b->NumGlyphs() == 4 ? 2 : 4);
        }
        Pump();
    };
    paint(100); // every picture made once
    const int before = GdiObjectCount();
    paint(10000);
    const int after = GdiObjectCount();
    EXPECT_LE(after - before, 0) << before << " -> " << after;
    std::printf("GDI objects of the gallery: %d at rest, %d after 10000 paints\n", before, after);
}

TEST_F(Gallery, GroupsHoldTheirButtonsDownAndSwitchesToggleByRealClicks) {
    const char* names[] = {"btnGroupLeft",   "btnGroupCentre", "btnGroupRight", "btnAllUpLeft",
                           "btnAllUpCentre", "btnAllUpRight",  "btnSwitch"};
    auto downs = [&] {
        std::string s;
        for (const char* name : names)
            s += Sample(name)->Down() ? '1' : '0';
        return s;
    };
    Click(PageSwitch(Page("pgBehaviour")));
    EXPECT_EQ(downs(), "1000000"); // the layout's Down
    struct Step {
        const char* Click;
        const char* Downs; // each of names
    } steps[] = {
        {"btnGroupCentre", "0100000"}, {"btnGroupCentre", "0100000"}, // no way back up
        {"btnGroupRight", "0010000"},  {"btnAllUpRight", "0010010"},
        {"btnAllUpLeft", "0011000"},   {"btnAllUpLeft", "0010000"}, // all may be up
        {"btnSwitch", "0010001"},      {"btnSwitch", "0010000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Click);
        Click(Sample(s.Click));
        EXPECT_EQ(downs(), s.Downs);
    }
}

TEST_F(Gallery, HooksCountAndTakeRealInputAndFillsShowOnTheScreen) {
    Click(PageSwitch(Page("pgBehaviour")));
    TCustomElPopupButton* counted = Sample("btnHookCount");
    TCustomElPopupButton* taking = Sample("btnHookTakeClicks");
    RECT r;
    GetWindowRect(counted->Handle(), &r);
    InputMouse(POINT{r.left + 10, r.top + 10});
    InputMouse(POINT{r.left + 20, r.top + 12});
    Pump();
    EXPECT_NE(counted->Caption().find(" messages"), std::string::npos) << counted->Caption();
    GetWindowRect(taking->Handle(), &r);
    for (int i = 0; i < 2; ++i) {
        InputMouse(POINT{r.left + 10, r.top + 10}, MOUSEEVENTF_LEFTDOWN);
        Pump();
        EXPECT_FALSE(taking->Down()); // the button never hears of the press
        InputMouse(POINT{r.left + 10, r.top + 10}, MOUSEEVENTF_LEFTUP);
        Pump();
    }
    EXPECT_EQ(taking->Caption(), "Hook took 2");

    // Each end of the gradient panel in its colour; the button on the image
    // form's gradient darker at its bottom than at its top.
    auto screen = [](const char* Name, int X, int Y) {
        RECT w;
        GetWindowRect(dynamic_cast<TWinControl*>(frmGallery->FindComponent(Name))->Handle(), &w);
        return CaptureScreen(RECT{w.left + X, w.top + Y, w.left + X + 1, w.top + Y + 1}).at(0);
    };
    auto alike = [](DWORD A, DWORD B) { // within 3 in each channel
        for (int shift : {0, 8, 16})
            if (std::abs(int(A >> shift & 0xFF) - int(B >> shift & 0xFF)) > 3)
                return false;
        return true;
    };
    EXPECT_PRED2(alike, screen("pnlFillAcross", 1, 18), 0x004080u); // inside the bevel
    EXPECT_PRED2(alike, screen("pnlFillAcross", 94, 18), 0xC0E0F0u);
    EXPECT_GT(screen("btnOnFill", 60, 2) & 0xFF, screen("btnOnFill", 60, 25) & 0xFF);
    // A group without a fill shows its face beside its samples.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(screen("grpHooks", 300, 30),
              DWORD(GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face)));
}

TEST_F(Gallery, ResourcesStayFlatOverAThousandMenuOpenings) {
    TCustomElPopupButton* b = Sample("btnArrowDown");
    auto open = [&](int Times) {
        for (int i = 0; i < Times; ++i) {
            RunSoon([] { EndMenu(); }, 10);
            b->DoButtonClick(true); // returns when the menu has closed
            Pump();
        }
    };
    open(10); // the menu and its window made once
    const int gdi = GdiObjectCount(), user = UserObjectCount();
    HMENU probe = CreatePopupMenu(); // the count sees menus
    EXPECT_EQ(UserObjectCount(), user + 1);
    DestroyMenu(probe);
    open(1000);
    EXPECT_LE(GdiObjectCount() - gdi, 0) << gdi << " -> " << GdiObjectCount();
    EXPECT_LE(UserObjectCount() - user, 0) << user << " -> " << UserObjectCount();
    std::printf("Gallery over 1000 menu openings: GDI objects %d -> %d, windows and menus %d -> "
                "%d\n",
                gdi, GdiObjectCount(), user, UserObjectCount());
}

} // namespace
