// The image form: the part of its picture beneath a rectangle at an origin,
// the picture repeating; its clients told of a change by link and message;
// its control forgotten when it goes.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "controls/ElImgFrm.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// Fill colour of every canvas here, so a pixel still holding it was not painted.
constexpr COLORREF Untouched = 0x123456;

TEST(ElImageForm, PaintsThePictureBeneathARectangleRepeatingFromTheControlsTopLeft) {
    TElImageForm form(nullptr);
    TPixelCanvas nothing(8, 8, Untouched);
    form.PaintBackground(nothing.DC(), {0, 0, 8, 8}, {0, 0}); // no picture yet
    EXPECT_EQ(nothing.Pixel(4, 4), Untouched);

    form.LoadPicture("BACKGROUND");
    // The expected pixels come from the loaded picture, copied 1:1 through a memory DC into a
    // canvas of its own size, so they are read the same way as the painted canvas.
    const int w = form.Picture().Width(), h = form.Picture().Height();
    TPixelCanvas picture(w, h, Untouched);
    TUniqueMemoryDC source(CreateCompatibleDC(nullptr));
    auto select = SelectInto(source.get(), form.Picture().Handle());
    BitBlt(picture.DC(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
    // Wraps any coordinate into the picture, negatives too: with a width of 50, X = -10 gives -10
    // % 50 = -10, plus 50 is 40, so column 40.
    auto expected = [&](int X, int Y) { return picture.Pixel((X % w + w) % w, (Y % h + h) % h); };

    struct Case {
        const char* Name;
        RECT Rect;
        POINT Origin;
        POINT ViewportOrigin; // as when a parent paints a child into its own DC
    } cases[] = {
        {"whole area at the top left", {0, 0, 64, 48}, {0, 0}, {0, 0}},
        {"part of the area inside the picture", {10, 5, 30, 20}, {100, 50}, {0, 0}},
        {"across the picture's right and bottom edges", {0, 0, 64, 48}, {w - 20, h - 10}, {0, 0}},
        {"left of and above the control", {0, 0, 64, 48}, {-10, -20}, {0, 0}},
        {"a DC whose origin is moved", {0, 0, 40, 30}, {30, 40}, {12, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPixelCanvas canvas(64, 48, Untouched);
        SetViewportOrgEx(canvas.DC(), c.ViewportOrigin.x, c.ViewportOrigin.y, nullptr);
        // Origin is added to each DC point inside Rect to find the picture point shown there, as
        // the check below restates.
        form.PaintBackground(canvas.DC(), c.Rect, c.Origin);
        int wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // The pixel's point in the DC's own coordinates.
                const POINT p{x - c.ViewportOrigin.x, y - c.ViewportOrigin.y};
                // Pixels outside Rect must keep Untouched; mismatches are counted rather than
                // reported one by one, so a bad case fails once.
                const bool inside = PtInRect(&c.Rect, p);
                const COLORREF want =
                    inside ? expected(p.x + c.Origin.x, p.y + c.Origin.y) : Untouched;
                wrong += canvas.Pixel(x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Records the LParam of each image-form change message it receives, then handles the message as
// usual.
class TCountingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<LPARAM> Changes;
    void WndProc(TMessage& Message) override {
        if (Message.Msg == ImageFormChangeMessage)
            Changes.push_back(Message.LParam);
        TCustomControl::WndProc(Message);
    }

protected:
    const char* ClassName() const override { return "TCountingControl"; }
};

class TPlainForm : public TForm {
public:
    using TForm::TForm;

protected:
    const char* ClassName() const override { return "TImageFormTestForm"; }
};

TEST(ElImageForm, TellsItsClientsOfChangesAndLetsGoOfWhatGoes) {
    TApplication app;
    TPlainForm* window = nullptr;
    app.CreateForm(window);
    window->SetBounds(30, 30, 200, 150);
    window->Show();
    auto* child = new TCountingControl(window);
    child->SetParent(window);
    auto* imageForm = new TElImageForm(window); // stands behind its owner
    EXPECT_EQ(imageForm->RealControl(), window);

    int toldA = 0, toldB = 0;
    TImgFormChangeLink a, b;
    a.OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, imageForm);
        ++toldA;
    };
    b.OnChange = [&](TObject*) { ++toldB; };
    imageForm->RegisterChanges(&a);
    imageForm->RegisterChanges(&b);
    // Registering a link twice must not add it twice: after one change toldA is 1, not 2.
    imageForm->RegisterChanges(&a); // once is enough
    {
        // This link is destroyed at the end of the block while still registered; the change below
        // must not reach it.
        TImgFormChangeLink gone;
        gone.OnChange = [](TObject*) { ADD_FAILURE() << "a freed link was told"; };
        imageForm->RegisterChanges(&gone);
    }
    // Clears any pending paint, so the check after LoadPicture shows that the change itself
    // invalidated the window.
    ValidateRect(window->Handle(), nullptr);
    imageForm->LoadPicture("BACKGROUND");
    EXPECT_EQ(toldA, 1);
    EXPECT_EQ(toldB, 1);
    // The window's child got the change message exactly once, carrying the image form's address in
    // LParam.
    EXPECT_EQ(child->Changes, std::vector<LPARAM>{reinterpret_cast<LPARAM>(imageForm)});
    EXPECT_TRUE(GetUpdateRect(window->Handle(), nullptr, FALSE));

    imageForm->UnregisterChanges(&b);
    imageForm->SetControl(child); // now behind the child: a change
    EXPECT_EQ(toldA, 2);
    EXPECT_EQ(toldB, 1);
    // An unregistered link has its Sender cleared.
    EXPECT_EQ(b.Sender(), nullptr);

    // Freeing the control clears Control, and RealControl falls back to the owner window.
    TComponent::Free(child);
    EXPECT_EQ(imageForm->Control(), nullptr);
    EXPECT_EQ(imageForm->RealControl(), window);

    // Freeing the image form clears the Sender of links still registered, as a's shows.
    TComponent::Free(imageForm);
    EXPECT_EQ(a.Sender(), nullptr);
}

} // namespace
