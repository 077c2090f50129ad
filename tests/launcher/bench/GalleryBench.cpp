// GalleryBench: the gallery's window, built in this process, measured as
// WindowBench measures the launcher's:
//   paint <button> <ms>    one paint of picture buttons of each source, and of
//                          arrow buttons with and without the theme (the best
//                          batch's average, as WindowBench takes it)
//   gdi-at-rest <n>        GDI objects the shown window holds
//   gdi-after <n> <count>  the same after that many paints of picture buttons
// The GDI counts are differences to the count before the window was made.

#include <windows.h>

#include <cstdio>

#include "controls/ElPopBtn.h"
#include "gallery/GalleryFM.h"
#include "tests/launcher/bench/BenchSupport.h"
#include "tests/common/TestSupport.h"

namespace {

constexpr int Repaints = 10000;

} // namespace

int main() {
    WakeWindowing();
    const int before = GdiObjectCount();
    RegisterGalleryClasses();
    TApplication app;
    app.SetTitle(L"Button gallery");
    app.CreateForm(frmGallery);
    frmGallery->Show();
    Pump(300);
    std::printf("gdi-at-rest %d\n", GdiObjectCount() - before);

    // A bitmap glyph, an image-list picture, an icon, a scaled bitmap, a
    // background picture, a link with hot pictures, and a button with an
    // arrow part drawn by the theme and without it.
    const char* names[] = {"btnBitmapLeft",    "btnListLeft", "btnIconLeft",    "btnScaledBitmap",
                           "btnBackStretched", "lnkImages",   "btnThemedArrow", "btnPlainArrow"};
    TCustomElPopupButton* buttons[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) {
        buttons[i] = dynamic_cast<TCustomElPopupButton*>(frmGallery->FindComponent(names[i]));
        if (!buttons[i])
            return 1;
        buttons[i]->Repaint(); // its pictures made and its font chosen
        std::printf("paint %s %.3f\n", names[i], PaintMs(buttons[i]));
    }

    for (int i = 0; i < Repaints; ++i) {
        TCustomElPopupButton* b = buttons[i % std::size(buttons)];
        b->Perform(i % 4 < 2 ? CM_MOUSEENTER : CM_MOUSELEAVE);
        b->Repaint();
    }
    Pump(100);
    std::printf("gdi-after %d %d\n", GdiObjectCount() - before, Repaints);
    return 0;
}
