#include "framework/ExtCtrls.h"

#include <cstdlib>

#include "core/CodePage.h"
#include "core/ExecutablePath.h"
#include "framework/Layout.h"

namespace {

constexpr TIdent<TBevelCut> BevelCuts[] = {{"bvNone", TBevelCut::bvNone},
                                           {"bvLowered", TBevelCut::bvLowered},
                                           {"bvRaised", TBevelCut::bvRaised}};

void DrawBevel(HDC DC, RECT& R, TBevelCut Cut) {
    if (Cut == TBevelCut::bvNone)
        return;
    DrawEdge(DC, &R, Cut == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
             BF_RECT | BF_ADJUST);
}

// A file a layout names: below the running program's folder, unless it is a
// full path.
std::string BesideProgram(const std::string& Name) {
    if ((Name.size() > 1 && Name[1] == ':') || Name.starts_with('\\') || Name.starts_with('/'))
        return Name;
    const std::string program = ToAnsi(ExecutablePath());
    return program.substr(0, program.find_last_of('\\') + 1) + Name;
}

} // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    SetParentColor(true);
    SetTabStop(false);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    if (Value == FBevelOuter)
        return;
    FBevelOuter = Value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    if (Value == FBevelInner)
        return;
    FBevelInner = Value;
    Invalidate();
}

void TPanel::Paint() {
    RECT r = ClientRect();
    FillBackground(Canvas().Handle(), r);
    DrawBevel(Canvas().Handle(), r, FBevelOuter);
    DrawBevel(Canvas().Handle(), r, FBevelInner);
    if (!Caption().empty())
        Canvas().DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Font());
}

bool TPanel::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static constexpr TLayoutProperty<TPanel> properties[] = {
        EnumProperty<TPanel, &TPanel::SetBevelOuter, BevelCuts>("BevelOuter"),
        EnumProperty<TPanel, &TPanel::SetBevelInner, BevelCuts>("BevelInner"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TCustomControl::SetProperty(PropName, Value);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
    FPicture.OnChange = [this] {
        DropStretchedPicture();
        // A copy at twice the size was the old picture's.
        FLargeResource.clear();
        FLargePicture.reset();
        Invalidate();
    };
}

void TImage::SetStretch(bool Value) {
    if (Value == FStretch)
        return;
    FStretch = Value;
    Invalidate();
}

HBITMAP TImage::StretchSource() {
    const TBitmap& picture = *FPicture.Bitmap();
    // A few rows short, the picture still serves: the stock one has 315
    // rows for a window of 318.
    if ((picture.Width() >= Width() && (Height() - picture.Height()) * 50 <= Height()) ||
        FLargeResource.empty())
        return picture.Handle();
    if (!FLargePicture)
        FLargePicture.reset(static_cast<HBITMAP>(LoadImageA(
            ResourceInstance(), FLargeResource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    return FLargePicture ? FLargePicture.get() : picture.Handle();
}

HDC TImage::StretchedPicture() {
    if (FStretchedDC && FStretchedSize.cx == Width() && FStretchedSize.cy == Height())
        return FStretchedDC.get();
    DropStretchedPicture();
    // 32-bit pixels, top row first: the screen's own format, whatever DC the
    // paint at hand goes to.
    TUniqueWindowDC screen = ClientDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, Width(), -Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    FStretchedDC.reset(CreateCompatibleDC(screen.get()));
    FStretched.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!FStretchedDC || !FStretched) {
        DropStretchedPicture();
        return nullptr;
    }
    FStretchedSelection.emplace(FStretchedDC.get(), FStretched.get());
    FStretchedSize = {Width(), Height()};
    // A picture of the control's width, stretched by a few rows, takes for
    // each pixel the picture's pixel nearest to it: rows are repeated rather
    // than blended. A 24- or 32-bit picture is read here directly; the
    // system's stretch, converting as it goes, would take several times as
    // long at the first paint. Any other stretch is the system's, smoothed.
    const HBITMAP source = StretchSource();
    DIBSECTION picture{};
    GetObjectA(source, sizeof picture, &picture);
    const int sourceWidth = picture.dsBm.bmWidth, sourceHeight = picture.dsBm.bmHeight;
    if (sourceWidth != Width() || std::abs(sourceHeight - Height()) * 50 > Height() ||
        !picture.dsBm.bmBits || picture.dsBmih.biCompression != BI_RGB ||
        (picture.dsBm.bmBitsPixel != 24 && picture.dsBm.bmBitsPixel != 32)) {
        StretchBitmap(FStretchedDC.get(), RECT{0, 0, Width(), Height()}, source, sourceWidth,
                      sourceHeight);
        return FStretchedDC.get();
    }
    const int bytesPerPixel = picture.dsBm.bmBitsPixel / 8;
    for (int y = 0; y < Height(); ++y) {
        const int sourceY = (2 * y + 1) * sourceHeight / (2 * Height());
        const int storedRow = picture.dsBmih.biHeight > 0 ? sourceHeight - 1 - sourceY : sourceY;
        const BYTE* row =
            static_cast<const BYTE*>(picture.dsBm.bmBits) + storedRow * picture.dsBm.bmWidthBytes;
        DWORD* out = static_cast<DWORD*>(bits) + y * Width();
        for (int x = 0; x < Width(); ++x) {
            const BYTE* p = row + x * bytesPerPixel;
            out[x] = p[0] | p[1] << 8 | p[2] << 16;
        }
    }
    return FStretchedDC.get();
}

void TImage::DropStretchedPicture() {
    FStretchedSelection.reset(); // the bitmap is let go before it is freed
    FStretched.reset();
    FStretchedDC.reset();
}

void TImage::Paint() {
    if (FPicture.Empty())
        return;
    HDC dc = Canvas().Handle();
    const TGraphic& graphic = *FPicture.Graphic();
    // A stretched bitmap, the window's background above all, is kept
    // stretched; only what the clipping leaves visible is copied.
    if (FStretch && FPicture.Bitmap()) {
        if (HDC picture = StretchedPicture())
            BitBlt(dc, 0, 0, Width(), Height(), picture, 0, 0, SRCCOPY);
        return;
    }
    graphic.Draw(dc, FStretch ? ClientRect() : RECT{0, 0, graphic.Width(), graphic.Height()});
}

bool TImage::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static constexpr TLayoutProperty<TImage> properties[] = {
        TextProperty<TImage,
                     [](TImage& I, const std::string& Name) {
                         I.FPicture.LoadFromResource(Name);
                         (I.FLargeResource = Name) += "_2X";
                     }>("Picture.Resource"),
        TextProperty<TImage,
                     [](TImage& I, const std::string& Name) {
                         I.FPicture.LoadFromFile(BesideProgram(Name));
                     }>("Picture.FileName"),
        BooleanProperty<TImage, &TImage::SetStretch>("Stretch"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TGraphicControl::SetProperty(PropName, Value);
}
