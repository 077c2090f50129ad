#include "kit/FontCoverage.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "controls/ElPopBtn.h"
#include "core/CodePage.h"
#include "core/Handles.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "kit/Utf8.h"

TFontGap FirstUndrawableText(const TForm& Window) {
    TUniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    for (int i = 0; i < Window.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(Window.Components(i));
        if (!dynamic_cast<TLabel*>(control) && !dynamic_cast<TCustomElPopupButton*>(control))
            continue;
        const TFont& font = control->Font();
        const std::wstring text = ToWide(control->Caption(), font.CodePage());
        if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; }))
            continue; // every font has these
        TSelectScope select(dc.get(), font.Handle());
        // A font of another character set shows the bytes as its own letters.
        const bool charset =
            font.Charset() == DEFAULT_CHARSET || GetTextCharset(dc.get()) == font.Charset();
        // Letters only: a sign or a control code the text should not hold
        // has findings of its own.
        std::vector<WORD> glyphs(text.size()), types(text.size());
        GetGlyphIndicesW(dc.get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        GetStringTypeW(CT_CTYPE1, text.c_str(), static_cast<int>(text.size()), types.data());
        bool drawn = charset;
        for (size_t k = 0; k < text.size() && drawn; ++k)
            drawn = glyphs[k] != 0xFFFF || !(types[k] & C1_ALPHA);
        if (drawn)
            continue;
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc.get(), LF_FACESIZE, face);
        return {Utf8(text), Utf8(face)};
    }
    return {};
}

const char* FontPackage(unsigned CodePage) {
    switch (CodePage) {
    case 932: // Japanese
    case 936: // Simplified Chinese
    case 949: // Korean
    case 950: // Traditional Chinese
        return "fonts-wqy-microhei";
    case 874:
        return "fonts-thai-tlwg";
    default:
        return "fonts-dejavu-core";
    }
}
