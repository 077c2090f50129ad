#include "controls/ElBtnCtl.h"

TElButtonControl::TElButtonControl(TComponent* AOwner) : TElXPThemedControl(AOwner) {
    SetTabStop(true);
}
