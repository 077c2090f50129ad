// Pictures on real popup and hyperlink buttons built from stored layouts:
// the picture each state paints, scaled and background pictures, image lists
// that go while in use, and what loading applies at its end.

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
#include "framework/ImgList.h"
#include "framework/Layout.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PictureStrip.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// The colours of the gallery's pictures (scripts/make_gallery_pictures.py).
constexpr COLORREF Blue = RGB(40, 90, 220), Orange = RGB(240, 140, 20), Green = RGB(40, 170, 60),
                   Red = RGB(220, 40, 40);

class TPictureForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TPictureTestForm"; }
};

// One shown form for the suite; each test reads its layout into a panel on it.
class ElPopBtnPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterFrameworkClasses();
        RegisterControlClasses();
        App = new TApplication;
        App->CreateForm(Form);
        Form->SetBounds(40, 40, 400, 300);
        Form->Show();
    }
    static void TearDownTestSuite() {
        delete App;
        App = nullptr;
    }
    void TearDown() override {
        TComponent::Free(Panel);
        EXPECT_TRUE(Failures.empty()) << Failures.front();
    }

    // Reads "object pnlTest: TPanel ... end" around Body; the panel is freed
    // after the test.
    void Load(const std::string& Body) {
        Panel = new TPanel(nullptr);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 400, 300);
        ReadLayout(Panel, "object pnlTest: TPanel\n" + Body + "end\n");
        App->ProcessMessages();
    }
    template <class T> T* Find(const char* Name) {
        return dynamic_cast<T*>(Panel->FindComponent(Name));
    }
    TCustomElPopupButton* Button(const char* Name = "btn") {
        return Find<TCustomElPopupButton>(Name);
    }
    // The button as it paints itself.
    static std::unique_ptr<TPixelCanvas> Painted(TWinControl* Control) {
        auto canvas =
            std::make_unique<TPixelCanvas>(Control->Width(), Control->Height(), RGB(0, 128, 0));
        Control->PaintAllTo(canvas->DC(), 0, 0);
        return canvas;
    }

    static inline TApplication* App = nullptr;
    static inline TPictureForm* Form = nullptr;
    std::vector<std::string> Failures;
    const TExceptionHandlerScope Recording{FailureRecorder(Failures)};
    TPanel* Panel = nullptr;
};

// A 60 x 26 button without a caption: its 16 x 16 picture lies at (22, 5),
// on the button's own face.
constexpr const char* PictureButton = "  object btn: TElPopupButton\n"
                                      "    Width = 60\n"
                                      "    Height = 26\n"
                                      "    Caption = ''\n"
                                      "    UseXPThemes = False\n";

// A press moves a picture one pixel right and down unless the strip has a
// picture for the state (two pictures or more): held down in a group, it
// always moves.
TEST_F(ElPopBtnPicture, EachStatePaintsItsPictureFromTheStrip) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    auto press = [](TCustomElPopupButton* B) {
        B->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    };
    struct Case {
        const char* Name;
        const char* Properties;
        std::function<void(TCustomElPopupButton*)> Act;
        int NumGlyphs;
        COLORREF Middle; // of the picture
        bool Moved;      // by 1, 1
    } cases[] = {
        {"four pictures, up", "Glyph.Resource = 'STATES4'\n", nullptr, 4, Blue, false},
        {"four pictures, disabled: its own in system colours",
         "Glyph.Resource = 'STATES4'\nEnabled = False\n", nullptr, 4, shadow, false},
        {"four pictures, pressed", "Glyph.Resource = 'STATES4'\n", press, 4, Orange, false},
        {"four pictures, held down in a group",
         "Glyph.Resource = 'STATES4'\nGroupIndex = 1\nDown = True\n", nullptr, 4, Green, true},
        {"two pictures, pressed: the up picture", "Glyph.Resource = 'STATES2'\n", press, 2, Blue,
         false},
        {"one picture, pressed: the up picture, moved", "Glyph.Resource = 'STATES1'\n", press, 1,
         Blue, true},
        {"three pictures, a switch held down: the down picture",
         "Glyph.Resource = 'STATES3'\nIsSwitch = True\n",
         [](TCustomElPopupButton* B) { B->SetDown(true); }, 3, Orange, false},
        {"three pictures, held down in a group: picture 0",
         "Glyph.Resource = 'STATES3'\nGroupIndex = 1\nDown = True\n", nullptr, 3, Blue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(std::string(PictureButton) + c.Properties + "  end\n");
        TCustomElPopupButton* b = Button();
        EXPECT_EQ(b->NumGlyphs(), c.NumGlyphs);
        if (c.Act)
            c.Act(b);
        auto canvas = Painted(b);
        EXPECT_EQ(canvas->Pixel(29, 12), c.Middle);
        EXPECT_EQ(canvas->Pixel(12, 12), face); // beside the picture
        // The disk's left outline where it rests, the face once moved.
        EXPECT_EQ(canvas->Pixel(23, 13) == face, c.Moved);
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
        TComponent::Free(std::exchange(Panel, nullptr));
    }
}

TEST_F(ElPopBtnPicture, AGlyphTallerThanItsButtonIsScaledIntoIt) {
    Load(std::string("  object btn: TElPopupButton\n"
                     "    Width = 60\n    Height = 22\n    Caption = ''\n"
                     "    Glyph.Resource = 'BIG40'\n"
                     "  end\n"));
    auto canvas = Painted(Button());
    // The content is 56 x 18 inside the frame: the star is scaled to 16 x 18.
    int reds = 0, left = 99, right = -1;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 60; ++x)
            if (canvas->Pixel(x, y) == Red) {
                ++reds;
                left = std::min(left, x);
                right = std::max(right, x);
                EXPECT_TRUE(y >= 2 && y < 20) << x << "," << y;
            }
    EXPECT_GT(reds, 60);
    EXPECT_GE(left, 2 + (56 - 16) / 2);
    EXPECT_LT(right, 2 + (56 - 16) / 2 + 16);
}

TEST_F(ElPopBtnPicture, BackgroundPicturesAndTheirFrames) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Case {
        const char* Name;
        const char* Properties;
        bool Picture;     // the middle shows a picture, not the face colour
        bool Frame;       // the top-left corner is the frame's highlight
        bool DarkPicture; // the pressed picture
    } cases[] = {
        {"no picture", "", false, true, false},
        {"stretched over the button", "Background.Resource = 'BUTTONBACKGROUND'\n", true, false,
         false},
        {"with its frame",
         "Background.Resource = 'BUTTONBACKGROUND'\nBackgroundDrawBorder = True\n", true, true,
         false},
        {"a switch held down",
         "Background.Resource = 'BUTTONBACKGROUND'\n"
         "DownBackground.Resource = 'BUTTONDOWNBACKGROUND'\nIsSwitch = True\nDown = True\n",
         true, false, true},
        {"a switch held down without a pressed picture: the colour",
         "Background.Resource = 'BUTTONBACKGROUND'\nIsSwitch = True\nDown = True\n", false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(std::string("  object btn: TElPopupButton\n    Width = 80\n    Height = 30\n"
                         "    Caption = ''\n    UseXPThemes = False\n") +
             c.Properties + "  end\n");
        auto canvas = Painted(Button());
        const COLORREF middle = canvas->Pixel(40, 15);
        EXPECT_EQ(middle != face, c.Picture);
        if (c.Picture) { // the gallery's backgrounds are blue, the pressed one darker
            EXPECT_EQ(GetGValue(middle) < 140, c.DarkPicture) << std::hex << middle;
        }
        EXPECT_EQ(canvas->Pixel(0, 0) == hi, c.Frame);
        TComponent::Free(std::exchange(Panel, nullptr));
    }
}

// Two buttons drawing from one image list, one of them also from a list of
// hot pictures; an image list defined after its users.
constexpr const char* ImageButtons = "  object btnA: TElPopupButton\n"
                                     "    Width = 60\n    Height = 26\n    Caption = ''\n"
                                     "    Images = imlPictures\n"
                                     "    UseImageList = True\n"
                                     "    ImageIndex = 2\n"
                                     "  end\n"
                                     "  object btnB: TElPopupButton\n"
                                     "    Width = 60\n    Height = 26\n    Caption = ''\n"
                                     "    Images = imlPictures\n"
                                     "    HotImages = imlPictures\n"
                                     "    UseImageList = True\n"
                                     "    ImageIndex = 1\n"
                                     "  end\n"
                                     "  object imlPictures: TImageList\n"
                                     "    Bitmap.Resource = 'IMAGES16'\n"
                                     "  end\n";

TEST_F(ElPopBtnPicture, AnImageListFreedWhileInUseTakesItsPicturesWithIt) {
    Load(ImageButtons);
    TCustomElPopupButton *a = Button("btnA"), *b = Button("btnB");
    auto* list = Find<TImageList>("imlPictures");
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(Painted(a)->Pixel(30, 13), Blue);
    b->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Painted(b)->Pixel(30, 13), Blue);

    TComponent::Free(list);
    for (TCustomElPopupButton* button : {a, b}) {
        EXPECT_EQ(button->Images(), nullptr);
        EXPECT_EQ(button->HotImages(), nullptr);
        EXPECT_FALSE(button->UseImageList());
        auto canvas = Painted(button);
        for (int y = 0; y < 26; y += 2)
            for (int x = 0; x < 60; x += 2)
                ASSERT_NE(canvas->Pixel(x, y), Blue);
    }
}

// A change of the image list a button shows repaints it; a change of its hot
// pictures alone waits for the button's next paint.
TEST_F(ElPopBtnPicture, AChangeOfTheHotPicturesAloneAsksForNoRepaint) {
    enum TLook { Hot, Disabled, Pressed };
    const struct {
        const char* Changed;
        TLook Look;
        bool Repaints;
    } cases[] = {{"imlNormal", Hot, true},       {"imlHot", Hot, false},
                 {"imlHot", Disabled, false},    {"imlDisabled", Disabled, true},
                 {"imlDown", Pressed, true},     {"imlHot", Pressed, false},
                 {"imlDisabled", Pressed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Changed) + ", look " + std::to_string(c.Look));
        std::string lists;
        for (const char* name : {"imlNormal", "imlHot", "imlDisabled", "imlDown"})
            lists += std::string("  object ") + name +
                     ": TImageList\n    Bitmap.Resource = 'IMAGES16'\n  end\n";
        Load(std::string(PictureButton) +
             "    Images = imlNormal\n    HotImages = imlHot\n    DisabledImages = imlDisabled\n"
             "    DownImages = imlDown\n    UseImageList = True\n    ImageIndex = 0\n  end\n" +
             lists);
        TCustomElPopupButton* b = Button();
        switch (c.Look) {
        case Hot:
            b->Perform(CM_MOUSEENTER);
            break;
        case Disabled:
            b->SetEnabled(false);
            break;
        case Pressed:
            b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            break;
        }
        App->ProcessMessages();
        ASSERT_FALSE(GetUpdateRect(b->Handle(), nullptr, FALSE));
        auto* list = Find<TImageList>(c.Changed);
        list->SetCount(list->Count() + 1);
        EXPECT_EQ(GetUpdateRect(b->Handle(), nullptr, FALSE) != 0, c.Repaints);
        b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
        TComponent::Free(std::exchange(Panel, nullptr));
    }
}

TEST_F(ElPopBtnPicture, LoadingAppliesDownAndNumGlyphsAtItsEnd) {
    // NumGlyphs comes before the picture that would derive four.
    Load("  object btn: TElPopupButton\n"
         "    NumGlyphs = 2\n"
         "    IsSwitch = True\n"
         "    Down = True\n"
         "    Glyph.Resource = 'STATES4'\n"
         "  end\n");
    TCustomElPopupButton* b = Button();
    EXPECT_EQ(b->NumGlyphs(), 2);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(b->State(), bsDown);
    b->SetNumGlyphs(99);
    EXPECT_EQ(b->NumGlyphs(), 4);
    // Strips of other shapes, set at run time.
    b->SetGlyph(*PictureStrip(80, 16, {Blue})); // five pictures are too many: one
    EXPECT_EQ(b->NumGlyphs(), 1);
    b->SetGlyph(*PictureStrip(48, 16, {Blue}));
    EXPECT_EQ(b->NumGlyphs(), 3);
    b->SetNumGlyphs(2); // pictures of 24 x 16
    EXPECT_EQ(b->NumGlyphs(), 2);
}

TEST_F(ElPopBtnPicture, BadPicturesInALayoutNameTheirLine) {
    struct Case {
        const char* Property;
        const char* Text; // in the error
    } cases[] = {
        {"Glyph.Resource = 'MISSING'", "MISSING"},
        {"Glyph.Resource = 'BROKENPICTURE'", "BROKENPICTURE"},
        {"Background.Resource = 'NOSUCH'", "NOSUCH"},
        {"Icon.Resource = 'NOICON'", "NOICON"},
        {"Images = imlNone", "unknown component imlNone"},
        {"Images = pnlTest", "cannot be the Images"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Property);
        Panel = new TPanel(nullptr);
        try {
            ReadLayout(Panel, std::string("object pnlTest: TPanel\n"
                                          "  object btn: TElPopupButton\n    ") +
                                  c.Property + "\n  end\nend\n");
            ADD_FAILURE() << "read";
        } catch (const ELayoutError& e) {
            EXPECT_EQ(e.Line(), 3);
            EXPECT_NE(std::string(e.what()).find(c.Text), std::string::npos) << e.what();
        }
        TComponent::Free(std::exchange(Panel, nullptr));
    }
    // Strips that are no row of the list's pictures, and sizes after pictures.
    const char* lists[] = {"Width = 20\n    Bitmap.Resource = 'STATES4'",
                           "Bitmap.Resource = 'STATES4'\n    Height = 20"};
    for (const char* properties : lists) {
        Panel = new TPanel(nullptr);
        EXPECT_THROW(ReadLayout(Panel, std::string("object pnlTest: TPanel\n"
                                                   "  object iml: TImageList\n    ") +
                                           properties + "\n  end\nend\n"),
                     ELayoutError);
        TComponent::Free(std::exchange(Panel, nullptr));
    }
    // What loads but cannot be drawn shows no picture.
    Load(std::string(PictureButton) + "Images = iml\nImageIndex = 9\nNumGlyphs = 0\n" +
         "Glyph.Resource = 'STATES4'\n  end\n  object iml: TImageList\n" +
         "Bitmap.Resource = 'IMAGES16'\n  end\n");
    EXPECT_EQ(Button()->NumGlyphs(), 4); // 0 is no number
    Button()->SetUseImageList(true);
    auto canvas = Painted(Button());
    EXPECT_EQ(canvas->Pixel(30, 13), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ElPopBtnPicture, OnADisabledParentTheLinkShowsItsPictureAsItIs) {
    // Only the button's own state swaps in DisabledImages; a link draws the
    // picture of Images unchanged where a popup button draws its ghost.
    const char* body = "  object btn: %s\n"
                       "    Width = 60\n    Height = 26\n    Caption = ''\n"
                       "    Transparent = False\n    Color = clBtnFace\n"
                       "    Images = iml\n    DisabledImages = imlDisabled\n"
                       "    UseImageList = True\n    ImageIndex = 2\n"
                       "  end\n"
                       "  object iml: TImageList\n    Bitmap.Resource = 'IMAGES16'\n  end\n"
                       "  object imlDisabled: TImageList\n"
                       "    Bitmap.Resource = 'DISABLEDIMAGES16'\n  end\n";
    const struct {
        const char* Class;
        COLORREF Middle;
    } cases[] = {{"TElPopupButton", GetSysColor(COLOR_BTNSHADOW)},
                 {"TVESKHyperGraphicButton", Blue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Class);
        char text[1024];
        snprintf(text, sizeof text, body, c.Class);
        Load(text);
        Panel->SetEnabled(false);
        EXPECT_EQ(Painted(Button())->Pixel(30, 13), c.Middle);
        TComponent::Free(std::exchange(Panel, nullptr));
    }
}

} // namespace
