#include "framework/Dialogs.h"

#include <windows.h>

void ShowMessageDlg(const std::string& Msg, TMsgDlgType DlgType) {
    const char* title = "Information";
    UINT icon = MB_ICONINFORMATION;
    switch (DlgType) {
    case TMsgDlgType::mtWarning:
        title = "Warning";
        icon = MB_ICONWARNING;
        break;
    case TMsgDlgType::mtError:
        title = "Error";
        icon = MB_ICONERROR;
        break;
    case TMsgDlgType::mtConfirmation:
        title = "Confirm";
        icon = MB_ICONQUESTION;
        break;
    case TMsgDlgType::mtInformation:
        break;
    }
    // Without an owner the box is centred on the screen; task-modal keeps the
    // application's windows from taking input meanwhile.
    MessageBoxA(nullptr, Msg.c_str(), title, MB_OK | icon | MB_TASKMODAL);
}
