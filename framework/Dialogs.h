#pragma once
// The modal message dialog.

#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Shows Msg in a modal box centred on the screen, titled after its kind, with
// the kind's icon and one OK button that Enter and Escape both press. Msg is
// in wide characters: it may come from a text of any code page, or name a
// path in any script.
void ShowMessageDlg(const std::wstring& Msg, TMsgDlgType DlgType);
