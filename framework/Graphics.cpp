#include "framework/Graphics.h"

#include "framework/Layout.h"

COLORREF ColorToRGB(TColor Color) {
    if ((Color & 0xFF000000) == clSystemColor)
        return GetSysColor(static_cast<int>(Color & 0xFF));
    return Color & 0x00FFFFFF;
}

TColor LayoutColor(const TLayoutValue& Value) {
    if (Value.ValueKind() == TLayoutValue::Kind::Integer)
        return static_cast<TColor>(Value.AsInteger());
    static const TIdentTable<TColor> colors = {{"clBlack", clBlack},
                                               {"clWhite", clWhite},
                                               {"clBtnFace", clBtnFace},
                                               {"clBtnText", clBtnText},
                                               {"clBtnShadow", clBtnShadow},
                                               {"clBtnHighlight", clBtnHighlight},
                                               {"clWindow", clWindow},
                                               {"clWindowText", clWindowText},
                                               {"clGrayText", clGrayText},
                                               {"clHighlight", clHighlight},
                                               {"clNone", clNone}};
    return IdentToEnum(Value, colors);
}

void TFont::SetName(const std::string& Value) {
    if (Value != FName) {
        FName = Value;
        Changed();
    }
}

void TFont::SetHeight(int Value) {
    if (Value != FHeight) {
        FHeight = Value;
        Changed();
    }
}

void TFont::SetColor(TColor Value) {
    if (Value != FColor) {
        FColor = Value;
        Changed();
    }
}

void TFont::SetStyle(unsigned Value) {
    if (Value != FStyle) {
        FStyle = Value;
        Changed();
    }
}

void TFont::SetCharset(BYTE Value) {
    if (Value != FCharset) {
        FCharset = Value;
        Changed();
    }
}

bool TFont::SameAs(const TFont& Other) const {
    return FName == Other.FName && FHeight == Other.FHeight && FColor == Other.FColor &&
           FStyle == Other.FStyle && FCharset == Other.FCharset;
}

void TFont::Assign(const TFont& Source) {
    if (SameAs(Source))
        return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    FCharset = Source.FCharset;
    Changed();
}

bool TFont::SetProperty(const std::string& SubName, const TLayoutValue& Value) {
    static const TPropertyTable<TFont> properties = {
        TextProperty<TFont>("Name", &TFont::SetName),
        IntegerProperty<TFont>("Height", &TFont::SetHeight),
        ColorProperty<TFont>("Color", &TFont::SetColor),
        // A number, or one of the character sets' names.
        {"Charset",
         [](TFont& Font, const TLayoutValue& V) {
             Font.SetCharset(V.ValueKind() == TLayoutValue::Kind::Integer
                                 ? static_cast<BYTE>(V.AsInteger())
                                 : IdentToEnum<BYTE>(V, {{"ANSI_CHARSET", ANSI_CHARSET},
                                                         {"DEFAULT_CHARSET", DEFAULT_CHARSET}}));
         }},
        FlagsProperty<TFont, unsigned>("Style", &TFont::SetStyle,
                                       {{"fsBold", fsBold},
                                        {"fsItalic", fsItalic},
                                        {"fsUnderline", fsUnderline},
                                        {"fsStrikeOut", fsStrikeOut}}),
    };
    return properties.Apply(*this, SubName, Value);
}

void TFont::Changed() {
    FHandle.reset();
    if (OnChange)
        OnChange();
}

HFONT TFont::Handle() const {
    if (!FHandle) {
        LOGFONTA lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (FStyle & fsItalic) != 0;
        lf.lfUnderline = (FStyle & fsUnderline) != 0;
        lf.lfStrikeOut = (FStyle & fsStrikeOut) != 0;
        lf.lfCharSet = FCharset;
        lstrcpynA(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
        FHandle.reset(CreateFontIndirectA(&lf));
    }
    return FHandle.get();
}

void TCanvas::FillRect(const RECT& r, TColor Color) {
    TUniqueBrush brush(CreateSolidBrush(ColorToRGB(Color)));
    ::FillRect(FDC, &r, brush.get());
}

int TCanvas::DrawText(const std::string& Text, RECT& r, UINT Format, const TFont& Font) {
    TSelectScope font(FDC, Font.Handle());
    int oldMode = SetBkMode(FDC, TRANSPARENT);
    COLORREF oldColor = SetTextColor(FDC, ColorToRGB(Font.Color()));
    int result = ::DrawTextA(FDC, Text.c_str(), static_cast<int>(Text.size()), &r, Format);
    SetTextColor(FDC, oldColor);
    SetBkMode(FDC, oldMode);
    return result;
}

void TBitmap::LoadFromResource(const std::string& Name) {
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImageA(ResourceInstance(), Name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bmp)
        throw Exception("Bitmap resource " + Name + " not found");
    FHandle.reset(bmp);
    BITMAP info{};
    GetObjectA(bmp, sizeof info, &info);
    FWidth = info.bmWidth;
    FHeight = info.bmHeight;
}
