#pragma once
// Judges a medium before it is pressed: every value of every configuration
// file as the launcher will read it, the window's texts in the window's own
// fonts, and the medium's autorun.inf.

#include <string>
#include <vector>

#include "kit/Medium.h"

struct TFinding {
    std::string File; // as the user names it
    int Line;         // 0 for the file as a whole
    bool Error;       // an error changes what the launcher does; a warning may
    std::string Text;
};

// The findings in file order, then line order.
std::vector<TFinding> CheckMedium(const TMediumFolder& Medium);

// "file:line: error: text", the form editors and build tools understand.
std::string FormatFinding(const TFinding& Finding);
