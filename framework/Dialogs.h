#pragma once
// The modal message dialog.

#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Shows Msg in a modal box centred on the screen, titled after its kind, with
// the kind's icon and one OK button that Enter and Escape both press.
void ShowMessageDlg(const std::string& Msg, TMsgDlgType DlgType);
