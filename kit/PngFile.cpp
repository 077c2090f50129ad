/*
 * Encodes a picture as a 24-bit PNG through the platform imaging component. COM is initialised for
 * the call, and a factory builds a file stream, a PNG encoder and one frame. The pixels are then
 * repacked into padded BGR rows, written and committed. Every failing step raises through Check
 * with the path and the step's name.
 */
#include "kit/PngFile.h"

#include <windows.h>

#include <wincodec.h>

#include <vector>

#include "core/Exception.h"
#include "kit/MediumWindow.h"
#include "kit/Utf8.h"

namespace {

// The apartment the imaging objects live in, for this thread and this scope.
class TComScope {
public:
    TComScope() : FResult(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    // Only a successful initialisation, including one that finds COM already set up on this
    // thread, is balanced with CoUninitialize.
    ~TComScope() {
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    HRESULT FResult;
};

void Check(HRESULT Result, const std::string& Path, const char* Step) {
    if (FAILED(Result))
        RaiseError(static_cast<DWORD>(Result),
                   {"cannot write the picture ", Path, " (", Step, ")"});
}

} // namespace

void WritePng(const std::string& Path, const TPixels& Picture) {
    TComScope com;
    TComRef<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put())),
          Path, "imaging component");
    TComRef<IWICStream> stream;
    Check(factory->CreateStream(stream.put()), Path, "stream");
    Check(stream->InitializeFromFilename(Wide(Path).c_str(), GENERIC_WRITE), Path, "open");
    TComRef<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()), Path, "encoder");
    Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), Path, "encoder");
    TComRef<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(frame.put(), nullptr), Path, "frame");
    Check(frame->Initialize(nullptr), Path, "frame");
    Check(frame->SetSize(Picture.Width, Picture.Height), Path, "size");
    // SetPixelFormat may replace the requested format with the nearest one the encoder supports,
    // so the format is checked afterwards.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), Path, "pixel format");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        throw Exception("cannot write the picture " + Path + ": no 24-bit PNG encoder");
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const UINT stride = (Picture.Width * 3 + 3) & ~3u;
    std::vector<BYTE> rows(static_cast<size_t>(stride) * Picture.Height);
    for (int y = 0; y < Picture.Height; ++y)
        for (int x = 0; x < Picture.Width; ++x) {
            DWORD p = Picture.At(x, y);
            BYTE* out = &rows[static_cast<size_t>(y) * stride + x * 3];
            // The pixel is read as 0x00RRGGBB and stored in the frame's blue, green, red byte
            // order.
            out[0] = p & 0xFF; // blue
            out[1] = (p >> 8) & 0xFF;
            out[2] = (p >> 16) & 0xFF;
        }
    Check(frame->WritePixels(Picture.Height, stride, static_cast<UINT>(rows.size()), rows.data()),
          Path, "pixels");
    Check(frame->Commit(), Path, "frame");
    Check(encoder->Commit(), Path, "file");
}
