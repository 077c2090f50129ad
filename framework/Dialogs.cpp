#include "framework/Dialogs.h"

#include <windows.h>

void ShowMessageDlg(const std::wstring& Msg, TMsgDlgType DlgType) {
    const wchar_t* title = L"Information";
    UINT icon = MB_ICONINFORMATION;
    switch (DlgType) {
    case TMsgDlgType::mtWarning:
        title = L"Warning";
        icon = MB_ICONWARNING;
        break;
    case TMsgDlgType::mtError:
        title = L"Error";
        icon = MB_ICONERROR;
        break;
    case TMsgDlgType::mtConfirmation:
        title = L"Confirm";
        icon = MB_ICONQUESTION;
        break;
    case TMsgDlgType::mtInformation:
        break;
    }
    // Without an owner the box is centred on the screen; task-modal keeps the
    // application's windows from taking input meanwhile.
    MessageBoxW(nullptr, Msg.c_str(), title, MB_OK | icon | MB_TASKMODAL);
}
