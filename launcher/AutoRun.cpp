// The program entry: the application, titled by its string resource
// ("Corvane" in the stock launcher), runs its one window.

#include <windows.h>

#include "core/ExecutablePath.h"
#include "core/SystemLibrary.h"
#include "launcher/LauncherInstance.h"
#include "launcher/MainFM.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RestrictDllSearch();
    // A second start of this launcher hands over to the first and ends.
    TLauncherInstance instance(ExecutablePath());
    if (!instance.First()) {
        instance.ActivateFirst();
        return 0;
    }
    TfrmAutoRun::RegisterLayoutClasses();
    TApplication application;
    try {
        application.CreateForm(frmAutoRun);
    } catch (...) {
        // A window that cannot be built ends the program, after saying why.
        application.ShowException(std::current_exception());
        return 1;
    }
    frmAutoRun->SetInstance(&instance);
    application.Run();
    return frmAutoRun->HandleAllocated() ? 0 : 1;
}
