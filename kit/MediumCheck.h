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

// What the window of a language file of Bytes looks like on this system when
// it has no font with the language's letters; empty when it draws them all,
// or when the file is UTF-8, which the launcher shows wrong on every system.
class TForm;
std::string FontWarning(const TForm& Window, const TMediumFolder::TLanguageFile& Language,
                        const std::string& Bytes);

// "file:line: error: text", the form editors and build tools understand.
std::string FormatFinding(const TFinding& Finding);
