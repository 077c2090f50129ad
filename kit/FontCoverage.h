#pragma once
// Whether this system can draw a window's texts. Where it has no font for a
// language's script, the platform takes one of another character set, which
// shows the text's bytes as other letters, or one without its letters, which
// shows boxes (Wine on a system without a Chinese, Japanese or Korean font).

#include <string>

class TForm;

struct TFontGap {
    std::string Text; // UTF-8: the first text the fonts cannot draw; empty when all can
    std::string Face; // the font the system took for it
};
// The first caption of the window's labels and buttons that its font, as the
// system picks it, cannot draw as written.
TFontGap FirstUndrawableText(const TForm& Window);

// A Debian package with a font for the script of CodePage's languages.
const char* FontPackage(unsigned CodePage);
