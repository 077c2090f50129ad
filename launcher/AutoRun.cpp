// The program entry: the application, titled as its string resource says
// ("Corvane" in the stock launcher), runs its one window.

#include <windows.h>

#include "core/Platform.h"
#include "launcher/LauncherInstance.h"
#include "launcher/MainFM.h"
#include "resources/Title.h"

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int) {
    RestrictDllSearch();
    // A second start of this launcher hands over to the first and ends.
    TLauncherInstance instance(ExecutablePath());
    if (!instance.First()) {
        instance.ActivateFirst();
        return 0;
    }
    RegisterLayoutClasses();
    TApplication application;
    char title[256] = {};
    LoadStringA(Instance, AUTORUN_TITLE_STRING, title, sizeof title);
    application.SetTitle(title);
    try {
        application.CreateForm(frmAutoRun);
    } catch (...) {
        // A window that cannot be built ends the program, after saying why.
        application.ShowException(std::current_exception());
        return 1;
    }
    frmAutoRun->SetInstance(&instance);
    application.Run();
    return 0;
}
