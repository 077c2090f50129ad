#pragma once
// How well each text of the launcher's window reads against what is drawn
// beneath it, as the launcher paints the window: the picture under a label's
// letters, a button's own face, or the picture a transparent button shows.

#include <windows.h>

#include <string>
#include <vector>

class TMediumWindow;

// What text of the window's size needs to be read, as the accessibility
// guidelines measure it.
constexpr double LeastContrast = 4.5;

// The relative luminances of the lighter and the darker colour, each plus
// 0.05, divided: 1 for two equal colours, 21 for black on white.
double ContrastRatio(COLORREF A, COLORREF B);

struct TTextContrast {
    std::string Control; // the component that shows the text
    COLORREF Text;       // its font's colour
    // The pixel beneath its letters that reads worst against Text, leaving
    // out the worst twentieth of them (a speck is no background).
    COLORREF Background;
    double Ratio;
};

// Every text the window shows, measured on paintings of it without focus:
// with each text in two colours (the pixels that change are its letters) and
// without the texts (what lies beneath). The window is left as it was.
std::vector<TTextContrast> MeasureTextContrast(TMediumWindow& Window);

// What a text below LeastContrast means and what to do about it.
std::string ContrastAdvice(const TTextContrast& Measured);
