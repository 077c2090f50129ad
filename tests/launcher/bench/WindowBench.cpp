// WindowBench: the launcher's window, built in this process from the launcher's
// own resources and configuration beside this program, measured at rest:
//   paint <button> <ms>    one paint of each button: the average over a batch
//                          of paints, the best of several batches, so that
//                          other work on the machine does not count
//   gdi-at-rest <n>        GDI objects the shown window holds
//   gdi-after <n> <count>  the same after that many repaints
// The GDI counts are differences to the count before the window was made,
// after a plain window has woken the system's own lazily made objects.

#include <windows.h>

#include <cstdio>

#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"
#include "tests/launcher/bench/BenchSupport.h"

namespace {

constexpr int Repaints = 10000;

} // namespace

int main() {
    WakeWindowing();
    const int before = GdiObjectCount();
    TfrmAutoRun::RegisterLayoutClasses();
    TApplication app;
    app.SetTitle(L"Corvane");
    app.CreateForm(frmAutoRun);
    frmAutoRun->Show();
    Pump(300);
    std::printf("gdi-at-rest %d\n", GdiObjectCount() - before);

    TfrmAutoRun& form = *frmAutoRun;
    TCustomElPopupButton* const buttons[] = {
        form.btnInstall, form.btnExit, form.btnViewSystemRequirements, form.btnViewDocumentation};
    for (TCustomElPopupButton* b : buttons)
        std::printf("paint %s %.3f\n", b->Name().c_str(), PaintMs(b));

    // Hover changes and repaints of every button, now and then the whole window.
    for (int i = 0; i < Repaints; ++i) {
        TCustomElPopupButton* b = buttons[i % 4];
        b->Perform(i % 8 < 4 ? CM_MOUSEENTER : CM_MOUSELEAVE);
        b->Repaint();
        if (i % 100 == 99)
            RedrawWindow(form.Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    Pump(100);
    std::printf("gdi-after %d %d\n", GdiObjectCount() - before, Repaints);
    return 0;
}
