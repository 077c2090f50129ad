/*
 * Wraps GDI drawing objects for the framework: fonts that share one font object among equal
 * descriptions, a canvas that draws text, bitmaps and icons that own their handles, and a picture
 * that picks a graphic class from a registry by file extension or resource type. A font makes its
 * object lazily in Handle and drops it through Release whenever a property changes. Graphics
 * report changes through OnChange. Memory bitmaps give a drawing surface selected into their own
 * DC, and helpers copy a bitmap with a transparent colour or tile it as a pattern brush.
 */
#include "framework/Graphics.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/NeverDestroyed.h"
#include "framework/Layout.h"

COLORREF ColorToRGB(TColor Color) {
    // A top byte equal to clSystemColor marks a system colour whose low byte is the index handed
    // to GetSysColor; any other colour keeps only its low three bytes as the RGB value.
    if ((Color & 0xFF000000) == clSystemColor)
        return GetSysColor(static_cast<int>(Color & 0xFF));
    return Color & 0x00FFFFFF;
}

TColor LayoutColor(const TLayoutValue& Value) {
    // An integer in the layout is taken as the colour itself; otherwise the identifier is looked
    // up among the names below.
    if (Value.ValueKind() == TLayoutValue::Kind::Integer)
        return static_cast<TColor>(Value.AsInteger());
    static constexpr TIdent<TColor> colors[] = {{"clBlack", clBlack},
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
    return IdentToEnum<TColor>(Value, colors);
}

BYTE CodePageCharset(UINT CodePage) {
    CHARSETINFO info{};
    // The code page travels in the pointer argument's value, as TranslateCharsetInfo expects for
    // TCI_SRCCODEPAGE; an unknown code page gives DEFAULT_CHARSET.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(CodePage)), &info,
                              TCI_SRCCODEPAGE))
        return DEFAULT_CHARSET;
    return static_cast<BYTE>(info.ciCharset);
}

UINT TFont::CodePage() const {
    CHARSETINFO info{};
    // Same lookup in the other direction; a character set the system cannot map gives CP_ACP, the
    // process's current code page.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(FCharset)), &info,
                              TCI_SRCCHARSET))
        return CP_ACP;
    return info.ciACP;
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
    // Equal fonts return early, so the shared font object is kept and OnChange does not fire.
    if (SameAs(Source))
        return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    FCharset = Source.FCharset;
    Changed();
}

// Looks SubName up in the table below and applies the value through the matching setter.
bool TFont::SetProperty(const std::string& SubName, const TLayoutValue& Value) {
    static constexpr TIdent<BYTE> charsets[] = {{"ANSI_CHARSET", ANSI_CHARSET},
                                                {"DEFAULT_CHARSET", DEFAULT_CHARSET}};
    static constexpr TIdent<unsigned> styles[] = {{"fsBold", fsBold},
                                                  {"fsItalic", fsItalic},
                                                  {"fsUnderline", fsUnderline},
                                                  {"fsStrikeOut", fsStrikeOut}};
    static constexpr TLayoutProperty<TFont> properties[] = {
        TextProperty<TFont, &TFont::SetName>("Name"),
        IntegerProperty<TFont, &TFont::SetHeight>("Height"),
        ColorProperty<TFont, &TFont::SetColor>("Color"),
        // A number, or one of the character sets' names.
        {"Charset",
         [](TFont& Font, const TLayoutValue& V) {
             Font.SetCharset(V.ValueKind() == TLayoutValue::Kind::Integer
                                 ? static_cast<BYTE>(V.AsInteger())
                                 : IdentToEnum<BYTE>(V, charsets));
         }},
        FlagsProperty<TFont, &TFont::SetStyle, styles>("Style"),
    };
    return ApplyProperty(*this, properties, SubName, Value);
}

void TFont::Changed() {
    // The shared object no longer describes this font, so it is released and made anew on the next
    // Handle call.
    Release();
    if (OnChange)
        OnChange();
}

struct TFont::TShared {
    LOGFONTA Made;
    TUniqueFont Object;
    int Users;
};

namespace {
// The font objects in use, each with what it was made from; one goes when
// the last font using it changes or goes.
constinit TNeverDestroyed<std::vector<std::unique_ptr<TFont::TShared>>> SharedFonts;
} // namespace

// Clears FShared before it drops the count, so a second call does nothing; the last user removes
// the entry, which frees the font object.
void TFont::Release() const {
    TShared* shared = std::exchange(FShared, nullptr);
    if (shared && --shared->Users == 0)
        std::erase_if(*SharedFonts, [shared](const auto& f) { return f.get() == shared; });
}

HFONT TFont::Handle() const {
    if (FShared)
        return FShared->Object.get();
    // Zero-initialised so that unused face-name bytes and padding are equal between descriptions,
    // which the memcmp lookup below needs.
    LOGFONTA lf{};
    lf.lfHeight = FHeight;
    lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & fsItalic) != 0;
    lf.lfUnderline = (FStyle & fsUnderline) != 0;
    lf.lfStrikeOut = (FStyle & fsStrikeOut) != 0;
    lf.lfCharSet = FCharset;
    // Names longer than LF_FACESIZE - 1 characters are cut off, so two such names that start alike
    // share one font object.
    lstrcpynA(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
    // Colour is not part of LOGFONTA, so fonts differing only in colour share the same object and
    // use count.
    for (const auto& f : *SharedFonts)
        if (std::memcmp(&f->Made, &lf, sizeof lf) == 0) {
            FShared = f.get();
            ++FShared->Users;
            return FShared->Object.get();
        }
    // No equal description exists yet: a new entry is made with this font as its one user.
    SharedFonts->push_back(std::make_unique<TShared>(lf, TUniqueFont(CreateFontIndirectA(&lf)), 1));
    FShared = SharedFonts->back().get();
    return FShared->Object.get();
}

void TCanvas::FillRect(const RECT& r, TColor Color) {
    TUniqueBrush brush(CreateSolidBrush(ColorToRGB(Color)));
    ::FillRect(FDC, &r, brush.get());
}

int TCanvas::DrawText(const std::string& Text, RECT& r, UINT Format, const TFont& Font) {
    // The text shows only inside r: where none of r is visible (a parent's
    // heading when it paints the background of a button below it), neither
    // the font nor the layout of the text is needed.
    if (!(Format & (DT_CALCRECT | DT_NOCLIP)) && !RectVisible(FDC, &r))
        return 0;
    TSelectScope font(FDC, Font.Handle());
    // Text is drawn over the existing background, and the mode and colour are put back afterwards
    // so the DC is left as the caller had it.
    int oldMode = SetBkMode(FDC, TRANSPARENT);
    COLORREF oldColor = SetTextColor(FDC, ColorToRGB(Font.Color()));
    int result = ::DrawTextA(FDC, Text.c_str(), static_cast<int>(Text.size()), &r, Format);
    SetTextColor(FDC, oldColor);
    SetBkMode(FDC, oldMode);
    return result;
}

std::string SizeText(int Width, int Height) {
    // For example, 16 and 32 give "16 x 32 pixels"; used in error messages about pictures.
    return std::to_string(Width) + " x " + std::to_string(Height) + " pixels";
}

namespace {
// Raises, with the system's reason, when the drawing call just returned made
// no Handle. The caller clears the thread's last error before the call, which
// not every drawing call sets, so that no older error is taken for its.
void MadeOrRaise(const void* Handle, int Width, int Height) {
    if (Handle)
        return;
    const DWORD error = GetLastError();
    RaiseError(error, {"Cannot make a picture of ", SizeText(Width, Height)});
}

HDC MemoryDC(int Width, int Height) {
    // Cleared first for the reason given at MadeOrRaise.
    SetLastError(ERROR_SUCCESS);
    HDC dc = CreateCompatibleDC(nullptr);
    MadeOrRaise(dc, Width, Height);
    return dc;
}
} // namespace

void TGraphic::Changed() {
    if (OnChange)
        OnChange();
}

void TBitmap::LoadFromResource(const std::string& Name) {
    auto* bmp = static_cast<HBITMAP>(
        LoadImageA(ResourceInstance(), Name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bmp)
        RaiseLastError({"Bitmap resource ", Name, " not found or not a bitmap"});
    SetHandle(bmp);
}

void TBitmap::LoadFromFile(const std::string& FileName) {
    auto* bmp = static_cast<HBITMAP>(LoadImageA(nullptr, FileName.c_str(), IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bmp)
        RaiseLastError({"Cannot read the bitmap ", FileName});
    SetHandle(bmp);
}

// Takes ownership of Bitmap and frees the previous one; a null or unreadable bitmap leaves a size
// of 0 x 0.
void TBitmap::SetHandle(HBITMAP Bitmap) {
    FHandle.reset(Bitmap);
    BITMAP info{};
    if (!Bitmap || !GetObjectA(Bitmap, sizeof info, &info))
        info = BITMAP{};
    FWidth = info.bmWidth;
    FHeight = info.bmHeight;
    Changed();
}

void TBitmap::Assign(const TBitmap& Source) {
    // Self-assignment would otherwise copy the handle and then free the source through SetHandle.
    if (&Source == this)
        return;
    HBITMAP copy = nullptr;
    if (Source.FHandle) {
        copy = static_cast<HBITMAP>(
            CopyImage(Source.FHandle.get(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!copy)
            RaiseLastError({"Cannot copy a picture of ", SizeText(Source.FWidth, Source.FHeight)});
    }
    // An empty source gives a null copy, so this bitmap becomes empty too.
    SetHandle(copy);
}

void TBitmap::Draw(HDC DC, const RECT& Rect) const {
    if (!FHandle)
        return;
    // The whole bitmap is stretched to fill Rect.
    StretchBitmap(DC, Rect, FHandle.get(), FWidth, FHeight);
}

void StretchBitmap(HDC DC, const RECT& Rect, HBITMAP Bitmap, int Width, int Height) {
    TBitmapReader pixels(Bitmap);
    // HALFTONE averages pixels when shrinking; the previous mode is restored afterwards.
    const int mode = SetStretchBltMode(DC, HALFTONE);
    StretchBlt(DC, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, pixels.DC(),
               0, 0, Width, Height, SRCCOPY);
    SetStretchBltMode(DC, mode);
}

COLORREF TBitmap::TransparentColor() const {
    // An empty bitmap has no pixel to read, so black is returned.
    if (!FHandle || FWidth <= 0 || FHeight <= 0)
        return RGB(0, 0, 0);
    TBitmapReader pixels(FHandle.get());
    // The bottom-left pixel, row FHeight - 1, is taken as the colour meant to show through.
    return GetPixel(pixels.DC(), 0, FHeight - 1);
}

void TIcon::LoadFromResource(const std::string& Name) {
    auto* icon =
        static_cast<HICON>(LoadImageA(ResourceInstance(), Name.c_str(), IMAGE_ICON, 0, 0, 0));
    if (!icon)
        RaiseLastError({"Icon resource ", Name, " not found or not an icon"});
    SetHandle(icon);
}

void TIcon::LoadFromFile(const std::string& FileName) {
    auto* icon = static_cast<HICON>(
        LoadImageA(nullptr, FileName.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    if (!icon)
        RaiseLastError({"Cannot read the icon ", FileName});
    SetHandle(icon);
}

void TIcon::SetHandle(HICON Icon) {
    FHandle.reset(Icon);
    ICONINFO info{};
    BITMAP colour{};
    FSize = {0, 0};
    // GetIconInfo hands over copies of the icon's bitmaps, which the wrappers below free; it fails
    // for a null icon, leaving the size 0 x 0.
    if (GetIconInfo(Icon, &info)) {
        TUniqueBitmap mask(info.hbmMask), colours(info.hbmColor);
        // A monochrome icon keeps its image below its mask, in one bitmap.
        if (GetObjectA(colours ? colours.get() : mask.get(), sizeof colour, &colour))
            FSize = {colour.bmWidth, colours ? colour.bmHeight : colour.bmHeight / 2};
    }
    Changed();
}

void TIcon::Draw(HDC DC, const RECT& Rect) const {
    if (FHandle)
        DrawIconEx(DC, Rect.left, Rect.top, FHandle.get(), Rect.right - Rect.left,
                   Rect.bottom - Rect.top, 0, nullptr, DI_NORMAL);
}

namespace {
struct TPictureFormat {
    const char* Extension;
    LPCSTR ResourceType;
    TGraphicClass Class;
};
// Bitmaps are always known; icons come with the framework's classes, other
// formats with their units, so that a program carries only the classes it
// registers.
constinit std::vector<TPictureFormat> Formats;

std::vector<TPictureFormat>& PictureFormats() {
    // The bitmap format is added on first use, so it always comes first and is tried first when
    // loading from resources.
    if (Formats.empty())
        Formats.push_back({"bmp", RT_BITMAP, MakeGraphic<TBitmap>});
    return Formats;
}
} // namespace

void TPicture::RegisterFileFormat(const char* Extension, LPCSTR ResourceType, TGraphicClass Class) {
    // An extension already present is replaced in place, keeping its position in the order of
    // lookup.
    for (TPictureFormat& f : PictureFormats())
        if (SameText(f.Extension, Extension)) {
            f = {Extension, ResourceType, Class};
            return;
        }
    PictureFormats().push_back({Extension, ResourceType, Class});
}

void TPicture::LoadFromFile(const std::string& FileName) {
    // The last dot only counts if no path separator follows it: "dir.x\logo.ico" gives "ico",
    // while "dir.x\logo" gives no extension.
    const size_t dot = FileName.find_last_of(".\\/");
    const std::string extension =
        dot != std::string::npos && FileName[dot] == '.' ? FileName.substr(dot + 1) : "";
    for (const TPictureFormat& f : PictureFormats())
        if (SameText(f.Extension, extension)) {
            std::unique_ptr<TGraphic> graphic = f.Class();
            graphic->LoadFromFile(FileName);
            Take(std::move(graphic));
            return;
        }
    throw Exception(
        "Cannot read the picture " + FileName + ": no picture class is registered for " +
        (extension.empty() ? "files without an extension" : "." + extension + " files"));
}

void TPicture::LoadFromResource(const std::string& Name) {
    // Formats are tried in registration order; the first whose resource type has a resource of
    // this name decides the graphic class.
    for (const TPictureFormat& f : PictureFormats())
        if (FindResourceA(ResourceInstance(), Name.c_str(), f.ResourceType)) {
            std::unique_ptr<TGraphic> graphic = f.Class();
            graphic->LoadFromResource(Name);
            Take(std::move(graphic));
            return;
        }
    throw Exception("Picture resource " + Name + " not found");
}

void TPicture::Take(std::unique_ptr<TGraphic> Graphic) {
    // The previous graphic is destroyed when it is replaced, before OnChange fires.
    FGraphic = std::move(Graphic);
    if (OnChange)
        OnChange();
}

TMemoryBitmap::TMemoryBitmap(int Width, int Height, COLORREF Fill)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)), FDC(MemoryDC(Width, Height)),
      FBitmap([&] {
          BITMAPINFO bi{};
          bi.bmiHeader.biSize = sizeof bi.bmiHeader;
          bi.bmiHeader.biWidth = std::max(FWidth, 1);
          // A positive height makes a bottom-up 24-bit DIB section.
          bi.bmiHeader.biHeight = std::max(FHeight, 1);
          bi.bmiHeader.biPlanes = 1;
          bi.bmiHeader.biBitCount = 24;
          void* bits = nullptr;
          SetLastError(ERROR_SUCCESS);
          HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
          MadeOrRaise(bitmap, Width, Height);
          return bitmap;
      }()),
      FSelect(std::in_place, FDC.get(), FBitmap.get()) {
    // With a zero width or height this rectangle is empty and nothing is filled.
    RECT r{0, 0, FWidth, FHeight};
    TUniqueBrush brush(CreateSolidBrush(Fill));
    ::FillRect(FDC.get(), &r, brush.get());
}

TMemoryBitmap::TMemoryBitmap(int Width, int Height, TMonochrome)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)), FDC(MemoryDC(Width, Height)),
      FBitmap([&] {
          SetLastError(ERROR_SUCCESS);
          HBITMAP bitmap = CreateBitmap(std::max(FWidth, 1), std::max(FHeight, 1), 1, 1, nullptr);
          MadeOrRaise(bitmap, Width, Height);
          return bitmap;
      }()),
      FSelect(std::in_place, FDC.get(), FBitmap.get()) {
    // BLACKNESS sets every bit to 0, so the mask starts with no pixel marked as transparent.
    PatBlt(FDC.get(), 0, 0, FWidth, FHeight, BLACKNESS);
}

TUniqueBitmap TMemoryBitmap::Detach() {
    // The bitmap is deselected before it is handed out, because a bitmap still selected into a DC
    // cannot be selected into another; the object is left without a bitmap.
    FSelect.reset();
    return std::move(FBitmap);
}

void BrushCopy(HDC Dest, const RECT& DestRect, HDC Source, const RECT& SourceRect,
               COLORREF Transparent) {
    const int sw = SourceRect.right - SourceRect.left, sh = SourceRect.bottom - SourceRect.top;
    const int dw = DestRect.right - DestRect.left, dh = DestRect.bottom - DestRect.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // The mask: set bits where the source shows the transparent colour.
    TMemoryBitmap mask(sw, sh, TMemoryBitmap::TMonochrome{});
    // In a colour-to-monochrome copy, pixels equal to the source's background colour become 1
    // (white) and all others 0; setting the background to Transparent makes those pixels the
    // marked ones.
    const COLORREF sourceBk = SetBkColor(Source, Transparent);
    BitBlt(mask.DC(), 0, 0, sw, sh, Source, SourceRect.left, SourceRect.top, SRCCOPY);
    SetBkColor(Source, sourceBk);
    // Dest xor picture, then black where the picture is opaque, then xor the
    // picture again: the picture where it is opaque, Dest where it is not.
    const COLORREF text = SetTextColor(Dest, RGB(0, 0, 0));
    const COLORREF bk = SetBkColor(Dest, RGB(255, 255, 255));
    // COLORONCOLOR copies pixels without blending, so the second XOR cancels the first exactly;
    // HALFTONE would mix pixels and leave fringes.
    const int mode = SetStretchBltMode(Dest, COLORONCOLOR);
    auto stretch = [&](HDC From, int X, int Y, DWORD Rop) {
        StretchBlt(Dest, DestRect.left, DestRect.top, dw, dh, From, X, Y, sw, sh, Rop);
    };
    stretch(Source, SourceRect.left, SourceRect.top, SRCINVERT);
    // Opaque pixels become 0 here, so the second XOR leaves the picture there; transparent pixels
    // keep Dest xor picture, which the second XOR turns back into Dest.
    stretch(mask.DC(), 0, 0, SRCAND);
    stretch(Source, SourceRect.left, SourceRect.top, SRCINVERT);
    SetStretchBltMode(Dest, mode);
    SetBkColor(Dest, bk);
    SetTextColor(Dest, text);
}

void PaintTiled(HDC DC, const TBitmap& Picture, POINT Origin, const RECT& Rect) {
    if (Picture.Empty())
        return;
    // The picture as a pattern whose origin, which the system takes in
    // device coordinates, is a copy's top left: one fill covers every copy.
    TUniqueBrush pattern(CreatePatternBrush(Picture.Handle()));
    TSaveDCScope saved(DC);
    // Origin is a copy, so converting it to device coordinates leaves the caller's point
    // unchanged.
    LPtoDP(DC, &Origin, 1);
    const int w = Picture.Width(), h = Picture.Height();
    // The origin is reduced into 0 to w - 1 and 0 to h - 1 even when negative: with Origin.x = -5
    // and w = 16, (-5 % 16 + 16) % 16 = 11.
    SetBrushOrgEx(DC, (Origin.x % w + w) % w, (Origin.y % h + h) % h, nullptr);
    FillRect(DC, &Rect, pattern.get());
}
