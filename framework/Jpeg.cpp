/*
 * Turns JPEG bytes, read whole from a file or taken from a resource of the resource module, into a
 * drawable bitmap. Decode checks the JPEG start marker, gets the pixels from DecodePicture and
 * copies them into a new 32-bit DIB section. It then gives that section to FBitmap and calls
 * Changed. RegisterJPEGFormat ties the .jpeg and .jpg extensions and RT_JPEG resources to this
 * class.
 */
#include "framework/Jpeg.h"

#include <cstring>

#include "core/Exception.h"
#include "core/FileSystem.h"
#include "framework/ImageCodec.h"
#include "framework/Layout.h"

void TJPEGImage::LoadFromFile(const std::string& FileName) {
    Decode(ReadWholeFile(FileName), "the picture " + FileName);
}

void TJPEGImage::LoadFromResource(const std::string& Name) {
    const HINSTANCE module = ResourceInstance();
    HRSRC res = FindResourceA(module, Name.c_str(), RT_JPEG);
    HGLOBAL data = res ? LoadResource(module, res) : nullptr;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    // If the resource is not found, cannot be loaded or cannot be locked, bytes stays null and the
    // error names the resource.
    if (!bytes)
        RaiseLastError({"JPEG resource ", Name, " not found"});
    Decode(std::string(bytes, SizeofResource(module, res)), "the JPEG resource " + Name);
}

void TJPEGImage::Decode(const std::string& Bytes, const std::string& Source) {
    // JPEG data opens with the marker FF D8 followed by the FF of the next marker. Data shorter
    // than three bytes compares unequal, so it fails here as well.
    if (Bytes.compare(0, 3, "\xFF\xD8\xFF") != 0)
        throw Exception("Cannot read " + Source + ": it is not a JPEG picture");
    const TPixels pixels = DecodePicture(Bytes, Source);
    // A 32-bit bitmap of the pixels, top row first.
    BITMAPINFO info{};
    // A negative height makes the section top-down, so the first row in memory is the top of the
    // picture.
    info.bmiHeader = {
        sizeof info.bmiHeader, pixels.Width, -pixels.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TUniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        throw Exception("Cannot read " + Source + ": no memory for a picture of " +
                        SizeText(pixels.Width, pixels.Height));
    // The section holds Width × Height 32-bit pixels with no row padding, so the decoded pixels
    // copy over in one block.
    std::memcpy(bits, pixels.Pixels.data(), pixels.Pixels.size() * sizeof(DWORD));
    GdiFlush();
    // FBitmap takes the handle only once the copy is done; if an earlier step throws, bitmap still
    // owns the handle.
    FBitmap.SetHandle(bitmap.release());
    Changed();
}

void RegisterJPEGFormat() {
    TPicture::RegisterFileFormat("jpeg", RT_JPEG, MakeGraphic<TJPEGImage>);
    TPicture::RegisterFileFormat("jpg", RT_JPEG, MakeGraphic<TJPEGImage>);
}
