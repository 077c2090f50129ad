#pragma once
// The JPEG picture class, decoded by the platform's own imaging component.
// A program has it only when it registers it (RegisterJPEGFormat): the
// launcher, whose background is a bitmap, never links or loads it.

#include <string>

#include "framework/Graphics.h"

// The resource type JPEG pictures are stored as: NAME JPEG "file.jpg".
inline constexpr const char* RT_JPEG = "JPEG";

class TJPEGImage final : public TGraphic {
public:
    // A JPEG (.jpg, .jpeg) file; raises naming it when it is missing, no
    // JPEG picture, cut short or damaged.
    void LoadFromFile(const std::string& FileName) override;
    // A JPEG resource of the resource module.
    void LoadFromResource(const std::string& Name) override;
    bool Empty() const override { return FBitmap.Empty(); }
    int Width() const override { return FBitmap.Width(); }
    int Height() const override { return FBitmap.Height(); }
    void Draw(HDC DC, const RECT& Rect) const override { FBitmap.Draw(DC, Rect); }
    // The decoded picture.
    const TBitmap& Bitmap() const { return FBitmap; }

private:
    void Decode(const std::string& Bytes, const std::string& Source);

    TBitmap FBitmap;
};

// Registers TJPEGImage with the picture loader (TPicture) for .jpeg and .jpg
// files and JPEG resources.
void RegisterJPEGFormat();
