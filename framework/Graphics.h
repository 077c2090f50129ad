#pragma once
// Colours, fonts, a canvas over a device context, bitmaps and icons.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "framework/Layout.h"

// An RGB value (red in the low byte), or a system colour by index with the
// top byte set; system colours are resolved only when drawing.
using TColor = DWORD;
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;

COLORREF ColorToRGB(TColor Color);
// A colour identifier of the layout (clWhite, clBtnFace, ...) or a number.
TColor LayoutColor(const TLayoutValue& Value);
// A stored-layout property of that kind.
template <class T, auto Set> constexpr TLayoutProperty<T> ColorProperty(const char* Name) {
    return {Name,
            [](T& Target, const TLayoutValue& V) { std::invoke(Set, Target, LayoutColor(V)); }};
}

// The character set of fonts that draw the 8-bit texts of CodePage: the
// platform converts a text drawn in a font by the font's character set.
// DEFAULT_CHARSET (the system's code page) for a code page without one.
BYTE CodePageCharset(UINT CodePage);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
public:
    TFont() = default;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;
    ~TFont() { Release(); }

    const std::string& Name() const { return FName; }
    int Height() const { return FHeight; }
    TColor Color() const { return FColor; }
    unsigned Style() const { return FStyle; }
    BYTE Charset() const { return FCharset; }
    // The code page the font draws 8-bit text in: its character set's, the
    // system's for DEFAULT_CHARSET.
    UINT CodePage() const;
    void SetName(const std::string& Value);
    void SetHeight(int Value);
    void SetColor(TColor Value);
    void SetStyle(unsigned Value);
    void SetCharset(BYTE Value);
    void Assign(const TFont& Source);
    bool SameAs(const TFont& Other) const;

    // Font.Name, Font.Height, Font.Color, Font.Style, Font.Charset of a layout.
    bool SetProperty(const std::string& SubName, const TLayoutValue& Value);

    // The font object, made on first use and kept until the font changes.
    // Fonts of the same face, height, style and character set share one: a
    // window's labels and buttons need a few, not one each.
    HFONT Handle() const;

    std::function<void()> OnChange;

    struct TShared; // a font object, what it was made from, how many fonts use it

private:
    void Changed();
    void Release() const;

    std::string FName = "Tahoma";
    int FHeight = -11;
    TColor FColor = clWindowText;
    unsigned FStyle = 0;
    BYTE FCharset = DEFAULT_CHARSET;
    mutable TShared* FShared = nullptr;
};

// Drawing on a device context that someone else owns.
class TCanvas {
public:
    explicit TCanvas(HDC dc = nullptr) : FDC(dc) {}
    HDC Handle() const { return FDC; }
    void SetHandle(HDC dc) { FDC = dc; }

    void FillRect(const RECT& r, TColor Color);
    // DrawTextA with the given font and colour, transparent background.
    int DrawText(const std::string& Text, RECT& r, UINT Format, const TFont& Font);

private:
    HDC FDC;
};

// "W x H pixels": how error texts name a picture's size.
std::string SizeText(int Width, int Height);

// Pixels in memory, 0xAARRGGBB (blue in the low byte), top row first.
struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<DWORD> Pixels;
    DWORD At(int X, int Y) const { return Pixels.at(static_cast<size_t>(Y) * Width + X); }
};

// A picture of one format: a bitmap, an icon, a JPEG picture. A picture
// holder (TPicture) makes the class that reads a file or a resource.
class TGraphic : public TObject {
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws the picture stretched to Rect.
    virtual void Draw(HDC DC, const RECT& Rect) const = 0;
    // Read a file, or a resource of the resource module; each raises with a
    // message naming the file or the resource when it cannot be read, and
    // keeps the picture it had.
    virtual void LoadFromFile(const std::string& FileName) = 0;
    virtual void LoadFromResource(const std::string& Name) = 0;

    // Told after the picture changes.
    std::function<void()> OnChange;

protected:
    void Changed();
};

// A device-independent bitmap. Its transparent colour is its bottom-left pixel.
class TBitmap final : public TGraphic {
public:
    TBitmap() = default;

    // Loads a BITMAP resource of the resource module as a DIB section; raises
    // when there is none of that name or it is no bitmap.
    void LoadFromResource(const std::string& Name) override;
    // Loads a Windows bitmap (.bmp) file as a DIB section.
    void LoadFromFile(const std::string& FileName) override;
    // Takes Bitmap over (nullptr empties the picture).
    void SetHandle(HBITMAP Bitmap);
    // Becomes a copy of Source's picture.
    void Assign(const TBitmap& Source);
    bool Empty() const override { return !FHandle; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void Draw(HDC DC, const RECT& Rect) const override;
    HBITMAP Handle() const { return FHandle.get(); }
    // The bottom-left pixel; black for an empty picture.
    COLORREF TransparentColor() const;

private:
    TUniqueBitmap FHandle;
    int FWidth = 0;
    int FHeight = 0;
};

// An icon: its image of the size it is read at, drawn with its mask.
class TIcon final : public TGraphic {
public:
    // The ICON (group) resource of the resource module, at its first size.
    void LoadFromResource(const std::string& Name) override;
    // An icon (.ico) file, at its first image's size.
    void LoadFromFile(const std::string& FileName) override;
    bool Empty() const override { return !FHandle; }
    int Width() const override { return FSize.cx; }
    int Height() const override { return FSize.cy; }
    void Draw(HDC DC, const RECT& Rect) const override;
    HICON Handle() const { return FHandle.get(); }

private:
    void SetHandle(HICON Icon);

    TUniqueIcon FHandle;
    SIZE FSize{0, 0};
};

// Makes an empty picture of one class.
using TGraphicClass = std::unique_ptr<TGraphic> (*)();
template <class T> std::unique_ptr<TGraphic> MakeGraphic() {
    return std::make_unique<T>();
}

// A picture of any registered class, chosen by the file's extension or the
// resource's type: bitmaps (.bmp, BITMAP resources) always; icons (.ico,
// ICON resources) once the framework's classes are registered
// (RegisterFrameworkClasses), JPEG pictures once their class is
// (RegisterJPEGFormat).
class TPicture {
public:
    // nullptr while empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // The picture as a bitmap when it is one, else nullptr.
    TBitmap* Bitmap() const { return dynamic_cast<TBitmap*>(FGraphic.get()); }
    bool Empty() const { return !FGraphic || FGraphic->Empty(); }

    // A file, read by the class registered for its extension; raises naming
    // the file when no class is, or the file cannot be read.
    void LoadFromFile(const std::string& FileName);
    // A resource of the resource module, read by the class registered for
    // the first type the module holds a resource of that name in.
    void LoadFromResource(const std::string& Name);

    // Extension without its full stop ("jpg"), matched in any case;
    // ResourceType the type its resources are stored as. A second
    // registration of an extension replaces the first.
    static void RegisterFileFormat(const char* Extension, LPCSTR ResourceType, TGraphicClass Class);

    // Told after the picture changes.
    std::function<void()> OnChange;

private:
    void Take(std::unique_ptr<TGraphic> Graphic);

    std::unique_ptr<TGraphic> FGraphic;
};

// A bitmap selected into a memory DC of its own: a picture made off screen.
// Colour pictures are 24-bit DIB sections filled with Fill; monochrome ones
// start cleared.
class TMemoryBitmap {
public:
    TMemoryBitmap(int Width, int Height, COLORREF Fill = RGB(255, 255, 255));
    struct TMonochrome {};
    TMemoryBitmap(int Width, int Height, TMonochrome);
    TMemoryBitmap(const TMemoryBitmap&) = delete;
    TMemoryBitmap& operator=(const TMemoryBitmap&) = delete;

    HDC DC() const { return FDC.get(); }
    HBITMAP Handle() const { return FBitmap.get(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    COLORREF Pixel(int X, int Y) const { return GetPixel(FDC.get(), X, Y); }
    // Hands the finished picture over, taken out of the DC: a bitmap can be
    // selected into one DC only, and others (an image list) select it.
    TUniqueBitmap Detach();

private:
    int FWidth, FHeight;
    TUniqueMemoryDC FDC;
    TUniqueBitmap FBitmap;
    std::optional<TSelectScope> FSelect; // put back before the bitmap goes
};

// A bitmap's pixels selected into a memory DC for reading, for the scope.
class TBitmapReader {
public:
    explicit TBitmapReader(HBITMAP Bitmap)
        : FDC(CreateCompatibleDC(nullptr)), FSelect(FDC.get(), Bitmap) {}
    HDC DC() const { return FDC.get(); }

private:
    TUniqueMemoryDC FDC;
    TSelectScope FSelect;
};

// Draws the Width x Height pixels of Bitmap stretched to Rect of DC, smoothed:
// each pixel blends those of the picture it covers, none is dropped or doubled.
void StretchBitmap(HDC DC, const RECT& Rect, HBITMAP Bitmap, int Width, int Height);
// Copies Source's rectangle onto Dest's, stretched to fit, leaving the pixels
// of the colour Transparent out: Dest shows through them.
void BrushCopy(HDC Dest, const RECT& DestRect, HDC Source, const RECT& SourceRect,
               COLORREF Transparent);
// Fills Rect of DC with Picture repeated, a copy's top left at Origin (in the
// DC's coordinates, as Rect); an empty picture paints nothing.
void PaintTiled(HDC DC, const TBitmap& Picture, POINT Origin, const RECT& Rect);
