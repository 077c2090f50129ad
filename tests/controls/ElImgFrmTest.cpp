// The image form: the part of its picture beneath a rectangle at an origin,
// the picture repeating; its clients told of a change by link and message;
// references dropped when either side goes; an image form from a layout.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ElImgFrm.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/FrameworkClasses.h"

namespace {

constexpr DWORD Untouched = 0x123456;

// A 32-bit picture of W x H whose pixels can be read, filled with Untouched.
struct TPixels {
    TPixels(int W, int H) : Width(W) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DC.reset(CreateCompatibleDC(nullptr));
        Bitmap.reset(CreateDIBSection(DC.get(), &bi, DIB_RGB_COLORS, &Bits, nullptr, 0));
        SelectObject(DC.get(), Bitmap.get());
        std::fill_n(static_cast<DWORD*>(Bits), W * H, Untouched);
    }
    DWORD At(int X, int Y) const {
        GdiFlush();
        return static_cast<const DWORD*>(Bits)[Y * Width + X] & 0xFFFFFF;
    }
    int Width;
    void* Bits = nullptr;
    TUniqueMemoryDC DC;
    TUniqueBitmap Bitmap;
};

TEST(ElImageForm, PaintsThePictureBeneathARectangleRepeatingFromTheControlsTopLeft) {
    TElImageForm form(nullptr);
    TPixels nothing(8, 8);
    form.PaintBackground(nothing.DC.get(), {0, 0, 8, 8}, {0, 0}); // no picture yet
    EXPECT_EQ(nothing.At(4, 4), Untouched);

    form.LoadPicture("BACKGROUND");
    const int w = form.Picture().Width(), h = form.Picture().Height();
    TPixels picture(w, h);
    TUniqueMemoryDC source(CreateCompatibleDC(nullptr));
    auto select = SelectInto(source.get(), form.Picture().Handle());
    BitBlt(picture.DC.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
    auto expected = [&](int X, int Y) { return picture.At((X % w + w) % w, (Y % h + h) % h); };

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
        TPixels canvas(64, 48);
        SetViewportOrgEx(canvas.DC.get(), c.ViewportOrigin.x, c.ViewportOrigin.y, nullptr);
        form.PaintBackground(canvas.DC.get(), c.Rect, c.Origin);
        int wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // The pixel's point in the DC's own coordinates.
                const POINT p{x - c.ViewportOrigin.x, y - c.ViewportOrigin.y};
                const bool inside = PtInRect(&c.Rect, p);
                const DWORD want =
                    inside ? expected(p.x + c.Origin.x, p.y + c.Origin.y) : Untouched;
                wrong += canvas.At(x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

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

// Refers to an image form, as a button does, and lets go when it goes.
class TUser : public TComponent {
public:
    using TComponent::TComponent;
    TElImageForm* Form = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == TOperation::opRemove && AComponent == Form)
            Form = nullptr;
    }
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
    imageForm->RegisterChanges(&a); // once is enough
    {
        TImgFormChangeLink gone;
        gone.OnChange = [](TObject*) { ADD_FAILURE() << "a freed link was told"; };
        imageForm->RegisterChanges(&gone);
    }
    ValidateRect(window->Handle(), nullptr);
    imageForm->LoadPicture("BACKGROUND");
    EXPECT_EQ(toldA, 1);
    EXPECT_EQ(toldB, 1);
    EXPECT_EQ(child->Changes, std::vector<LPARAM>{reinterpret_cast<LPARAM>(imageForm)});
    EXPECT_TRUE(GetUpdateRect(window->Handle(), nullptr, FALSE));

    imageForm->UnregisterChanges(&b);
    imageForm->SetControl(child); // now behind the child: a change
    EXPECT_EQ(toldA, 2);
    EXPECT_EQ(toldB, 1);
    EXPECT_EQ(b.Sender(), nullptr);

    TComponent::Free(child);
    EXPECT_EQ(imageForm->Control(), nullptr);
    EXPECT_EQ(imageForm->RealControl(), window);

    TUser user(nullptr);
    user.Form = imageForm;
    imageForm->FreeNotification(&user);
    TComponent::Free(imageForm);
    EXPECT_EQ(user.Form, nullptr);
    EXPECT_EQ(a.Sender(), nullptr);
}

TEST(ElImageForm, ComesFromAStoredLayoutBehindTheControlItNames) {
    RegisterFrameworkClasses();
    RegisterControlClasses();
    TApplication app;
    TPlainForm form(&app);
    ReadLayout(&form, "object frm: TPlainForm\n"
                      "  object imgBack: TElImageForm\n"
                      "    Picture.Resource = 'BACKGROUND'\n"
                      "    Control = pnlBody\n"
                      "  end\n"
                      "  object pnlBody: TPanel\n"
                      "  end\n"
                      "end\n");
    auto* imageForm = dynamic_cast<TElImageForm*>(form.FindComponent("imgBack"));
    ASSERT_NE(imageForm, nullptr);
    EXPECT_EQ(imageForm->Control(), form.FindComponent("pnlBody"));
    EXPECT_FALSE(imageForm->Picture().Empty());
    EXPECT_THROW(ReadLayout(&form, "object frm: TPlainForm\n"
                                   "  object imgOther: TElImageForm\n"
                                   "    Control = pnlMissing\n"
                                   "  end\n"
                                   "end\n"),
                 Exception);
}

} // namespace
