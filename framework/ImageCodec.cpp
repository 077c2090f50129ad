#include "framework/ImageCodec.h"

#include <windows.h>

#include <wincodec.h>

#include "core/Exception.h"
#include "core/Handles.h"
#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"

// The imaging component's factory function, which MinGW's headers do not
// declare; never defined: it only gives its run-time entry a type.
extern "C" HRESULT WINAPI WICCreateImagingFactory_Proxy(UINT SdkVersion,
                                                        IWICImagingFactory** Factory);

namespace {

// The largest picture decoded: 4096 x 4096, 64 MB of pixels, well within
// what a 32-bit program can hold twice (its pixels and their bitmap).
constexpr unsigned long long MaxPixels = 4096ull * 4096;

// GUID_WICPixelFormat32bppBGRA, kept here so that nothing links the
// imaging component's import library.
constexpr GUID Bgra32 = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};

// Loaded from the system folder on first use and kept for the process: the
// objects it makes run its code.
struct TCodecApi {
    TSystemLibrary Module{"windowscodecs.dll"};
    RUNTIME_ENTRY(Module, WICCreateImagingFactory_Proxy);
};

enum class TJpegState { Whole, CutShort, Damaged };

// What the markers of a JPEG stream tell: whether it is whole, and the size
// its frame header gives.
struct TJpegHeader {
    TJpegState State;
    int Width = 0, Height = 0;
};

BYTE At(const std::string& Bytes, size_t I) {
    return static_cast<BYTE>(Bytes[I]);
}

// Walks a JPEG stream's markers to its end marker. The platform's decoder
// fills a picture whose data stops early with grey and reports success, so a
// stream cut short is found here; and the size is known before the decoder
// sets out to hold all of it.
TJpegHeader JpegHeader(const std::string& B) {
    size_t i = 2; // past the start marker
    bool frame = false;
    TJpegHeader header{TJpegState::Whole};
    auto ends = [&](TJpegState State) {
        header.State = State;
        return header;
    };
    for (;;) {
        if (i >= B.size())
            return ends(TJpegState::CutShort);
        if (At(B, i) != 0xFF)
            return ends(TJpegState::Damaged);
        while (i < B.size() && At(B, i) == 0xFF) // fill bytes
            ++i;
        if (i >= B.size())
            return ends(TJpegState::CutShort);
        const BYTE code = At(B, i++);
        if (code == 0xD9) // the end
            return ends(frame ? TJpegState::Whole : TJpegState::Damaged);
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) // markers without a segment
            continue;
        if (code == 0x00 || code == 0xD8)
            return ends(TJpegState::Damaged);
        if (i + 2 > B.size())
            return ends(TJpegState::CutShort);
        const size_t length = At(B, i) << 8 | At(B, i + 1);
        if (length < 2)
            return ends(TJpegState::Damaged);
        if (length > B.size() - i)
            return ends(TJpegState::CutShort);
        // A frame header (baseline, progressive and the other coding
        // processes): its precision, height and width.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            if (length < 7)
                return ends(TJpegState::Damaged);
            frame = true;
            header.Height = At(B, i + 3) << 8 | At(B, i + 4);
            header.Width = At(B, i + 5) << 8 | At(B, i + 6);
            if (header.Height == 0 || header.Width == 0)
                return ends(TJpegState::Damaged);
        }
        i += length;
        if (code != 0xDA)
            continue;
        if (!frame) // a scan before any frame header
            return ends(TJpegState::Damaged);
        // The scan's coded data runs to the next marker; a zero after FF is a
        // coded FF, a restart marker belongs to the data.
        for (;; ++i) {
            if (i + 1 >= B.size())
                return ends(TJpegState::CutShort);
            const BYTE next = At(B, i + 1);
            if (At(B, i) == 0xFF && next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7))
                break;
        }
    }
}

[[noreturn]] void Refuse(const std::string& Source, const std::string& Reason) {
    throw Exception("Cannot read " + Source + ": " + Reason);
}

void CheckSize(unsigned Width, unsigned Height, const std::string& Source) {
    if (static_cast<unsigned long long>(Width) * Height > MaxPixels)
        Refuse(Source, "it is " + SizeText(static_cast<int>(Width), static_cast<int>(Height)) +
                           ", more than the 4096 x 4096 a picture may have");
}

// A call of the imaging component that failed: what it could not do, then
// the component's own reason and code.
void Check(HRESULT Result, const std::string& Source, const char* Step,
           const char* File = __builtin_FILE(), unsigned Line = __builtin_LINE()) {
    if (FAILED(Result))
        RaiseError(static_cast<unsigned long>(Result), {"Cannot read ", Source, ": ", Step}, File,
                   Line);
}

} // namespace

TPixels DecodePicture(const std::string& Bytes, const std::string& Source) {
    if (Bytes.size() >= 3 && Bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        const TJpegHeader header = JpegHeader(Bytes);
        if (header.State == TJpegState::CutShort)
            Refuse(Source, "it is cut short (its JPEG data stops before the picture ends)");
        if (header.State == TJpegState::Damaged)
            Refuse(Source, "its JPEG data is damaged");
        CheckSize(header.Width, header.Height, Source);
    }
    const TCodecApi& codec = RuntimeTable<TCodecApi>();
    if (!codec.WICCreateImagingFactory_Proxy)
        RaiseError(codec.Module.Error,
                   {"Cannot read ", Source,
                    ": the system's imaging component (windowscodecs.dll) cannot be loaded"});
    TComRef<IWICImagingFactory> factory;
    Check(codec.WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION, factory.put()), Source,
          "the system's imaging component does not start");
    TComRef<IWICStream> stream;
    Check(factory->CreateStream(stream.put()), Source, "the imaging component makes no stream");
    Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(Bytes.data())),
                                       static_cast<DWORD>(Bytes.size())),
          Source, "the imaging component takes no bytes");
    TComRef<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                           decoder.put()),
          Source, "it is no picture the system can read");
    TComRef<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.put()), Source, "it holds no picture");
    UINT width = 0, height = 0;
    Check(frame->GetSize(&width, &height), Source, "its size cannot be read");
    if (width == 0 || height == 0)
        Refuse(Source, "it holds no picture");
    CheckSize(width, height, Source);
    TComRef<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.put()), Source,
          "the imaging component makes no converter");
    Check(converter->Initialize(frame.get(), Bgra32, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          Source, "its pixels cannot be converted");
    TPixels picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    picture.Pixels.resize(static_cast<size_t>(width) * height);
    Check(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.Pixels.size() * 4),
                                reinterpret_cast<BYTE*>(picture.Pixels.data())),
          Source, "its pixels cannot be read");
    return picture;
}

bool HasTransparency(const TPixels& Picture) {
    for (DWORD p : Picture.Pixels)
        if (p >> 24 != 0xFF)
            return true;
    return false;
}
