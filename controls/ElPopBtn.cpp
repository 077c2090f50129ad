#include "controls/ElPopBtn.h"

TCustomElPopupButton::TCustomElPopupButton(TComponent* AOwner) : TElButtonControl(AOwner) {
    SetBounds(0, 0, 75, 25);
    SetDoubleBuffered(true);
}

void TCustomElPopupButton::Paint() {
    RECT r = ClientRect();
    Canvas().FillRect(r, Color());
    Canvas().DrawText(Caption(), r, CaptionFormat(), Font());
}

void TCustomElPopupButton::WndProc(TMessage& Message) {
    if (Message.Msg == CM_TEXTCHANGED)
        Invalidate();
    TElButtonControl::WndProc(Message);
}
