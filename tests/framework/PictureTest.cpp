// The framework's picture loader with pictures an image program made: the
// class each file and resource gets, what it draws, pictures a layout names,
// and JPEG pictures that cannot be read.

#include <gtest/gtest.h>

#include <windows.h>

#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/FileSystem.h"
#include "framework/ExtCtrls.h"
#include "framework/FrameworkClasses.h"
#include "framework/ImageCodec.h"
#include "framework/Jpeg.h"
#include "framework/Layout.h"
#include "tests/common/TestSupport.h"
#include "tests/controls/PixelCanvas.h"

namespace {

// The channels stay below 255, and Magenta, the canvas background, matches none of them, so a
// pixel the picture did not cover stands out.
constexpr COLORREF Red = RGB(0xC0, 0, 0), Blue = RGB(0, 0, 0xC0), Green = RGB(0, 0xA0, 0);
constexpr COLORREF Magenta = RGB(255, 0, 255);

std::string Beside(const std::string& Name) {
    return TestProgramFolder() + Name;
}

// The largest difference in any one channel: RGB(192,0,0) against RGB(180,5,0) gives 12, which is
// just within the JPEG tolerance.
int Distance(COLORREF A, COLORREF B) {
    return std::max({std::abs(GetRValue(A) - GetRValue(B)), std::abs(GetGValue(A) - GetGValue(B)),
                     std::abs(GetBValue(A) - GetBValue(B))});
}

// Grey of the same brightness (the image program's weights), as a grey JPEG
// picture holds a colour.
COLORREF Grey(COLORREF C) {
    // The weights add up to 10000 and the 5000 rounds to the nearest value. For Red, 2126 × 192 +
    // 5000 = 413192, and 413192 / 10000 gives grey 41; for Blue, 722 × 192 + 5000 = 143624 gives
    // grey 14. White stays 255.
    const int y = (2126 * GetRValue(C) + 7152 * GetGValue(C) + 722 * GetBValue(C) + 5000) / 10000;
    return RGB(y, y, y);
}

// Draws Graphic into a canvas of W x H and answers the pixels a quarter from
// the left and right edges, half-way down.
std::pair<COLORREF, COLORREF> Sides(const TGraphic& Graphic, int W, int H) {
    TPixelCanvas canvas(W, H, Magenta);
    Graphic.Draw(canvas.DC(), RECT{0, 0, W, H});
    // For 64 x 48 these are the pixels (16, 24) and (48, 24).
    return {canvas.Pixel(W / 4, H / 2), canvas.Pixel(3 * W / 4, H / 2)};
}

template <class T> bool Is(const TPicture& P) {
    return dynamic_cast<T*>(P.Graphic()) != nullptr;
}

// Answers "" when Action throws nothing, so an empty message means success. Only Exception is
// caught, and anything else escapes to the test.
std::string MessageOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

std::string Lower(std::string S) {
    // The cast to unsigned char matters because std::tolower on a negative char is undefined.
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char c) { return std::tolower(c); });
    return S;
}

// First in the program: nothing has read a JPEG picture yet.
TEST(JPEGImage, TheImagingComponentComesWithTheFirstJpegFromTheSystemFolder) {
    TPicture picture;
    // Before RegisterJPEGFormat, .jpg has no picture class.
    EXPECT_NE(MessageOf([&] {
                  picture.LoadFromFile(Beside("halves.jpg"));
              }).find("no picture class is registered for .jpg files"),
              std::string::npos);
    RegisterJPEGFormat();
    // Registering alone does not load the imaging component; only the first JPEG read does.
    EXPECT_EQ(GetModuleHandleA("windowscodecs.dll"), nullptr);
    picture.LoadFromFile(Beside("halves.jpg"));
    const HMODULE codecs = GetModuleHandleA("windowscodecs.dll");
    ASSERT_NE(codecs, nullptr);
    char path[MAX_PATH], system[MAX_PATH];
    GetModuleFileNameA(codecs, path, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    // The paths are compared without case, because the case of the file name the system reports
    // may differ from the folder's.
    EXPECT_EQ(Lower(path), Lower(std::string(system) + "\\windowscodecs.dll"));
}

TEST(PictureLoader, PicksTheClassByTheFilesExtensionAndDrawsThePicture) {
    RegisterFrameworkClasses();
    RegisterJPEGFormat();
    const struct {
        const char* File;
        bool (*Class)(const TPicture&);
        int Width, Height;
        COLORREF Left, Right;
        int Tolerance; // JPEG pictures are near their colours, not on them
    } cases[] = {
        {"halves.bmp", Is<TBitmap>, 64, 48, Red, Blue, 0},
        {"sun.ico", Is<TIcon>, 32, 32, Green, Green, 0},
        {"halves.jpg", Is<TJPEGImage>, 64, 48, Red, Blue, 12},
        {"HALVES.JPEG", Is<TJPEGImage>, 64, 48, Red, Blue, 12},
        {"halves-progressive.jpg", Is<TJPEGImage>, 64, 48, Red, Blue, 12},
        {"halves-restart.jpg", Is<TJPEGImage>, 64, 48, Red, Blue, 12},
        {"halves-gray.jpg", Is<TJPEGImage>, 64, 48, Grey(Red), Grey(Blue), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TPicture picture;
        int changes = 0;
        picture.OnChange = [&] { ++changes; };
        picture.LoadFromFile(Beside(c.File));
        // A load signals one change, not one per step.
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(c.Class(picture));
        const TGraphic& g = *picture.Graphic();
        EXPECT_EQ(g.Width(), c.Width);
        EXPECT_EQ(g.Height(), c.Height);
        // At its own size, and stretched to twice its width and half its height.
        for (auto [w, h] : {std::pair{c.Width, c.Height}, {2 * c.Width, c.Height / 2}}) {
            auto [left, right] = Sides(g, w, h);
            EXPECT_LE(Distance(left, c.Left), c.Tolerance) << std::hex << left << " " << w;
            EXPECT_LE(Distance(right, c.Right), c.Tolerance) << std::hex << right << " " << w;
        }
    }
    TPicture picture;
    const std::pair<std::string, const char*> unknown[] = {
        {Beside("halves.png"), ".png files"},
        {Beside("halves"), "files without an extension"},
        {"halves", "files without an extension"}};
    // Without an extension there is no class to pick, whether or not the name has a folder.
    for (const auto& [name, what] : unknown) {
        const std::string message = MessageOf([&] { picture.LoadFromFile(name); });
        EXPECT_NE(message.find("Cannot read the picture " + name +
                               ": no picture class is registered for " + what),
                  std::string::npos)
            << message;
    }
    // Failed loads never set a graphic, so the picture stays empty.
    EXPECT_TRUE(picture.Empty());
}

TEST(PictureLoader, PicksTheClassByTheResourcesType) {
    RegisterFrameworkClasses();
    RegisterJPEGFormat();
    TPicture picture;
    picture.LoadFromResource("HALVES");
    EXPECT_TRUE(Is<TJPEGImage>(picture));
    EXPECT_LE(Distance(Sides(*picture.Graphic(), 64, 48).first, Red), 12);
    picture.LoadFromResource("HALVESBMP");
    EXPECT_TRUE(Is<TBitmap>(picture));
    EXPECT_EQ(Sides(*picture.Graphic(), 64, 48), std::pair(Red, Blue));
    picture.LoadFromResource("SUN");
    EXPECT_TRUE(Is<TIcon>(picture));
    EXPECT_EQ(picture.Graphic()->Width(), 32);
    EXPECT_EQ(Sides(*picture.Graphic(), 32, 32), std::pair(Green, Green));

    // A failed resource load keeps the graphic from before, which is still the SUN icon.
    const std::pair<const char*, const char*> failures[] = {
        {"MISSING", "Picture resource MISSING not found"},
        {"BROKEN", "Cannot read the JPEG resource BROKEN: it is cut short"}};
    for (auto [name, message] : failures) {
        EXPECT_NE(MessageOf([&] { picture.LoadFromResource(name); }).find(message),
                  std::string::npos)
            << name;
        EXPECT_TRUE(Is<TIcon>(picture)) << "the picture before stays";
    }
}

// Each header byte of a JPEG picture that a test changes, by what it is.
struct TJpegParts {
    size_t Quantisation; // the first quantisation table's marker
    size_t Frame;        // the frame header's marker
};

// Each field holds the first place its marker bytes appear, or npos.
TJpegParts PartsOf(const std::string& Jpeg) {
    return {Jpeg.find("\xFF\xDB"), Jpeg.find("\xFF\xC0")};
}

// Overwrites With.size() bytes at At, so the length of the picture stays the same.
std::string Patched(std::string Bytes, size_t At, const std::string& With) {
    return Bytes.replace(At, With.size(), With);
}

TEST(JPEGImage, BrokenFilesAreClearErrorsNamingTheFileAndThePictureStays) {
    RegisterJPEGFormat();
    const std::string jpeg = ReadWholeFile(Beside("halves.jpg"));
    const TJpegParts parts = PartsOf(jpeg);
    ASSERT_NE(parts.Quantisation, std::string::npos);
    ASSERT_NE(parts.Frame, std::string::npos);
    // In a JPEG frame header the 2-byte marker and 2-byte length come first, then 1 byte of
    // precision, so the 2-byte height starts at +5 and the 2-byte width follows it, each with its
    // high byte first.
    const size_t size = parts.Frame + 5; // the frame's height, then its width
    auto sized = [&](const char* HeightWidth) {
        // The length 4 keeps the zero bytes, where a constructor taking only a char pointer would
        // stop at the first zero.
        return Patched(jpeg, size, std::string(HeightWidth, 4));
    };
    TempFolder t;
    // The first two bytes after the quantisation marker are its segment length. FFFF runs past the
    // end of the file, while 1 is shorter than the length field itself. The sizes read as height
    // then width: 1000 1001 is 4096 high and 4097 wide, and the message puts the width first.
    // Exactly 4096 x 4096 is allowed, and bytes after the picture's end are ignored.
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Message; // nullptr: it reads
    } cases[] = {
        {"empty.jpg", "", "it is not a JPEG picture"},
        {"text.jpg", "a picture", "it is not a JPEG picture"},
        {"png.jpg", ReadWholeFile(Beside("halves.png")), "it is not a JPEG picture"},
        {"header.jpg", jpeg.substr(0, parts.Frame + 4), "it is cut short"},
        {"half.jpg", jpeg.substr(0, jpeg.size() / 2), "it is cut short"},
        {"noend.jpg", jpeg.substr(0, jpeg.size() - 2), "it is cut short"},
        {"halfend.jpg", jpeg.substr(0, jpeg.size() - 1), "it is cut short"},
        {"longtable.jpg", Patched(jpeg, parts.Quantisation + 2, "\xFF\xFF"), "it is cut short"},
        {"shorttable.jpg", Patched(jpeg, parts.Quantisation + 2, std::string("\0\1", 2)),
         "its JPEG data is damaged"},
        {"noframe.jpg", Patched(jpeg, parts.Frame + 1, "\xE5"), "its JPEG data is damaged"},
        {"nomarker.jpg", Patched(jpeg, parts.Quantisation, "\x12"), "its JPEG data is damaged"},
        {"twostarts.jpg", Patched(jpeg, parts.Quantisation + 1, "\xD8"),
         "its JPEG data is damaged"},
        {"huge.jpg", sized("\x80\x00\x80\x00"), "32768 x 32768 pixels, more than the 4096 x 4096"},
        {"wide.jpg", sized("\x10\x00\x10\x01"), "4097 x 4096 pixels, more than the 4096 x 4096"},
        {"largest.jpg", sized("\x10\x00\x10\x00"), nullptr},
        {"trailing.jpg", jpeg + "trailing bytes", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = t.Write(c.Name, c.Bytes);
        TPicture picture;
        // A bitmap is loaded first, so a failure can be seen to leave the earlier graphic in
        // place.
        picture.LoadFromFile(Beside("halves.bmp"));
        const std::string message = MessageOf([&] { picture.LoadFromFile(path); });
        if (!c.Message) {
            EXPECT_EQ(message, "");
            EXPECT_TRUE(Is<TJPEGImage>(picture));
            continue;
        }
        EXPECT_NE(message.find("Cannot read the picture " + path + ": "), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        EXPECT_TRUE(Is<TBitmap>(picture));
    }
    // The platform's decoder gives the size of other formats.
    EXPECT_NE(MessageOf([] {
                  DecodePicture(ReadWholeFile(Beside("wide.png")), "wide.png");
              }).find("wide.png: it is 4097 x 4096 pixels, more than the 4096 x 4096"),
              std::string::npos);
    // A call of the imaging component that fails: what it could not do, with
    // the component's own code, not a guess at the cause.
    try {
        DecodePicture("no picture at all", "text.bin");
        ADD_FAILURE() << "decoded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Code(), static_cast<unsigned long>(WINCODEC_ERR_COMPONENTNOTFOUND));
        EXPECT_EQ(
            e.Message().rfind("Cannot read text.bin: it is no picture the system can read", 0), 0u);
        EXPECT_NE(e.Message().find("(error 0x88982F50)"), std::string::npos) << e.Message();
    }
    TPicture picture;
    const std::string missing = t.Path() + "missing.jpg";
    // A file that does not exist fails while being read, before any check of its bytes.
    EXPECT_NE(MessageOf([&] { picture.LoadFromFile(missing); }).find("cannot read " + missing),
              std::string::npos);
}

class LayoutRoot : public TPanel {
public:
    using TPanel::TPanel;
};

TEST(Image, ShowsThePicturesALayoutNamesByResourceAndByFile) {
    RegisterFrameworkClasses();
    RegisterJPEGFormat();
    LayoutRoot root(nullptr);
    ReadLayout(&root, "object p: TPanel\n"
                      "  object imgJpeg: TImage\n"
                      "    Width = 128\n"
                      "    Height = 24\n"
                      "    Stretch = True\n"
                      "    Picture.Resource = 'HALVES'\n"
                      "  end\n"
                      "  object imgFile: TImage\n"
                      "    Picture.FileName = 'halves.jpg'\n"
                      "  end\n"
                      "  object imgBitmap: TImage\n"
                      "    Width = 32\n"
                      "    Height = 96\n"
                      "    Stretch = True\n"
                      "    Picture.FileName = '" +
                          Beside("halves.bmp") +
                          "'\n"
                          "  end\n"
                          "  object imgPalette: TImage\n"
                          "    Width = 100\n"
                          "    Height = 30\n"
                          "    Stretch = True\n"
                          "    Picture.FileName = 'halves8.bmp'\n"
                          "  end\n"
                          "end\n");
    const struct {
        const char* Name;
        int Width, Height;
    } images[] = {
        {"imgJpeg", 128, 24}, {"imgFile", 64, 48}, {"imgBitmap", 32, 96}, {"imgPalette", 100, 30}};
    for (const auto& i : images) {
        SCOPED_TRACE(i.Name);
        auto* image = dynamic_cast<TImage*>(root.FindComponent(i.Name));
        ASSERT_NE(image, nullptr);
        TPixelCanvas pixels(i.Width, i.Height, Magenta);
        TCanvas canvas(pixels.DC());
        image->PaintTo(canvas);
        EXPECT_LE(Distance(pixels.Pixel(i.Width / 4, i.Height / 2), Red), 12);
        EXPECT_LE(Distance(pixels.Pixel(3 * i.Width / 4, i.Height / 2), Blue), 12);
        // A corner pixel that is not the background shows that the picture covers the whole area.
        EXPECT_NE(pixels.Pixel(i.Width - 1, i.Height - 1), Magenta) << "fills its size";
    }

    const std::pair<std::string, std::string> errors[] = {
        {"missing.jpg", "cannot read " + Beside("missing.jpg")},
        {"halves.png", "no picture class is registered for .png files"},
        {"broken.jpg", "it is cut short"}};
    for (const auto& [file, message] : errors) {
        LayoutRoot other(nullptr);
        try {
            ReadLayout(&other, "object p: TPanel\n  object img: TImage\n    Picture.FileName = '" +
                                   file + "'\n  end\nend\n");
            ADD_FAILURE() << "no error for " << file;
        } catch (const ELayoutError& e) {
            EXPECT_EQ(e.Line(), 3) << e.Message();
            EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
        }
    }
}

} // namespace
