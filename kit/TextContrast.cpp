#include "kit/TextContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Handles.h"
#include "core/ScopeExit.h"
#include "kit/MediumWindow.h"

namespace {

double Luminance(COLORREF C) {
    auto linear = [](BYTE Channel) {
        const double c = Channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(C)) + 0.7152 * linear(GetGValue(C)) +
           0.0722 * linear(GetBValue(C));
}

// A painted pixel, 0x00RRGGBB, as a colour.
COLORREF PixelColour(DWORD Pixel) {
    return RGB((Pixel >> 16) & 0xFF, (Pixel >> 8) & 0xFF, Pixel & 0xFF);
}

std::string Hex(COLORREF C) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(C), GetGValue(C), GetBValue(C));
    return text;
}

// A text control as it was before the measuring changed it.
struct TKept {
    TControl* Control;
    TLabel* Label; // or nullptr
    std::string Caption;
    TColor Colour;
    bool ParentFont, AutoSize;
};

} // namespace

double ContrastRatio(COLORREF A, COLORREF B) {
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<TTextContrast> MeasureTextContrast(TMediumWindow& Window) {
    TfrmAutoRun& form = Window.Form();
    std::vector<TKept> kept;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* c = dynamic_cast<TControl*>(form.Components(i));
        if (!c || c->Caption().empty() || !ShownInWindow(*c))
            continue;
        auto* label = dynamic_cast<TLabel*>(c);
        kept.push_back({c, label, c->Caption(), c->Font().Color(), c->ParentFont(),
                        label && label->AutoSize()});
    }
    // Back as it was on every way out: the window is painted again after.
    TScopeExit restore([&] {
        for (const TKept& k : kept) {
            k.Control->Font().SetColor(k.Colour);
            k.Control->SetParentFont(k.ParentFont);
            k.Control->SetCaption(k.Caption);
            if (k.Label)
                k.Label->SetAutoSize(k.AutoSize);
        }
    });
    // A label's letters under a button or a panel are not counted: they are
    // the overlap's, which the check reports as such.
    auto covered = [&](const TControl& Label, POINT P) {
        for (int i = 0; i < form.ComponentCount(); ++i) {
            auto* w = dynamic_cast<TWinControl*>(form.Components(i));
            const TControl* up = &Label;
            while (up && up != w)
                up = up->Parent();
            const RECT r = w && !up && ShownInWindow(*w) ? VisibleBounds(*w) : RECT{};
            if (PtInRect(&r, P))
                return true;
        }
        return false;
    };
    // Each control's letters alone: the pixels that change with its colour.
    std::vector<std::vector<POINT>> letters;
    for (const TKept& k : kept) {
        auto paintIn = [&](TColor Colour) {
            k.Control->Font().SetColor(Colour);
            return Window.Paint(TMediumWindow::TLook::Plain);
        };
        const TPixels red = paintIn(RGB(255, 0, 0)), green = paintIn(RGB(0, 255, 0));
        k.Control->Font().SetColor(k.Colour);
        const RECT r = VisibleBounds(*k.Control);
        letters.emplace_back();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (red.At(x, y) != green.At(x, y) &&
                    (k.Control->IsWindowed() || !covered(*k.Control, {x, y})))
                    letters.back().push_back({x, y});
    }
    for (const TKept& k : kept) {
        if (k.Label) // an opaque label keeps its box
            k.Label->SetAutoSize(false);
        k.Control->SetCaption("");
    }
    const TPixels beneath = Window.Paint(TMediumWindow::TLook::Plain);

    std::vector<TTextContrast> measured;
    for (size_t i = 0; i < kept.size(); ++i) {
        const COLORREF text = ColorToRGB(kept[i].Colour);
        std::vector<std::pair<double, COLORREF>> under;
        for (POINT p : letters[i]) {
            const COLORREF c = PixelColour(beneath.At(p.x, p.y));
            under.emplace_back(ContrastRatio(text, c), c);
        }
        if (under.empty())
            continue; // drawn in colours of its own (disabled), or wholly hidden
        std::sort(under.begin(), under.end());
        const auto& worst = under[under.size() / 20];
        measured.push_back({kept[i].Control->Name(), text, worst.second, worst.first});
    }
    return measured;
}

std::string ContrastAdvice(const TTextContrast& Measured) {
    // Cut, not rounded: a ratio below the least never reads as the least.
    char ratio[16], least[16];
    std::snprintf(ratio, sizeof ratio, "%.1f:1", std::floor(Measured.Ratio * 10) / 10);
    std::snprintf(least, sizeof least, "%.1f:1", LeastContrast);
    return "the text of " + Measured.Control + ", " + Hex(Measured.Text) + " on " +
           Hex(Measured.Background) + " beneath it, has a contrast of " + std::string(ratio) +
           "; text this size needs " + least +
           " to be read: change the picture beneath it, the "
           "text's colour (Font.Color) or, for a button, its face (brand --layout; the "
           "layouts folder shows how)";
}
