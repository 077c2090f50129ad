#pragma once
// Base of the button controls: the caption, in 8-bit text.

#include <string>

#include "controls/ElXPThemedControl.h"

using TElFString = std::string;

class TElButtonControl : public TElXPThemedControl {
public:
    explicit TElButtonControl(TComponent* AOwner);
};
