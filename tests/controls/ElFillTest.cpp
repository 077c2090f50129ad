// Background fills read back pixel by pixel: each kind over an area, asked for
// all of it, a part, or beyond it, on a DC whose origin is moved; a panel, a
// form and an image form painting with one; the fill and its users going in
// either order; a form and a panel that grow, read from the screen with a
// button that shows the gradient through an image form; GDI objects flat over
// many paints.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "controls/ElFill.h"
#include "controls/ElImgFrm.h"
#include "controls/ElPopBtn.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PixelCanvas.h"

namespace {

constexpr COLORREF Paper = RGB(1, 2, 3);
constexpr COLORREF Back = RGB(10, 20, 30); // the fill's Color
constexpr COLORREF End = RGB(210, 120, 60);
// The picture, 4 x 2: a colour per pixel.
constexpr COLORREF Pic[2][4] = {
    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
    {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)}};

HBITMAP MakePicture() {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const COLORREF c = Pic[y][x];
            static_cast<DWORD*>(bits)[y * 4 + x] =
                GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    return bmp;
}

// Step of Steps from Back to End, each channel rounded.
COLORREF Blend(int Step, int Steps) {
    auto channel = [&](int a, int b) {
        return (a * (Steps - 1 - Step) + b * Step + (Steps - 1) / 2) / (Steps - 1);
    };
    return RGB(channel(GetRValue(Back), GetRValue(End)), channel(GetGValue(Back), GetGValue(End)),
               channel(GetBValue(Back), GetBValue(End)));
}

int Wrap(int V, int N) {
    return (V % N + N) % N;
}

TEST(ElFill, EachKindPaintsEveryPixelAskedForOnce) {
    using enum TElFillKind;
    struct Case {
        struct {
            const char* Name;
            TElFillKind Kind;
            RECT Area, Rect;
            POINT Viewport; // where the DC's origin stands on the canvas
            bool Picture;
        } Paint;
        COLORREF (*Expected)(int X, int Y);
    } cases[] = {
        {{"solid", fkSolid, {0, 0, 20, 10}, {2, 1, 18, 9}, {0, 0}, true},
         [](int, int) { return Back; }},
        // As for an image form's client: a part of a larger area.
        {{"across, a part", fkHorizontalGradient, {-30, 0, 10, 10}, {2, 1, 8, 9}, {0, 0}, false},
         [](int X, int) { return Blend(X + 30, 40); }},
        {{"down, past its ends", fkVerticalGradient, {0, 3, 20, 8}, {0, 0, 20, 12}, {0, 0}, false},
         [](int, int Y) { return Y < 3 ? Back : (Y >= 8 ? End : Blend(Y - 3, 5)); }},
        {{"tiled from the top left", fkTiled, {1, 1, 21, 11}, {0, 0, 22, 12}, {0, 0}, true},
         [](int X, int Y) { return Pic[Wrap(Y - 1, 2)][Wrap(X - 1, 4)]; }},
        {{"tiled, moved origin", fkTiled, {0, 0, 10, 10}, {0, 0, 10, 10}, {3, 1}, true},
         [](int X, int Y) { return Pic[Wrap(Y - 1, 2)][Wrap(X - 3, 4)]; }},
        {{"stretched", fkStretched, {2, 2, 22, 12}, {0, 0, 24, 14}, {0, 0}, true},
         [](int X, int Y) {
             return X < 2 || Y < 2 || X >= 22 || Y >= 12 ? Back : Pic[(Y - 2) / 5][(X - 2) / 5];
         }},
        {{"centred", fkCentered, {0, 0, 20, 10}, {0, 0, 20, 10}, {0, 0}, true},
         [](int X, int Y) {
             return X >= 8 && X < 12 && Y >= 4 && Y < 6 ? Pic[Y - 4][X - 8] : Back;
         }},
        {{"centred, cut", fkCentered, {0, 0, 2, 1}, {0, 0, 3, 2}, {0, 0}, true},
         [](int X, int Y) { return X < 2 && Y < 1 ? Pic[0][X + 1] : Back; }},
        {{"no picture", fkStretched, {0, 0, 20, 10}, {0, 0, 20, 10}, {0, 0}, false},
         [](int, int) { return Back; }},
        {{"nothing asked", fkHorizontalGradient, {0, 0, 20, 10}, {9, 2, 4, 8}, {0, 0}, false},
         [](int, int) { return Paper; }},
    };
    for (const Case& k : cases) {
        const auto& c = k.Paint;
        SCOPED_TRACE(c.Name);
        TElFill fill(nullptr);
        fill.SetKind(c.Kind);
        fill.SetColor(Back);
        fill.SetEndColor(End);
        if (c.Picture)
            fill.Picture().SetHandle(MakePicture());
        TPixelCanvas canvas(24, 14, Paper);
        SetViewportOrgEx(canvas.DC(), c.Viewport.x, c.Viewport.y, nullptr);
        SetStretchBltMode(canvas.DC(), HALFTONE);
        fill.PaintFill(canvas.DC(), c.Area, c.Rect);
        EXPECT_EQ(GetStretchBltMode(canvas.DC()), HALFTONE); // the DC as it was
        int wrong = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const POINT p{x - c.Viewport.x, y - c.Viewport.y};
                const COLORREF want = PtInRect(&c.Rect, p) ? k.Expected(x, y) : Paper;
                if (canvas.Pixel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex
                                  << canvas.Pixel(x, y) << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Neither a form nor a panel.
class TOtherControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    const char* ClassName() const override { return "TFillTestOther"; }
};

TEST(ElFill, FormsPanelsAndImageFormsPaintWithItUntilEitherGoes) {
    TApplication app;
    std::vector<std::string> failures;
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(40, 40, 60, 40);
    form->SetColor(Paper);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 20, 10);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetDoubleBuffered(true);
    form->HandleNeeded();
    auto shows = [&](POINT At) {
        TPixelCanvas canvas(60, 40, RGB(0, 0, 0));
        form->PaintAllTo(canvas.DC(), 0, 0);
        return canvas.Pixel(At.x, At.y);
    };
    auto* onForm = new TElFill(form);
    onForm->SetKind(TElFillKind::fkHorizontalGradient);
    onForm->SetColor(Back);
    onForm->SetEndColor(End);
    onForm->SetControl(form);
    auto* onPanel = new TElFill(form);
    onPanel->SetColor(RGB(0, 200, 0));
    onPanel->SetControl(panel);
    EXPECT_EQ(shows({59, 0}), End);
    EXPECT_EQ(shows({15, 15}), RGB(0, 200, 0));
    EXPECT_THROW(onPanel->SetControl(new TOtherControl(form)), Exception);

    // A second fill on the panel replaces the first.
    auto* second = new TElFill(form);
    second->SetColor(RGB(0, 0, 200));
    second->SetControl(panel);
    EXPECT_EQ(onPanel->Control(), nullptr);
    EXPECT_EQ(shows({15, 15}), RGB(0, 0, 200));
    TComponent::Free(second); // the panel's colour again
    EXPECT_EQ(panel->BackgroundFill(), nullptr);
    EXPECT_EQ(shows({15, 15}), Paper);

    // An image form paints the fill laid over its control's client area.
    auto* imageForm = new TElImageForm(form);
    int told = 0;
    TImgFormChangeLink link;
    link.OnChange = [&](TObject*) { ++told; };
    imageForm->RegisterChanges(&link);
    onPanel->SetImageForm(imageForm);
    onForm->SetImageForm(imageForm); // replaces the first
    EXPECT_EQ(onPanel->ImageForm(), nullptr);
    EXPECT_EQ(told, 3); // the first fill, none, the second
    TPixelCanvas part(4, 1, RGB(0, 0, 0));
    imageForm->PaintBackground(part.DC(), {0, 0, 4, 1}, {56, 30});
    EXPECT_EQ(part.Pixel(3, 0), End);
    EXPECT_EQ(part.Pixel(0, 0), Blend(56, 60));
    // Each change of the fill is one of the image form; setting what it has is none.
    onForm->SetKind(onForm->Kind());
    onForm->SetColor(onForm->Color());
    onForm->SetEndColor(onForm->EndColor());
    EXPECT_EQ(told, 3);
    onForm->SetKind(TElFillKind::fkVerticalGradient);
    onForm->SetColor(End);
    onForm->SetEndColor(Back);
    onForm->Picture().SetHandle(MakePicture());
    EXPECT_EQ(told, 7);
    TComponent::Free(onForm);
    EXPECT_EQ(told, 8);
    EXPECT_TRUE(imageForm->Empty());
    EXPECT_EQ(shows({59, 0}), Paper);

    // Either of a fill's users going leaves it with the other.
    onPanel->SetControl(panel);
    onPanel->SetImageForm(new TElImageForm(form));
    TComponent::Free(onPanel->ImageForm());
    EXPECT_EQ(onPanel->Control(), panel);
    onPanel->SetImageForm(imageForm);
    TComponent::Free(panel);
    EXPECT_EQ(onPanel->Control(), nullptr);
    EXPECT_EQ(onPanel->ImageForm(), imageForm);
    EXPECT_EQ(imageForm->BackgroundFill(), static_cast<TBackgroundFill*>(onPanel));
    EXPECT_TRUE(failures.empty());
}

// A gradient runs across the whole client area: when a form or a panel grows,
// what it showed before is painted anew, and so is a button on it that shows
// the gradient through an image form.
TEST(ElFill, AFormOrAPanelThatGrowsRepaintsItsWholeGradient) {
    TApplication app;
    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(40, 40, 60, 60);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 20, 40, 20);
    panel->SetBevelOuter(TBevelCut::bvNone);
    auto* button = new TElPopupButton(form);
    button->SetParent(panel);
    button->SetBounds(0, 10, 20, 10);
    button->SetUseXPThemes(false);
    button->SetFlat(true);
    button->SetCaption("");
    auto* imageForm = new TElImageForm(form);
    imageForm->SetControl(panel);
    button->SetImageForm(imageForm);
    auto fill = [&](TElFillKind Kind) {
        auto* f = new TElFill(form);
        f->SetKind(Kind);
        f->SetColor(Back);
        f->SetEndColor(End);
        return f;
    };
    fill(TElFillKind::fkHorizontalGradient)->SetControl(form);
    TElFill* down = fill(TElFillKind::fkVerticalGradient);
    down->SetControl(panel);
    down->SetImageForm(imageForm);
    form->Show();
    auto pump = [] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    };
    auto screen = [&](TWinControl* Control, int X, int Y) {
        POINT p{X, Y};
        ClientToScreen(Control->Handle(), &p);
        const DWORD c = CaptureScreen(RECT{p.x, p.y, p.x + 1, p.y + 1}).at(0);
        return RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
    };
    pump();
    EXPECT_EQ(screen(form, 59, 0), End);
    EXPECT_EQ(screen(button, 10, 9), End); // the panel's last row

    form->SetBounds(40, 40, 120, 60);
    panel->SetBounds(0, 20, 40, 40);
    pump();
    EXPECT_EQ(screen(form, 59, 0), Blend(59, 120));
    EXPECT_EQ(screen(form, 119, 0), End);
    EXPECT_EQ(screen(panel, 30, 19), Blend(19, 40));
    EXPECT_EQ(screen(button, 10, 9), Blend(19, 40));
    EXPECT_EQ(screen(panel, 30, 39), End);
}

TEST(ElFill, PaintingEveryKindAThousandTimesKeepsGdiObjectsFlat) {
    TElFill fill(nullptr);
    fill.Picture().SetHandle(MakePicture());
    TPixelCanvas canvas(64, 48, Paper);
    auto paint = [&](int Times) {
        for (int i = 0; i < Times; ++i) {
            fill.SetKind(static_cast<TElFillKind>(i % 6));
            fill.PaintFill(canvas.DC(), {-5, -5, 70, 40}, {0, 0, 64, 48});
        }
    };
    paint(6);
    const int before = GdiObjectCount();
    paint(6000);
    EXPECT_EQ(GdiObjectCount(), before);
}

} // namespace
