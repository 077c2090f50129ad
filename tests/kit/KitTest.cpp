// The publisher's kit run as a publisher runs it: check on the demo medium and
// on a medium with one of each fault, preview against the real launcher's
// screen, brand and read back, and every bad input refused cleanly.

#include <gtest/gtest.h>

#include <windows.h>

#include <imagehlp.h>
#include <wincodec.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "core/CodePage.h"
#include "core/FileSystem.h"
#include "core/Handles.h"
#include "core/SysErrorMessage.h"
#include "kit/EncodingGuess.h"
#include "kit/IniText.h"
#include "kit/LauncherBrand.h"
#include "kit/LayoutCheck.h"
#include "kit/Medium.h"
#include "kit/MediumCheck.h"
#include "kit/MediumWindow.h"
#include "kit/TextContrast.h"
#include "kit/Utf8.h"
#include "kit/VersionResource.h"
#include "launcher/ConfigSchema.h"
#include "support/VESKVersionInfo.h"
#include "tests/common/LauncherProcess.h"

namespace {

// Status is the kit's exit code; Out and Err are its standard output and standard error, read back
// from the files they were written to.
struct TRun {
    DWORD Status;
    std::string Out, Err;
    // RunKit copies the same bytes into Out; the layout test compares RawOut with a stored file
    // byte for byte.
    std::string RawOut; // byte for byte
};

// Runs the kit with Args (UTF-8) in Folder; its output goes through files, so
// a full pipe can never hold it up.
TRun RunKit(const std::string& Args, const std::string& Folder) {
    // The two output files live in a temporary folder of their own, which is read before it goes
    // at the end of the call.
    TempFolder io;
    // The handles must be inheritable, and CreateProcessW below is told to pass inheritable
    // handles on, or the child could not write to them.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto open = [&](const char* Name) {
        // CREATE_ALWAYS empties any file left from before; FILE_SHARE_READ lets the files be read
        // while a handle is still open.
        return CreateFileA((io.Path() + Name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
    };
    HANDLE out = open("out"), err = open("err");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // The quoted program path, then Args; CreateProcessW may write into its command line, so it
    // gets the buffer of a non-const string.
    std::wstring cmd = L'"' + Wide(WindowsPath(KIT_EXE)) + L"\" " + Wide(Args);
    // Folder becomes the child's working folder, so relative names in Args, such as "medium" or
    // "out", are resolved against it.
    BOOL started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  Wide(Folder).c_str(), &si, &pi);
    // The parent's copies are closed whether or not the start worked; the child keeps its own
    // inherited handles to the files.
    CloseHandle(out);
    CloseHandle(err);
    if (!started)
        throw std::runtime_error("cannot start the kit");
    // At most a minute; a kit still running then reports STILL_ACTIVE as its code, and the
    // caller's status check fails.
    WaitForSingleObject(pi.hProcess, 60000);
    TRun run{};
    GetExitCodeProcess(pi.hProcess, &run.Status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Read only after the process has ended, so everything it wrote is in the files.
    run.RawOut = ReadWholeFile(io.Path() + "out");
    run.Out = run.RawOut;
    run.Err = ReadWholeFile(io.Path() + "err");
    return run;
}

// Everything before the last backslash, for example "C:\t\BrokenMedium" gives "C:\t"; a path
// without a backslash comes back whole, as substr is given npos.
std::string ParentOf(const std::string& Path) {
    return Path.substr(0, Path.find_last_of('\\'));
}

// Writes Bytes to the file at Path (UTF-8), making the folders on its way.
void WriteUtf8File(const std::string& Path, const std::string& Bytes) {
    // The search starts at index 3 to pass over a drive root such as "C:\"; each prefix up to a
    // backslash is made in turn, and folders that already exist simply fail and are ignored.
    for (size_t slash = Path.find('\\', 3); slash != std::string::npos;
         slash = Path.find('\\', slash + 1))
        CreateDirectoryW(Wide(Path.substr(0, slash)).c_str(), nullptr);
    WriteWholeFile(Wide(Path), Bytes);
}

// A Windows bitmap file; Colour gives each pixel's 0x00RRGGBB.
std::string Bitmap(
    int Width, int Height, WORD Bits = 24, DWORD Compression = BI_RGB,
    std::function<DWORD(int, int)> Colour = [](int, int) { return 0x336699; }) {
    // Rows are padded to whole DWORDs: 420 pixels at 24 bits give (10080 + 31) / 32 * 4 = 1260
    // bytes, 100 pixels give 300.
    const int stride = (Width * Bits + 31) / 32 * 4;
    std::string pixels(static_cast<size_t>(stride) * Height, '\0');
    // Only 24-bit pictures get pixels; at any other depth the data stays zero, so an 8-bit picture
    // is just its header and empty rows.
    for (int y = 0; y < Height && Bits == 24; ++y)
        for (int x = 0; x < Width; ++x) {
            // y counts stored rows from the bottom, so Colour is asked for the row counted from
            // the top.
            DWORD c = Colour(x, Height - 1 - y); // bottom-up rows
            char* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
            // Stored in the order blue, green, red.
            p[0] = static_cast<char>(c & 0xFF);
            p[1] = static_cast<char>(c >> 8);
            p[2] = static_cast<char>(c >> 16);
        }
    // The type, then a size filled in below, two reserved zeros, and the offset of the pixels,
    // right after the two headers: 14 + 40 = 54 bytes.
    BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    // A positive height marks bottom-up rows; one plane, Bits per pixel and the Compression given.
    BITMAPINFOHEADER info{sizeof info, Width, Height, 1, Bits, Compression, 0, 2834, 2834, 0, 0};
    // The whole file: 54 header bytes plus the pixels, for example 54 + 1260 * 318 for a 420 x 318
    // picture.
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    return std::string(reinterpret_cast<char*>(&file), sizeof file) +
           std::string(reinterpret_cast<char*>(&info), sizeof info) + pixels;
}

// An icon file with one 32-bit image of each size, each in its own colour.
std::string Icon(const std::vector<std::pair<int, DWORD>>& Images) {
    std::string head, data;
    // Reserved zero, type 1 for an icon, and the number of images.
    WORD dir[3] = {0, 1, static_cast<WORD>(Images.size())};
    head.append(reinterpret_cast<char*>(dir), sizeof dir);
    // The first image starts after the directory: with two images, 6 + 32 = 38.
    size_t offset = 6 + 16 * Images.size();
    for (auto [size, colour] : Images) {
        // An icon image's header counts the colour rows and the mask rows together, hence twice
        // the height.
        BITMAPINFOHEADER info{sizeof info, size, size * 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::string image(reinterpret_cast<char*>(&info), sizeof info);
        for (int i = 0; i < size * size; ++i) {
            // An alpha of 0xFF makes every pixel opaque.
            DWORD argb = 0xFF000000 | colour;
            image.append(reinterpret_cast<char*>(&argb), 4);
        }
        // The one-bit mask, rows padded to four bytes: 4 bytes a row for sizes up to 32, so 64
        // bytes at 16; all zero, which hides nothing.
        image.append(static_cast<size_t>((size + 31) / 32 * 4) * size, '\0'); // mask
        // Width and height, no palette, a reserved byte, one plane and 32 bits per pixel; the
        // length and the offset follow.
        BYTE e[16] = {static_cast<BYTE>(size), static_cast<BYTE>(size), 0, 0, 1, 0, 32, 0};
        DWORD length = static_cast<DWORD>(image.size()),
              at = static_cast<DWORD>(offset + data.size());
        // Bytes 8 and 12 of the entry: the image's length, then its offset from the start of the
        // file.
        memcpy(e + 8, &length, 4);
        memcpy(e + 12, &at, 4);
        head.append(reinterpret_cast<char*>(e), 16);
        data += image;
    }
    return head + data;
}

// The pixels of a PNG file, through the platform's imaging component.
TPixels ReadPng(const std::string& Path) {
    // COM must be ready on this thread before the imaging factory can be created.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    TPixels picture;
    {
        // The wrappers release their interfaces at the end of this block, before CoUninitialize
        // below.
        TComRef<IWICImagingFactory> factory;
        TComRef<IWICBitmapDecoder> decoder;
        TComRef<IWICBitmapFrameDecode> frame;
        // Widened byte by byte, so Path must be plain ASCII.
        std::wstring wide(Path.begin(), Path.end());
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, factory.put_void())) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand,
                                                         decoder.put())) &&
            SUCCEEDED(decoder->GetFrame(0, frame.put()))) {
            UINT w = 0, h = 0;
            frame->GetSize(&w, &h);
            // Three bytes a pixel and a stride of w * 3 with no padding, so the frame is expected
            // to hold 24-bit pixels.
            std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
            if (SUCCEEDED(
                    frame->CopyPixels(nullptr, w * 3, static_cast<UINT>(rgb.size()), rgb.data()))) {
                // The size is set only when every step worked; otherwise the picture stays empty,
                // its Width zero, which the callers' size checks then reject.
                picture.Width = w;
                picture.Height = h;
                // Each three bytes become one DWORD, the first of them in the lowest bits.
                for (size_t i = 0; i < rgb.size(); i += 3)
                    picture.Pixels.push_back(rgb[i] | rgb[i + 1] << 8 | rgb[i + 2] << 16);
            }
        }
    } // released before the run-time goes
    CoUninitialize();
    return picture;
}

// The largest difference in any one channel, the top byte ignored: 0x808080 against 0x7A8090 gives
// 16 in the lowest byte, 0 in the middle one and 6 in the top one, so 16.
int ChannelDifference(DWORD A, DWORD B) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((A >> shift) & 0xFF) -
                                 static_cast<int>((B >> shift) & 0xFF)));
    return d;
}

// The program's checksum field and the checksum the system computes of it.
std::pair<DWORD, DWORD> Checksums(const std::string& Path) {
    DWORD header = 0, computed = 0;
    EXPECT_EQ(MapFileAndCheckSumA(Path.c_str(), &header, &computed), CHECKSUM_SUCCESS) << Path;
    return {header, computed};
}

// The background picture a launcher file carries, as its bitmap resource
// stores it: the header, then the rows.
struct TStoredPicture {
    BITMAPINFOHEADER Header{};
    std::string Rows;
    // 0x00RRGGBB of a 24-bit picture's pixel, Y from the top.
    DWORD At(int X, int Y) const {
        // The same DWORD padding as in Bitmap: 420 pixels give 1260 bytes.
        const int stride = (Header.biWidth * 3 + 3) & ~3;
        // A positive height means bottom-up rows: with 318 rows, Y = 8 is stored row 309; a
        // negative height is taken top-down as it is.
        const int row = Header.biHeight > 0 ? Header.biHeight - 1 - Y : Y;
        const auto* p = reinterpret_cast<const BYTE*>(Rows.data()) + row * stride + 3 * X;
        // Blue, green, red bytes become 0x00RRGGBB.
        return p[0] | p[1] << 8 | p[2] << 16;
    }
};

// A resource of a launcher file as it is stored.
std::string Resource(const std::string& Launcher, LPCSTR Type, LPCSTR Name) {
    // The module is freed on return, so the bytes are copied into the string while it is still
    // loaded.
    TUniqueModule module(LoadLibraryExA(Launcher.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    HRSRC res = module ? FindResourceA(module.get(), Name, Type) : nullptr;
    HGLOBAL data = res ? LoadResource(module.get(), res) : nullptr;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    return bytes ? std::string(bytes, SizeofResource(module.get(), res)) : std::string();
}

// Throws instead of returning an empty picture, so a missing picture, such as the large one after
// a rebranding, can be expected with EXPECT_THROW.
TStoredPicture StoredPicture(const std::string& Launcher, const char* Name = "BACKGROUND") {
    TStoredPicture picture;
    TUniqueModule module(LoadLibraryExA(Launcher.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    HRSRC res = module ? FindResourceA(module.get(), Name, RT_BITMAP) : nullptr;
    HGLOBAL data = res ? LoadResource(module.get(), res) : nullptr;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    // A resource too short to hold the header counts as no picture.
    if (!bytes || SizeofResource(module.get(), res) < sizeof picture.Header)
        throw std::runtime_error(Launcher + " carries no background picture");
    std::memcpy(&picture.Header, bytes, sizeof picture.Header);
    // Everything after the 40-byte header; there is no file header in a bitmap resource.
    picture.Rows.assign(bytes + sizeof picture.Header,
                        SizeofResource(module.get(), res) - sizeof picture.Header);
    return picture;
}

// The client area of the launcher's window on the screen, once it is painted
// (not one colour) and has stopped changing.
std::vector<DWORD> ScreenOf(const TLauncherProcess& Launcher, RECT& Client) {
    // Looks for the launcher's window for up to 20 seconds, until it appears.
    HWND wnd = WaitUntil([&] { return Launcher.FindWindowOf("TfrmAutoRun", true); }, 20000);
    if (!wnd || !Launcher.WaitForIdle())
        throw std::runtime_error("the launcher shows no window");
    // Client is filled with the client area's rectangle on the screen; its pixels come back row by
    // row.
    return StillClientPicture(wnd, &Client);
}

TEST(KitText, TellsTheEncodingAndTheFirstLineItSpoils) {
    // Line is the first line the encoding affects, 0 when it affects none.
    const struct {
        std::string Bytes;
        TTextEncoding Encoding;
        int Line;
    } cases[] = {
        {"[WELCOME]\r\nWELCOME1=Vielen Dank\r\n", TTextEncoding::Ansi, 0},
        {"[A]\r\nX=Gew\xE4hlt \xA9 2026\r\nY=\xC3\r\n", TTextEncoding::Ansi, 0},
        {"[A]\r\nX=1\r\nY=Gew\xC3\xA4hlt\r\n", TTextEncoding::Utf8, 3},
        {"\xEF\xBB\xBF[A]\r\nX=1\r\n", TTextEncoding::Utf8Bom, 1},
        {std::string("\xFF\xFE[\0A\0]\0", 8), TTextEncoding::Utf16, 1},
        {std::string("\xFE\xFF\0[\0A\0]", 8), TTextEncoding::Utf16, 1},
        {"[A]\tX\r\n\x1A", TTextEncoding::Ansi, 0},
        {std::string("[A]\r\nX=1\r\n\0\0", 12), TTextEncoding::Binary, 3},
    };
    for (const auto& c : cases) {
        TIniText text(c.Bytes);
        EXPECT_EQ(text.Encoding(), c.Encoding) << c.Bytes;
        EXPECT_EQ(text.FirstAffectedLine(), c.Line) << c.Bytes;
    }
    TIniText utf16(std::string("\xFF\xFE[\0A\0]\0\r\0\n\0X\0=\0\x31\0", 18));
    EXPECT_EQ(utf16.LineOf("a", "x"), 2);
}

TEST(KitText, FindsTheCharactersAFilesCodePageLacksLineByLine) {
    // Expected pairs a line number with the codes found on it; AreBytes tells raw bytes of an
    // 8-bit file from code points of a Unicode file.
    const struct {
        std::string Bytes;
        unsigned CodePage;
        std::vector<std::pair<int, std::vector<unsigned>>> Expected; // line, codes
        bool AreBytes;
    } cases[] = {
        // 8-bit files: bytes that are no letter of the code page.
        {"[A]\r\nX=\xD1\xEF\x98\r\nY=\xC0\r\nZ=\x98\x98\r\n",
         1251,
         {{2, {0x98}}, {4, {0x98, 0x98}}},
         true},
        {"X=caf\xE9 \x81\x8D\x8F\x90\x9D\x80\r\n",
         1252,
         {{1, {0x81, 0x8D, 0x8F, 0x90, 0x9D}}},
         true},
        {"X=\xE1\xE2\xAA\x9F\x80\r\n", 1253, {{1, {0xAA, 0x9F}}}, true},
        // Shift-JIS: a double-byte letter, a lead byte without its second.
        {"X=\x83\x41\r\nY=\x83", 932, {{2, {0x83}}}, true},
        {"[A]\r\nX=plain\r\n", 1251, {}, true},
        // Unicode files: letters the code page has no byte for.
        {"X=\xD0\x92\xC3\xBC\r\nY=\xF0\x9F\x98\x80\r\n",
         1251,
         {{1, {0xFC}}, {2, {0x1F600}}},
         false},
        {"\xEF\xBB\xBFX=\xC3\xBC\r\n", 1252, {}, false},
        {std::string("\xFF\xFE"
                     "X\0=\0\x12\x04\r\0\n\0\x1B\x04",
                     14),
         1251,
         {},
         false},
        {std::string("\xFE\xFF\0X\0=\x04\x12\0\r\0\n\0\xFC", 14), 1251, {{2, {0xFC}}}, false},
        // Halves of a pair alone: no letter of any code page.
        {std::string("\xFF\xFE"
                     "\xFC\0\0\xDC\x3D\xD8",
                     8),
         1251,
         {{1, {0xFC, 0xDC00, 0xD83D}}},
         false},
    };
    // TIniText decides the encoding first; ForeignCharacters then reads the bytes in it against
    // CodePage, line by line, leaving out lines with nothing foreign.
    for (const auto& c : cases) {
        const TIniText text(c.Bytes);
        const auto found = ForeignCharacters(c.Bytes, text.Encoding(), c.CodePage);
        std::vector<std::pair<int, std::vector<unsigned>>> lines;
        for (const TForeignCharacters& f : found) {
            lines.emplace_back(f.Line, f.Codes);
            // Every finding of a file must be of the same kind, bytes or code points, as the file.
            EXPECT_EQ(f.Bytes, c.AreBytes) << c.Bytes;
        }
        EXPECT_EQ(lines, c.Expected) << c.Bytes;
    }
}

// A file saved in an encoding its language's files are often mistaken for is
// told by the words each encoding makes of it; a file saved right, with the
// signs and capitals that belong in its words, is told nothing.
TEST(KitText, TellsTheEncodingAFileWasSavedInByMistake) {
    // CodePage is the file's code page, Saved the encoding the text was really written in; a case
    // where the two are equal expects no guess.
    const struct {
        const char* Text;
        UINT CodePage, Saved;
        const char* Wrong; // the first word read wrong in the file's code page, when readable
        const char* Right; // ... and in the encoding it was saved in
    } cases[] = {
        {"Instalacja się zakończyła. Są tu źródła.", 1250, 28592, "S±", "Są"},
        {"Άδεια χρήσης", 1253, 28597, "¶δεια", "Άδεια"},
        {"Установка программы", 1251, 20866, "хУФБОПЧЛБ", "Установка"},
        {"Установка программы", 1251, 866, nullptr, "Установка"},
        {"请安装软件", 950, 936, nullptr, "请安装软件"},
        {"歡迎使用本產品", 936, 950, nullptr, "歡迎使用本產品"},
        // Sentences end in a full stop that stands right beside the letters.
        {"需要管理员权限。", 950, 936, nullptr, "需要管理员权限。"},
        {"需要系統管理員權限。", 936, 950, nullptr, "需要系統管理員權限。"},
        {"欢迎使用·软件", 950, 936, nullptr, "欢迎使用·软件"},
        {"「インストール」を押してください。", 932, 20932, nullptr,
         "「インストール」を押してください。"},
        // The last byte of the line makes a character with the line end in
        // the file's code page.
        {"日本語", 932, 20932, nullptr, "日本語"},
        {"「インストール」を押してください。", 932, 932, "", ""},
        {"„Zakończ” © Corvane® Łódź", 1250, 1250, "", ""},
        {"«Установка» ВНИМАНИЕ Windows-версия", 1251, 1251, "", ""},
        {"Άδεια «χρήσης» ΆΔΕΙΑ", 1253, 1253, "", ""},
        {"請安裝軟體，謝謝", 950, 950, "", ""},
        {"请安装软件，谢谢 Corvane软件", 936, 936, "", ""},
        {"インストールして下さい", 932, 932, "", ""},
        {"Yazılım A.Ş. İstanbul", 1254, 1254, "", ""},
    };
    for (const auto& c : cases) {
        const std::string bytes = "[WELCOME]\r\nWELCOME1=" + ToAnsi(Wide(c.Text), c.Saved) + "\r\n";
        const auto guess = GuessEncoding(bytes, c.CodePage);
        // A guess is expected exactly when Right is not empty, and then it must name Saved.
        EXPECT_EQ(guess ? guess->CodePage : 0, *c.Right ? c.Saved : 0) << c.Text;
        if (!guess)
            continue;
        EXPECT_EQ(guess->Line, 2) << c.Text;
        // Without a Wrong, Own is compared with itself, so it is not checked.
        EXPECT_EQ(guess->Own, c.Wrong ? c.Wrong : guess->Own) << c.Text;
        // Own and Right differ, so each guess shows two readings that are not the same.
        EXPECT_NE(guess->Own, guess->Right) << c.Text;
        EXPECT_EQ(guess->Right, c.Right) << c.Text;
    }
}

TEST(KitMedium, KnowsTheNamesTheLauncherPicksAndTheirCodePages) {
    TempFolder t;
    const struct {
        // Code is the code the medium gives the file; Read tells whether the launcher picks it;
        // CodePage is 0 for each name not read, and for hi; Suggested is "" when there is no name
        // to suggest.
        const char* Name; // Autorun_<Name>.ini
        const char* Code;
        bool Read;
        unsigned CodePage;
        const char* Suggested; // for a name never picked
    } cases[] = {
        {"en", "en", true, 1252, ""},           {"ru", "ru", true, 1251, ""},
        {"PT-br", "pt-BR", true, 1252, ""},     {"es-419", "es-419", true, 1252, ""},
        {"el-GR", "el-GR", true, 1253, ""},     {"hi", "hi", true, 0, ""},
        {"pt_BR", "pt_BR", false, 0, "pt-BR"},  {"english", "english", false, 0, "en"},
        {"Deutsch", "Deutsch", false, 0, "de"}, {"zh-Hant", "zh-Hant", false, 0, ""},
        {"en-XX", "en-XX", false, 0, ""},       {"xx", "xx", false, 0, ""},
        {"jp", "jp", false, 0, "ja"},           {"CZ", "CZ", false, 0, "cs"},
        {"en_UK", "en_UK", false, 0, "en-GB"},  {"x", "x", false, 0, ""},
        {"engl", "engl", false, 0, ""},         {"en-1", "en-1", false, 0, ""},
    };
    // One file for each case, each holding only a [WELCOME] heading.
    for (const auto& c : cases)
        t.Write(std::string("Autorun\\Autorun_") + c.Name + ".ini", "[WELCOME]\r\n");
    TMediumFolder medium(t.Path());
    // Every file is listed, read by the launcher or not: 18 here.
    ASSERT_EQ(medium.LanguageFiles().size(), std::size(cases));
    EXPECT_EQ(medium.LanguageFiles()[0].Code, "en") << "English first";
    for (const auto& c : cases) {
        // "PT-br" is found as "pt-BR", and "pt-br" below finds it too, so the code is matched
        // without regard to case.
        const auto* f = medium.LanguageFile(c.Code);
        ASSERT_NE(f, nullptr) << c.Name;
        EXPECT_EQ(f->Relative, std::string("Autorun\\Autorun_") + c.Name + ".ini");
        EXPECT_EQ(f->Read, c.Read) << c.Name;
        EXPECT_EQ(f->CodePage, c.CodePage) << c.Name;
        if (!c.Read) {
            // Only names the launcher never picks are given a suggestion, for example "jp" gives
            // "ja", while "xx" gives none.
            EXPECT_EQ(SuggestedLanguageCode(c.Code), c.Suggested) << c.Name;
        }
    }
    // The path is built from the code as the launcher writes it, pt-BR, not from the file's own
    // "PT-br".
    EXPECT_EQ(medium.LauncherPath(*medium.LanguageFile("pt-br")),
              medium.Path("Autorun\\Autorun_pt-BR.ini"));
}

TEST(KitVersion, TakesFourNumbersBelow65536Only) {
    const struct {
        const char* Text;
        DWORD MS, LS; // 0, 0: refused
    } cases[] = {{"2.10.0.7", 0x0002000A, 0x00000007},
                 {"65535.0.0.65535", 0xFFFF0000, 0x0000FFFF},
                 {"01.2.3.4", 0x00010002, 0x00030004},
                 {"1.2.3", 0, 0},
                 {"1.2.3.4.5", 0, 0},
                 {"1.2.3.65536", 0, 0},
                 {"1..3.4", 0, 0},
                 {"1.2.3.4 ", 0, 0},
                 {"-1.2.3.4", 0, 0},
                 {"", 0, 0}};
    for (const auto& c : cases) {
        // A refused text throws Exception and leaves {0, 0}; leading zeros as in "01" are taken,
        // while a blank, a sign or an empty part is refused.
        std::pair<DWORD, DWORD> parsed{0, 0};
        try {
            parsed = ParseVersion(c.Text);
        } catch (const Exception&) {
        }
        EXPECT_EQ(parsed, std::make_pair(c.MS, c.LS)) << c.Text;
    }
}

TEST(KitCheck, ReportsEachFaultOfTheBrokenMediumOnItsLine) {
    const std::string medium = WindowsPath(BROKEN_MEDIUM);
    // Started in the medium's parent folder with its bare name, so the output does not depend on
    // where the medium lies; status 2 here, where a check with warnings alone gives 1.
    TRun run = RunKit("check BrokenMedium", ParentOf(medium));
    EXPECT_EQ(run.Out, ReadWholeFile(WindowsPath(BROKEN_GOLDEN)));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 2u);
}

TEST(KitCheck, FindsNothingOnTheDemoMedium) {
    // A clean medium: nothing on either stream and status 0.
    TRun run = RunKit("check " + WindowsPath(DEMO_MEDIUM), TestProgramFolder());
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 0u);
}

// A medium with the real launcher, the demo's targets and autorun.inf, and
// the English file given, in T's folder "medium"; checked in process. Answers
// the findings, each "line: error: text".
std::vector<std::string> MediumFindings(const TempFolder& T, const std::string& English) {
    const std::string demo = WindowsPath(DEMO_MEDIUM) + "\\";
    // The demo's launcher, autorun.inf and setup program are copied, so only the English file
    // differs from case to case.
    for (const char* file : {"AutoRun.exe", "autorun.inf", "Setup\\Setup.exe"})
        T.Write(std::string("medium\\") + file, ReadWholeFile(demo + file));
    T.Write("medium\\Autorun\\Autorun_en.ini", English);
    std::vector<std::string> findings;
    // Each finding becomes "line: error: text" or "line: warning: text".
    for (const TFinding& f : CheckMedium(TMediumFolder(T.Path() + "medium")))
        findings.push_back(std::to_string(f.Line) + (f.Error ? ": error: " : ": warning: ") +
                           f.Text);
    return findings;
}

// The same with an English file of the buttons' sections, Exit's given.
std::vector<std::string> Findings(const TempFolder& T, const std::string& Exit,
                                  const std::string& InstallPath) {
    // Lines of the file: [btnInstall] 1, its PATH 3, [btnViewSystemRequirements] 4,
    // [btnViewDocumentation] 7, [btnExit] 10, its CAPTION 11, so Exit's first line is 12.
    return MediumFindings(
        T, "[btnInstall]\r\nCAPTION=Install\r\nPATH=" + InstallPath +
               "\r\n[btnViewSystemRequirements]\r\nCAPTION=Requirements\r\nPATH=Setup\\Setup."
               "exe\r\n"
               "[btnViewDocumentation]\r\nCAPTION=Documentation\r\nPATH=http://example.com/\r\n"
               "[btnExit]\r\nCAPTION=Exit\r\n" +
               Exit);
}

// The check in process, as the kit runs it: the launcher's classes and an
// application object.
class KitCheckInProcess : public testing::Test {
protected:
    // Once for the whole suite: the launcher's classes are registered before any layout is read,
    // and one application object serves every test.
    static void SetUpTestSuite() {
        TfrmAutoRun::RegisterLayoutClasses();
        App = new TApplication;
    }
    static void TearDownTestSuite() {
        // Deleted after the last test of the suite.
        delete App;
        App = nullptr;
    }
    static inline TApplication* App = nullptr;
};

TEST_F(KitCheckInProcess, AnExitButtonThatDoesNotCloseTheWindowIsReportedOnItsLine) {
    const char* const open = ": its button does not close the window; ";
    const struct {
        std::string Exit;
        std::vector<std::string> Findings;
    } cases[] = {
        {"CLOSE=1\r\n", {}},
        {"CLOSE=2\r\n", {}},
        {"", {"10: error: [btnExit] has no CLOSE=1" + std::string(open) + "add CLOSE=1"}},
        {"CLOSE=0\r\n", {"12: error: CLOSE=0 in [btnExit]" + std::string(open) + "write CLOSE=1"}},
        {"CLOSE=\r\n", {"12: error: CLOSE= in [btnExit]" + std::string(open) + "write CLOSE=1"}},
        // Its own finding says what the launcher reads.
        {"CLOSE=true\r\n",
         {"12: error: CLOSE=true is not a whole number: the launcher reads it as 0, so the "
          "launcher stays open after the click; write CLOSE=1 (or CLOSE=0)"}},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no file of an earlier case remains.
        TempFolder t;
        EXPECT_EQ(Findings(t, c.Exit, "Setup\\Setup.exe"), c.Findings) << c.Exit;
    }
}

// While the kit's window of a launcher file lives, its handlers' failures are
// the window's to report and the resources are the file's; then the host's
// own settings hold again.
TEST_F(KitCheckInProcess, TheWindowTakesFailuresAndResourcesForItsLifeOnly) {
    std::vector<std::string> failures;
    // The recorder and the host's resources are set before the window's scopes, so they come back
    // when the window's scopes end.
    const TExceptionHandlerScope recording(FailureRecorder(failures));
    const HINSTANCE host = GetModuleHandleA("kernel32.dll");
    const TResourceInstanceScope resources(host);
    {
        // For its life the launcher's file gives the resources, not kernel32.
        const TLauncherResources launcher(WindowsPath(DEMO_MEDIUM) + "\\AutoRun.exe");
        EXPECT_NE(ResourceInstance(), host);
        TMediumWindow window(launcher, "");
        // While the window lives, the failure is held for it, and its next Paint throws it with
        // the window's words in front.
        HandleException(std::make_exception_ptr(Exception("a handler failed")));
        try {
            window.Paint();
            ADD_FAILURE() << "the failure is not reported";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "the launcher's window reports: a handler failed");
        }
    }
    // The window and the launcher's resources are gone, so this failure reaches the recorder, the
    // only one there.
    HandleException(std::make_exception_ptr(Exception("after the window")));
    EXPECT_EQ(failures, std::vector<std::string>{"after the window"});
    EXPECT_EQ(ResourceInstance(), host);
}

// A file below the folder by a path longer than the platform's limit, which
// only the long form of a path reaches.
void WriteFarFile(const std::string& Folder, const std::string& Relative) {
    std::wstring path = L"\\\\?\\" + std::wstring(Folder.begin(), Folder.end());
    // Each folder along Relative is made in turn, shortest first.
    for (size_t start = 0, slash; (slash = Relative.find('\\', start)) != std::string::npos;
         start = slash + 1)
        CreateDirectoryW((path + std::wstring(Relative.begin(), Relative.begin() + slash)).c_str(),
                         nullptr);
    path += std::wstring(Relative.begin(), Relative.end());
    // An empty file, closed by TUniqueFile on return.
    TUniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // An ASSERT here only leaves this function; the test goes on to its check.
    ASSERT_TRUE(file) << Relative.size();
}

// From a drive's root folder, "E:\" and 256 characters make the 259 the
// platform allows; the medium checked lies deeper.
TEST_F(KitCheckInProcess, APathAtThePathLimitIsFoundAndOnePastIsRefused) {
    // Names a disc keeps whole.
    const std::string folders =
        "Setup\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\";
    // "Setup\" and the two 100-letter folders with their backslashes make 208 characters, plus 44
    // and ".exe" make 256; with "E:\" in front that is 259.
    const std::string limit = folders + std::string(44, 'c') + ".exe";
    const std::string past = folders + std::string(45, 'c') + ".exe";
    ASSERT_EQ(limit.size(), 256u);
    const struct {
        std::string Path;
        bool Exists;
        std::vector<std::string> Findings;
    } cases[] = {
        {limit, true, {}},
        {limit, false, {"3: error: PATH=" + limit + ": no such file on the medium"}},
        {past,
         true,
         {"3: error: PATH names a target of 257 characters: with the launcher's folder in front "
          "it passes the platform's limit of 259 even from a drive's root folder"}},
    };
    for (const auto& c : cases) {
        TempFolder t;
        // The far file goes below the medium folder, which MakeFolder makes for it.
        if (c.Exists)
            WriteFarFile(t.MakeFolder("medium") + "\\", c.Path);
        EXPECT_EQ(Findings(t, "CLOSE=1\r\n", c.Path), c.Findings) << c.Path.size() << c.Exists;
    }
}

// A target named beyond ASCII is looked for as the launcher opens it,
// converted from its file's code page; a missing one is named as written.
TEST_F(KitCheckInProcess, APathBeyondAsciiIsLookedUpThroughItsFilesCodePage) {
    const struct {
        const char* Language;
        UINT CodePage;
        std::string Found, Missing; // ソ has a backslash for its second byte in Shift-JIS
    } cases[] = {{"pl", 1250, "Dokumenty\\Żółw.htm", "Dokumenty\\Źródło.htm"},
                 {"ru", 1251, "Документы\\Справка.htm", "Документы\\Нет.htm"},
                 {"ja", 932, "ソフト\\説明書.htm", "ソフト\\無し.htm"}};
    for (const auto& c : cases) {
        TempFolder t;
        // Lays down the medium with an empty English file; these findings are not needed.
        MediumFindings(t, "");
        const std::string medium = t.Path() + "medium\\";
        // The file that exists is made with its UTF-8 name, as WriteUtf8File takes it.
        WriteUtf8File(medium + c.Found, "<p>");
        auto path = [&](const std::string& Name) {
            // The value is stored as bytes of the language's code page, as a publisher's file in
            // that code page holds it.
            return "PATH=" + ToAnsi(Wide(Name), c.CodePage);
        };
        // Lines: [btnInstall] 1, the found PATH 2, [btnViewDocumentation] 3, the missing PATH 4,
        // then [btnExit] and CLOSE=1.
        t.Write("medium\\Autorun\\Autorun_" + std::string(c.Language) + ".ini",
                "[btnInstall]\r\n" + path(c.Found) + "\r\n[btnViewDocumentation]\r\n" +
                    path(c.Missing) + "\r\n[btnExit]\r\nCLOSE=1\r\n");
        std::vector<std::string> findings;
        // Only this language's file and its PATH findings count; the English file may report other
        // things.
        for (const TFinding& f : CheckMedium(TMediumFolder(medium)))
            if (f.File.ends_with(std::string("_") + c.Language + ".ini") &&
                f.Text.find("PATH") != std::string::npos)
                findings.push_back(std::to_string(f.Line) + ": " + f.Text);
        EXPECT_EQ(findings,
                  std::vector<std::string>{"4: PATH=" + c.Missing + ": no such file on the medium"})
            << c.Language;
    }
}

// Each part a language file lacks is reported on that file with what a person
// sees of it; a file with nothing in it is called empty.
TEST_F(KitCheckInProcess, EachMissingPartIsReportedWithWhatAPersonSees) {
    const std::string full =
        "[ADMIN_MSG]\r\nNOADMIN=Rights needed\r\n[WELCOME]\r\nPRODUCT=Corvane\r\n"
        "WELCOME1=Welcome\r\n[COPYRIGHT]\r\nCAPTION=(c) Corvane\r\n[btnInstall]\r\n"
        "CAPTION=Install\r\nPATH=Setup\\Setup.exe\r\nADMIN=1\r\n[btnViewSystemRequirements]\r\n"
        "CAPTION=Requirements\r\nPATH=Setup\\Setup.exe\r\n[btnViewDocumentation]\r\n"
        "CAPTION=Documentation\r\nPATH=http://example.com/\r\n[btnExit]\r\nCAPTION=Exit\r\n"
        "CLOSE=1\r\n";
    // Removes the first occurrence of Part, which must be there: erasing from npos throws
    // std::out_of_range.
    auto without = [&](const std::string& Part) {
        std::string text = full;
        return text.erase(text.find(Part), Part.size());
    };
    const struct {
        std::string English, German;
        std::vector<std::string> Findings; // of Autorun_de.ini, then Autorun_en.ini
    } cases[] = {
        {full,
         "",
         {"de 0: error: empty: the launcher shows German users its layout's texts, and "
          "buttons that read their names (btnViewDocumentation, ...) and do nothing"}},
        {full,
         "; nothing yet\r\n\r\n",
         {"de 0: error: empty: the launcher shows German users its "
          "layout's texts, and buttons that read their names "
          "(btnViewDocumentation, ...) and do nothing"}},
        {full,
         without("[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n"),
         {"de 0: error: no [btnExit] section: the button reads 'btnExit' and cannot close the "
          "window"}},
        {without("[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n"),
         full,
         {"en 0: error: no [btnExit] section: the button reads 'btnExit' and cannot close the "
          "window"}},
        {full,
         without("[btnInstall]\r\nCAPTION=Install\r\nPATH=Setup\\Setup.exe\r\nADMIN=1\r\n"),
         {"de 0: error: no [btnInstall] section: the button reads 'btnInstall' and starts "
          "nothing"}},
        {full,
         without("CAPTION=Exit\r\n"),
         {"de 18: error: [btnExit] has no CAPTION: the button reads 'btnExit'"}},
        {full,
         without("PATH=Setup\\Setup.exe\r\nADMIN=1\r\n"),
         {"de 8: warning: no PATH in [btnInstall], which Autorun_en.ini has: the button starts "
          "nothing",
          "de 8: warning: no ADMIN in [btnInstall], which Autorun_en.ini has: no administrator "
          "check is made before it starts"}},
        {full,
         without("[ADMIN_MSG]\r\nNOADMIN=Rights needed\r\n"),
         {"de 0: warning: no [ADMIN_MSG] section, which Autorun_en.ini has: a user without "
          "administrator rights is refused in the launcher's own English text"}},
        {full,
         without("PRODUCT=Corvane\r\n"),
         {"de 3: warning: no PRODUCT in [WELCOME], which Autorun_en.ini has: the window's title, "
          "which the task bar and screen readers show, is empty"}},
        {full,
         without("[WELCOME]\r\nPRODUCT=Corvane\r\nWELCOME1=Welcome\r\n"),
         {"de 0: warning: no [WELCOME] section, which Autorun_en.ini has: the window's title, "
          "which the task bar and screen readers show, is empty; the window shows the layout's "
          "text, 'Thank you for choosing Corvane'"}},
    };
    for (const auto& c : cases) {
        TempFolder t;
        // The German file is written first; MediumFindings then adds the English file and the rest
        // of the medium.
        t.Write("medium\\Autorun\\Autorun_de.ini", c.German);
        MediumFindings(t, c.English);
        std::vector<std::string> findings;
        // The two letters before ".ini" name the language: "Autorun_de.ini" gives "de".
        for (const TFinding& f : CheckMedium(TMediumFolder(t.Path() + "medium")))
            if (f.File.ends_with(".ini"))
                findings.push_back(f.File.substr(f.File.size() - 6, 2) + " " +
                                   std::to_string(f.Line) +
                                   (f.Error ? ": error: " : ": warning: ") + f.Text);
        EXPECT_EQ(findings, c.Findings) << c.German;
    }
}

// A single & that marks no letter is reported, and && (one ampersand shown) is
// not; a text that runs under a button is reported with where it is hidden.
TEST_F(KitCheckInProcess, LoneAmpersandsAndTextsUnderButtonsAreReported) {
    const std::string lone = "14: warning: WELCOME1 has an & before a blank or at its end: a "
                             "single & marks the next character as the access key and is not "
                             "shown; write && for an ampersand";
    const struct {
        std::string Lines;
        std::vector<std::string> Findings;
    } cases[] = {
        {"[WELCOME]\r\nWELCOME1=Terms && Conditions\r\n", {}},
        {"[WELCOME]\r\nWELCOME1=Fish&&Chips &&\r\n", {}},
        {"[WELCOME]\r\nWELCOME1=Terms & Conditions\r\n", {lone}},
        {"[WELCOME]\r\nWELCOME1=Save &\r\n", {lone}},
        {"[WELCOME]\r\nWELCOME1=Fish &&& Chips\r\n", {lone}},
        {"[COPYRIGHT]\r\nCAPTION=(c) 2026 Corvane Software. All rights reserved.\r\n", {}},
        {"[COPYRIGHT]\r\nCAPTION=(c) 2026 Corvane Software Corporation and its suppliers. All "
         "rights reserved.\r\n",
         {"14: warning: CAPTION of [COPYRIGHT] is 391 pixels wide from x = 14 and runs under "
          "btnExit, which hides it from x = 330"}},
    };
    for (const auto& c : cases) {
        TempFolder t;
        EXPECT_EQ(Findings(t, "CLOSE=1\r\n" + c.Lines, "Setup\\Setup.exe"), c.Findings) << c.Lines;
    }
}

// A name longer than a disc keeps for Windows is reported wherever it lies,
// its characters counted as Windows counts them.
TEST_F(KitCheckInProcess, ANameTooLongForADiscIsReported) {
    TempFolder t;
    MediumFindings(t, "");
    std::string kept, cut;
    // Each of these letters is one UTF-16 unit though two UTF-8 bytes, so the name counts 103, not
    // 206.
    for (int i = 0; i < 103; ++i)
        kept += "Я";
    cut = kept + "Я";
    // A file name of 103 is kept; a folder name of 104 is reported as the folder, not as the file
    // inside it.
    WriteUtf8File(t.Path() + "medium\\Docs\\" + kept, "");
    WriteUtf8File(t.Path() + "medium\\" + cut + "\\a.txt", "");
    std::vector<std::string> found;
    // Only the findings about names too long for a disc.
    for (const TFinding& f : CheckMedium(TMediumFolder(t.Path() + "medium")))
        if (f.Text.find("a disc keeps") != std::string::npos)
            found.push_back(f.File + ": " + f.Text);
    EXPECT_EQ(found, std::vector<std::string>{t.Path() + "medium\\" + cut +
                                              ": its name has 104 characters: a disc keeps 103 of "
                                              "a name for Windows and would cut the rest, so the "
                                              "kit's iso command refuses it; shorten it"});
}

// Names the launcher never reads, each with the one it would.
TEST_F(KitCheckInProcess, UnknownNamesAreReportedWithTheNearestTheLauncherReads) {
    TempFolder t;
    EXPECT_EQ(Findings(t,
                       "CLOSE=1\r\n[WELCOM]\r\nPRODUCT=x\r\n[PackageForTheWeb]\r\n"
                       "PATH1=Setup\\Setup.exe\r\nPATH=a\r\nPATH01=b\r\nPATH99999=c\r\n",
                       "Setup\\Setup.exe"),
              (std::vector<std::string>{
                  "13: warning: unknown section [WELCOM]: the launcher never reads it; did you "
                  "mean [WELCOME]?",
                  "17: warning: unknown key PATH in [PackageForTheWeb]: the launcher never reads "
                  "it; did you mean PATH1?",
                  "18: warning: unknown key PATH01 in [PackageForTheWeb]: the launcher never reads "
                  "it; did you mean PATH1?",
                  "19: error: PATH99999 is never read: the launcher stops at the first missing or "
                  "empty number, PATH2"}));
}

// The stock layout with one edit: the first From replaced by To.
std::string Edited(std::string Layout, const std::string& From, const std::string& To) {
    // Throws when From is missing, so a stock layout that has changed fails the case loudly.
    const size_t at = Layout.find(From);
    if (at == std::string::npos)
        throw std::runtime_error("the stock layout has no " + From);
    return Layout.replace(at, From.size(), To);
}

int LineOf(const std::string& Text, const std::string& Part) {
    const size_t at = Text.find(Part);
    return at == std::string::npos
               ? 0
               : 1 + static_cast<int>(std::count(Text.begin(), Text.begin() + at, '\n'));
}

// Each edit a publisher may get wrong, judged by the launcher's own reader
// and classes, with the line it is reported on: where At stands in the edited
// layout (To when At is empty, line 1 when both are).
TEST_F(KitCheckInProcess, LayoutsTheLauncherCannotWorkWithAreRefusedOnTheirLine) {
    // The stock layout is the one the launcher carries, read through its resources.
    const std::string launcher = WindowsPath(AUTORUN_EXE);
    const TLauncherResources resources(launcher);
    const std::string stock = LauncherLayout(launcher);
    // The last two lines of btnExit's object, removed in one case to drop its OnClick.
    const std::string exitEnd = "      DoubleBuffered = False\n      OnClick = btnClick\n";
    const struct {
        // At, when given, marks the line of the finding; "-" means the file as a whole, with no
        // line.
        std::string From, To, At;
        std::string Finding; // the start of "error: text" or "warning: text"
    } cases[] = {
        {"Left = 330\n", "Left = 330x\n", "", "error: bad number"},
        {"btnExit: TElPopupButton", "btnExit: TElPopupButon", "",
         "error: unknown class TElPopupButon"},
        {"ThinFrame = True", "ThinFram = True", "", "error: unknown property ThinFram of btnExit"},
        {"Cursor = crHandPoint", "Cursor = crHand", "", "error: Invalid property value crHand"},
        {"Picture.Resource = 'BACKGROUND'", "Picture.Resource = 'LOGO'", "",
         "error: Picture resource LOGO not found"},
        {stock.substr(stock.find("    object lblCopyright"),
                      stock.find("    object btnViewDocumentation") -
                          stock.find("    object lblCopyright")),
         "", "", "error: the window's TLabel lblCopyright is missing"},
        {stock.substr(stock.find("    object btnExit"),
                      stock.find("    object btnInstall") - stock.find("    object btnExit")),
         "", "", "error: the window's TElPopupButton btnExit is missing"},
        {"object btnExit:", "object btnQuit:", "", "error: the launcher has no component btnQuit"},
        {"object lblWelcome1:", "object lblCopyright:",
         "    object lblCopyright: TLabel\n      Left = 14\n      Top = 288",
         "error: lblCopyright again (first on line 31)"},
        {"btnExit: TElPopupButton", "btnExit: TVESKHyperGraphicButton", "",
         "error: btnExit is a TElPopupButton to the launcher"},
        {"OnClick = btnInstallClick", "OnClick = btnClick",
         "OnClick = btnClick\n    end\n  end\nend",
         "error: OnClick = btnClick of btnInstall: the launcher's handler for it is "
         "btnInstallClick"},
        {exitEnd, "      DoubleBuffered = False\n", "    object btnExit",
         "error: btnExit has no OnClick: the launcher's code needs OnClick = btnClick"},
        {"OnClick = btnClick\n", "OnClick = btnClick\n      OnDblClick = btnClick\n", "OnDblClick",
         "error: OnDblClick = btnClick of btnViewDocumentation: the launcher binds no handler "
         "there"},
        // Found wanting once the whole layout is read: on the file as a whole.
        {"ActiveControl = btnInstall", "ActiveControl = lblWelcome1", "-",
         "error: Active control lblWelcome1 not found"},
        {"OnCreate = FormCreate", "OnCreate = FormDestroy", "",
         "error: OnCreate = FormDestroy of the window: the launcher's handler for it is "
         "FormCreate"},
        {"Left = 330", "Left = 930", "    object btnExit",
         "error: btnExit lies wholly outside the window"},
        {"    object lblWelcome1", "    object imgLogo: TImage\n    end\n    object lblWelcome1",
         "", "error: the launcher has no component imgLogo"},
        {"    object lblWelcome1",
         "    object lblNote: TLabel\n      OnClick = btnClick\n    end\n    object lblWelcome1",
         "      OnClick = btnClick\n    end\n    object lblWelcome1",
         "error: OnClick = btnClick of lblNote: the launcher binds no handler there"},
        {"Font.Name = 'Tahoma'", "Font.Name = 'Frobozz'", "",
         "warning: the font 'Frobozz' is not on this system"},
        // Letters beyond ASCII as they are, which the launcher shows byte by byte.
        {"'Exit'", "'Zakończ'", "",
         "error: 'ń' written as it is: the launcher shows a layout's texts byte by byte in the "
         "system's code page, where its UTF-8 reads 'Å„' (Windows-1252); write it by its code in "
         "the "
         "code page of the systems it is meant for (#241 in Windows-1250)"},
        {"'Exit'", "'終了'", "", "error: '終' written as it is"},
        {"'Exit'",
         "'Zako\xF1"
         "cz'",
         "",
         "warning: byte 0xF1 is no UTF-8, as the kit reads a layout: the launcher shows it as the "
         "system's code page has it ('ñ' on a Western system); if that is meant, write it as #241"},
        // What a publisher may do: added labels and panels, hidden controls anywhere.
        {"    object lblWelcome1",
         "    object pnlPlate: TPanel\n      Left = 170\n      Top = 196\n      Width = 205\n      "
         "Height = 43\n"
         "      Caption = ''\n      Color = $00A86A0E\n    end\n    object lblTagline: TLabel\n"
         "      Caption = 'Maps & more'\n    end\n    object lblWelcome1",
         "", ""},
        {"Left = 330\n", "Left = 930\n      Visible = False\n", "", ""},
    };
    for (const auto& c : cases) {
        // JudgeLayout names "my.layout" in every finding, so the prefix checked below is known.
        const std::string layout = Edited(stock, c.From, c.To);
        const TLayoutJudgement judgement = JudgeLayout("my.layout", layout);
        std::vector<std::string> findings;
        for (const TFinding& f : judgement.Findings)
            findings.push_back(FormatFinding(f));
        // An edit a publisher may make: no findings, nothing refused, the window still 420 wide.
        if (c.Finding.empty()) {
            EXPECT_EQ(findings, std::vector<std::string>{}) << c.To;
            EXPECT_FALSE(judgement.Refused());
            EXPECT_EQ(judgement.WindowSize.cx, 420);
            continue;
        }
        // The line of At, else of To, else the first "object"; "-" gives 0.
        const int line = c.At == "-" ? 0
                                     : LineOf(layout, !c.At.empty()   ? c.At
                                                      : !c.To.empty() ? c.To
                                                                      : "object");
        // Each edit yields exactly one finding.
        ASSERT_EQ(findings.size(), 1u) << c.To;
        // A finding on the file as a whole has no ":line" after the name.
        const std::string where = line ? ":" + std::to_string(line) : "";
        // rfind from position 0 is a test that findings[0] starts with the expected text.
        EXPECT_EQ(findings[0].rfind("my.layout" + where + ": " + c.Finding, 0), 0u) << findings[0];
        // Only errors refuse a layout; warnings, such as an unknown font, let it pass.
        EXPECT_EQ(judgement.Refused(), c.Finding.rfind("error", 0) == 0) << c.To;
    }
}

// The launcher's window built as it starts on the medium MediumFindings made.
class TMediumLauncher {
public:
    // FResources is declared first, so it is made before the window that uses it and goes after
    // it.
    explicit TMediumLauncher(const TempFolder& T)
        : FResources(T.Path() + "medium\\AutoRun.exe"),
          FWindow(FResources, T.Path() + "medium\\Autorun\\Autorun_en.ini") {}
    TfrmAutoRun& Form() const { return FWindow.Form(); }
    std::string Caption(const char* Component) const {
        auto* control = dynamic_cast<TControl*>(Form().FindComponent(Component));
        // A missing component yields a text that names it, so a failed comparison shows what was
        // absent.
        return control ? control->Caption() : "(no " + std::string(Component) + ")";
    }

private:
    TLauncherResources FResources;
    TMediumWindow FWindow;
};

// Every key the launcher reads: the kit knows it (a file with each finds
// nothing), and the window shows each text where the launcher puts it.
TEST_F(KitCheckInProcess, TheKitKnowsEveryKeyTheLauncherReads) {
    namespace Schema = ConfigSchema;
    const char* const buttons[] = {"btnInstall", "btnViewSystemRequirements",
                                   "btnViewDocumentation", "btnExit"};
    // A map, so the sections go into the file in name order.
    std::map<std::string, std::string> sections; // "KEY=value" lines
    // Each key gets a value that names it, so whatever shows on the window tells which key it came
    // from.
    auto text = [](const Schema::TKey& Key) { return std::string("Text of ") + Key.Name; };
    for (const Schema::TKey* k : Schema::WindowKeys)
        sections[k->Section] += k->Name + ("=" + text(*k)) + "\r\n";
    // Every button key of each button: "Go" for a caption, the setup program for a target, 1 for
    // anything else.
    for (const char* b : buttons)
        for (const Schema::TKey* k : Schema::ButtonKeys)
            sections[b] += k->Name + std::string("=") +
                           (k->Kind == Schema::TKind::Caption  ? "Go"
                            : k->Kind == Schema::TKind::Target ? "Setup\\Setup.exe"
                                                               : "1") +
                           "\r\n";
    // The first numbered key of the package section, which the window counts below.
    sections[Schema::PackageSection] = Schema::PackageKey + std::string("1=Setup\\Setup.exe\r\n");
    std::string file;
    for (const auto& [name, keys] : sections)
        file += "[" + name + "]\r\n" + keys;
    TempFolder t;
    // A file with every key raises no finding.
    EXPECT_EQ(MediumFindings(t, file), std::vector<std::string>{}) << file;

    TMediumLauncher launcher(t);
    EXPECT_EQ(launcher.Form().NoAdminMessage(), text(Schema::NoAdmin));
    EXPECT_EQ(launcher.Form().Caption(), text(Schema::Product));
    for (const Schema::TKey* k : Schema::WindowKeys)
        if (k->Kind == Schema::TKind::Label) {
            // Every key shown on a label ends up as that label's caption.
            EXPECT_EQ(launcher.Caption(k->Label), text(*k)) << k->Label;
        }
    for (const char* b : buttons)
        EXPECT_EQ(launcher.Caption(b), "Go") << b;
    ASSERT_NE(launcher.Form().WebPackages(), nullptr);
    // The single package key gives one web package.
    EXPECT_EQ(launcher.Form().WebPackages()->Count(), 1);
}

// The reader's limit from both sides: a value of as many characters is read
// whole and passes the check; one more is cut there, and the kit says so.
TEST_F(KitCheckInProcess, AValueAtTheLimitIsReadWholeAndOneLongerIsCutAndReported) {
    const struct {
        size_t Length;
        std::vector<std::string> Findings;
    } cases[] = {
        {2047, {}},
        {2048, {"14: error: NOADMIN has 2048 characters: the launcher reads only the first 2047"}},
    };
    for (const auto& c : cases) {
        std::string value;
        // Letters a to z repeated, so a cut shows where it falls.
        for (size_t i = 0; i < c.Length; ++i)
            value += static_cast<char>('a' + i % 26);
        TempFolder t;
        EXPECT_EQ(
            Findings(t, "CLOSE=1\r\n[ADMIN_MSG]\r\nNOADMIN=" + value + "\r\n", "Setup\\Setup.exe"),
            c.Findings)
            << c.Length;
        // Both lengths are read to at most 2047 characters: whole at 2047, cut by one at 2048.
        EXPECT_EQ(TMediumLauncher(t).Form().NoAdminMessage(), value.substr(0, 2047)) << c.Length;
    }
}

// The usage on request, as a success; without a command, as a failure.
TEST(KitCommandLine, TheUsageIsShownOnRequest) {
    const struct {
        const char* Args;
        DWORD Status;
        bool ToOut;
    } cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"", 2, false}};
    for (const auto& c : cases) {
        TRun run = RunKit(c.Args, TestProgramFolder());
        EXPECT_EQ(run.Status, c.Status) << c.Args;
        const std::string& usage = c.ToOut ? run.Out : run.Err;
        EXPECT_NE(usage.find("usage:\n  AutoRunKit check MEDIUM\n"), std::string::npos) << c.Args;
        EXPECT_EQ(c.ToOut ? run.Err : run.Out, "") << c.Args;
    }
}

// Names and texts in Japanese, Turkish, Polish and Russian pass through the
// kit whole: its arguments, the files it reads and writes, and its output in
// UTF-8 with LF line ends.
TEST(KitUnicode, NamesAndTextsOfEveryScriptPassThroughWhole) {
    TempFolder t;
    // Cyrillic and Japanese names with a blank in them, so every argument below is quoted.
    const std::string medium = t.Path() + "Носитель テスト", folder = medium + "\\";
    for (const char* file :
         {"AutoRun.exe", "Autorun\\Autorun_en.ini", "Setup\\Setup.exe", "Docs\\Requirements.htm"})
        WriteUtf8File(folder + file, ReadWholeFile(WindowsPath(DEMO_MEDIUM) + "\\" + file));
    // A grey that both the white and the black texts read on.
    WriteUtf8File(folder + "obraz żółty.bmp",
                  Bitmap(420, 318, 24, BI_RGB, [](int, int) { return 0x767676; }));
    const std::pair<const char*, std::string> texts[] = {{"ProductName", "テッサルーム 3"},
                                                         {"CompanyName", "Yazılım A.Ş."},
                                                         {"LegalCopyright", "© Żółć, Ёжик"}};
    const std::string out = folder + "wynik ż.exe";
    TRun run =
        RunKit("brand \"" + folder + "AutoRun.exe\" --out \"" + out + "\" --picture \"" + folder +
                   "obraz żółty.bmp\" --product \"" + texts[0].second + "\" --company \"" +
                   texts[1].second + "\" --copyright \"" + texts[2].second + "\"",
               t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    // Exact: the title and the description default from the product's name.
    EXPECT_EQ(run.Out, folder + "AutoRun.exe branded into " + out + ": picture " + folder +
                           "obraz żółty.bmp, product '" + texts[0].second + "', company '" +
                           texts[1].second + "', copyright '" + texts[2].second + "', title '" +
                           texts[0].second + "', description '" + texts[0].second +
                           " installation launcher'.\n");
    EXPECT_EQ(run.Err, "");
    {
        // The string table's entry 1 holds the title; it is read with the wide call so the
        // Japanese letters come back whole.
        TUniqueModule module(LoadLibraryExW(Wide(out).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        wchar_t title[32] = {};
        LoadStringW(module.get(), 1, title, 32);
        EXPECT_EQ(std::wstring(title), Wide(texts[0].second)) << "the title, in the string table";
    }
    // The version block's language and character set select the strings read below.
    TVESKVersionInfo info(nullptr, false);
    info.SetFileName(Wide(out));
    for (const auto& [name, value] : texts)
        EXPECT_EQ(ReadVersionString(out, static_cast<WORD>(info.Language()),
                                    static_cast<WORD>(info.CharSet()), name),
                  value)
            << name;

    run = RunKit("preview \"" + medium + "\" --out \"" + folder + "podgląd\"", t.Path());
    EXPECT_EQ(run.Out, folder + "podgląd\\preview_en.png\n") << run.Err;
    // The preview was written inside a folder whose name has a Polish letter.
    EXPECT_TRUE(FileExists(LongPath(folder + "podgląd\\preview_en.png")));

    run = RunKit("check \"" + medium + "\"", t.Path());
    // The demo files copied here include no autorun.inf, so its absence is the only finding: a
    // warning, status 1.
    EXPECT_EQ(run.Out, folder + "autorun.inf: warning: missing: Windows does not offer to start "
                                "the launcher when the medium is inserted\n");
    EXPECT_EQ(run.Status, 1u);
}

// Bad input: one clear message, a failure status, no crash and no file written.
TEST(KitBadInput, EachGivesOneMessageAndNoOutput) {
    TempFolder t;
    const std::string launcher = t.Path() + "AutoRun.exe";
    // A writable copy of the stock launcher that each brand case starts from.
    ASSERT_TRUE(CopyFileA(WindowsPath(AUTORUN_EXE).c_str(), launcher.c_str(), FALSE));
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 251);
    t.Write("garbage\\Autorun\\Autorun_en.ini", garbage);
    t.MakeFolder("empty");
    t.Write("a-file", "x");
    t.Write("readonly.exe", "old");
    SetFileAttributesA((t.Path() + "readonly.exe").c_str(), FILE_ATTRIBUTE_READONLY);
    t.Write("picture.bmp", "not a picture at all");
    t.Write("small.bmp", Bitmap(100, 100));
    // Bitmap writes no pixels at 8 bits, so only the header's compression is judged.
    t.Write("rle.bmp", Bitmap(420, 315, 8, BI_RLE8));
    t.Write("nolarge.ico", Icon({{16, 0xFF0000}, {32, 0x00FF00}}));
    t.Write("icon.txt", "hello");
    // Starts like a program but holds nothing else.
    t.Write("notaprogram\\AutoRun.exe", "MZ and nothing more");
    t.Write("notaprogram\\Autorun\\Autorun_en.ini", "[btnExit]\r\nCLOSE=1\r\n");
    // A real program, though one without the launcher's window.
    t.Write("notalauncher\\AutoRun.exe",
            ReadWholeFile(WindowsPath(DEMO_MEDIUM) + "\\Setup\\Setup.exe"));
    t.Write("notalauncher\\Autorun\\Autorun_en.ini", "[btnExit]\r\nCLOSE=1\r\n");
    // A signature whose certificate table does not end the file.
    std::string damaged = ReadWholeFile(launcher);
    // The header offset is at 0x3C; past the 4-byte signature and the 20-byte file header, the
    // 32-bit optional header has its data directories at 96, and the fifth of them, 8 bytes each,
    // is the certificate table.
    const DWORD security = *reinterpret_cast<const DWORD*>(&damaged[0x3C]) + 24 + 96 + 8 * 4;
    // A table at offset 0x400 of length 0x100, inside the file rather than at its end.
    const DWORD table[2] = {0x400, 0x100};
    damaged.replace(security, sizeof table, reinterpret_cast<const char*>(table), sizeof table);
    t.Write("damaged.exe", damaged);
    // Saved by an editor that marks UTF-8, which is no part of the layout.
    t.Write("bad.layout",
            "\xEF\xBB\xBF" + Edited(LauncherLayout(launcher), "btnExit: TElPopupButton",
                                    "btnExit: TElPopupButon"));
    const std::string pictures = WindowsPath(KIT_PICTURES) + "\\";
    // Each case adds its options to this command, which would write out.exe.
    const std::string brand = "brand " + launcher + " --out " + t.Path() + "out.exe ";
    const struct {
        std::string Args;
        std::string Message;
    } cases[] = {
        {"check " + t.Path() + "missing", "cannot read the folder " + t.Path() + "missing: " +
                                              SysErrorMessage(ERROR_FILE_NOT_FOUND) + " (error 2)"},
        {"check " + t.Path() + "a-file", "cannot read the folder " + t.Path() + "a-file: "},
        {"check " + t.Path() + "empty", "no configuration files"},
        {"check " + t.Path() + "garbage", "Autorun_en.ini:1: error: not a text file"},
        {"preview " + t.Path() + "empty --out " + t.Path() + "out", "no configuration files"},
        {"preview " + WindowsPath(DEMO_MEDIUM) + " --out " + t.Path() + "a-file\\sub",
         "cannot make the folder"},
        {"preview " + WindowsPath(DEMO_MEDIUM) + " --lang xx --out " + t.Path() + "out",
         "no Autorun_xx.ini"},
        {"preview " + t.Path() + "notaprogram --out " + t.Path() + "out",
         "AutoRun.exe is not a 32-bit Windows program, so not an AutoRun launcher"},
        {"preview " + t.Path() + "notalauncher --out " + t.Path() + "out",
         "AutoRun.exe carries no launcher window, so it is not an AutoRun launcher"},
        {"brand " + t.Path() + "picture.bmp --out " + t.Path() + "out.exe --version 1.2.3.4",
         "is not a 32-bit Windows program"},
        {brand + "--picture " + t.Path() + "picture.bmp", "is not a picture the kit reads"},
        {brand + "--picture " + t.Path() + "small.bmp",
         "is 100 x 100 pixels; the window needs 420 x 318 (or 420 x 315"},
        {brand + "--picture " + pictures + "small.png",
         "small.png is 100 x 100 pixels; the window needs 420 x 318 (or 420 x 315"},
        {brand + "--picture " + pictures + "cut.jpg", "cut.jpg: it is cut short"},
        {brand + "--picture " + pictures + "bands.png " + pictures + "bands315.png",
         "give one picture of the window's size and one of twice its size"},
        {"preview " + WindowsPath(DEMO_MEDIUM) + " --dpi 95 --out " + t.Path() + "out",
         "--dpi takes pixels per inch from 96 to 480 (144 is 150%), not 95"},
        {"preview " + WindowsPath(DEMO_MEDIUM) + " --dpi 481 --out " + t.Path() + "out", "not 481"},
        {"preview " + WindowsPath(DEMO_MEDIUM) + " --dpi 1e3 --out " + t.Path() + "out", "not 1e3"},
        {brand + "--picture " + pictures + "short.png",
         "short.png is 420 x 317 pixels; the window needs 420 x 318 (or 420 x 315"},
        {"brand " + t.Path() + "damaged.exe --out " + t.Path() + "out.exe --version 1.2.3.4",
         "damaged.exe is damaged: its certificate table does not end the file"},
        {brand + "--picture " + t.Path() + "rle.bmp",
         "is compressed, which the window cannot show"},
        {brand + "--icon " + t.Path() + "icon.txt", "is not an icon (.ico) file"},
        {brand + "--icon " + t.Path() + "nolarge.ico", "has no 48 x 48 image"},
        {brand + "--layout " + t.Path() + "bad.layout",
         t.Path() + "bad.layout:108: error: unknown class TElPopupButon"},
        {brand + "--layout " + t.Path() + "missing.layout",
         "cannot read " + t.Path() + "missing.layout"},
        {brand + "--title \"" + std::string(101, 'x') + "\"", "the task bar shows at most 100"},
        {brand + "--version 1.2.3", "is not four numbers below 65536"},
        {brand + "--version 1.2.3.65536", "is not four numbers below 65536"},
        {brand + "--product \"\"", "must be one line of text"},
        {brand, "nothing to brand"},
        {"brand " + launcher + " --out " + t.Path() + "readonly.exe --version 1.2.3.4",
         "the file is read-only"},
        {"brand " + launcher + " --out " + t.Path() + "missing\\out.exe --version 1.2.3.4",
         "cannot write to the folder"},
        {"frobnicate", "unknown command frobnicate"},
    };
    for (const auto& c : cases) {
        TRun run = RunKit(c.Args, t.Path());
        // Every bad input ends with a failure status.
        EXPECT_NE(run.Status, 0u) << c.Args;
        // The message may come on either stream.
        EXPECT_NE((run.Out + run.Err).find(c.Message), std::string::npos) << c.Args << "\n"
                                                                          << run.Out << run.Err;
        if (c.Args.rfind("brand", 0) == 0) {
            // A brand command's failure is exactly one line on standard error.
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        }
        // No output file or folder is left behind by any case.
        EXPECT_FALSE(FileExists(LongPath(t.Path() + "out.exe"))) << c.Args;
        EXPECT_FALSE(FolderExists(LongPath(t.Path() + "out"))) << c.Args;
        WIN32_FIND_DATAA fd;
        // No temporary file matching the pattern stays in the working folder.
        HANDLE h = FindFirstFileA((t.Path() + "ark*.tmp").c_str(), &fd);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a temporary file stays behind: " << c.Args;
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
    }
    // The read-only target was left as it was.
    EXPECT_EQ(ReadWholeFile(t.Path() + "readonly.exe"), "old");
}

// A medium without a launcher is previewed in the stock launcher's window,
// and the kit says so.
TEST(KitStockPreview, AMediumWithoutALauncherSaysWhichWindowItShows) {
    TempFolder t;
    t.Write("medium\\Autorun\\Autorun_en.ini", "[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n");
    // Both names are relative to the working folder, t.Path().
    TRun run = RunKit("preview medium --out out", t.Path());
    EXPECT_EQ(run.Status, 0u);
    EXPECT_EQ(run.Out, "out\\preview_en.png\n");
    // A note on standard error, yet status 0 and a preview written.
    EXPECT_EQ(run.Err, "AutoRunKit: note: no AutoRun.exe on the medium medium: the previews show "
                       "the stock launcher's window, of the kit's own copy\n");
    EXPECT_TRUE(FileExists(LongPath(t.Path() + "out\\preview_en.png")));
}

// The kit's preview of a medium in a language against the real launcher on
// it, started in the language the test runs in, and at its display's scale
// (AUTORUN_DPI), which the kit is told beside 100%.
void ExpectPreviewIsTheScreen(const std::string& Medium, const std::string& Language) {
    const char* dpi = std::getenv("AUTORUN_DPI");
    // AUTORUN_DPI 144 gives MulDiv(420, 144, 96) = 630 by 477.
    const int width = dpi ? MulDiv(420, std::atoi(dpi), 96) : 420;
    const int height = dpi ? MulDiv(318, std::atoi(dpi), 96) : 318;
    TempFolder out;
    // With a scale the kit is asked for 96 and that scale, so two files come back.
    TRun run = RunKit("preview " + WindowsPath(Medium) + " --lang " + Language +
                          (dpi ? std::string(" --dpi 96 ") + dpi : "") + " --out " + out.Path(),
                      TestProgramFolder());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    EXPECT_EQ(run.Err, "") << "the medium's texts read well";
    if (dpi) {
        // The 96 dpi copy stays 420 wide.
        EXPECT_EQ(ReadPng(out.Path() + "preview_" + Language + "_96dpi.png").Width, 420);
    }
    // Named with "_<dpi>dpi" only when a scale was given.
    TPixels preview = ReadPng(out.Path() + "preview_" + Language +
                              (dpi ? std::string("_") + dpi + "dpi" : "") + ".png");
    ASSERT_EQ(preview.Width, width);
    ASSERT_EQ(preview.Height, height);

    TLauncherProcess launcher(WindowsPath(Medium) + "\\AutoRun.exe");
    RECT client;
    // The launcher's client area must match the preview's size exactly before pixels are compared.
    std::vector<DWORD> screen = ScreenOf(launcher, client);
    ASSERT_EQ(client.right - client.left, width);
    ASSERT_EQ(client.bottom - client.top, height);
    int off = 0;
    // A pixel counts as off when any channel differs by more than 48.
    for (size_t i = 0; i < screen.size(); ++i)
        off += ChannelDifference(screen[i], preview.Pixels[i]) > 48;
    // Only the antialiased edges of glyphs may differ, and only a little.
    EXPECT_LE(off, width * height / 1000) << off << " pixels differ";
}

// CTest runs this in German and French: the launcher picks its language from
// the locale, the kit is told it; and in English at 150%.
TEST(KitPreview, EqualsTheLauncherStartedInThatLanguage) {
    const char* language = std::getenv("EXPECTED_LANGUAGE");
    // Without the language in the environment there is nothing to compare with.
    if (!language)
        GTEST_SKIP() << "run by CTest in a locale of its own";
    ExpectPreviewIsTheScreen(DEMO_MEDIUM, language);
}

// The second demo, made with the kit alone: a publisher's picture without
// panels, their own layout, name and title, all read back as stored.
TEST(KitSecondDemo, ChecksCleanAndShowsItsPreviewOnTheScreen) {
    // The second medium checks clean: no output and status 0.
    TRun run = RunKit("check " + WindowsPath(SECOND_MEDIUM), TestProgramFolder());
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Status, 0u);
    const std::string launcher = WindowsPath(SECOND_MEDIUM) + "\\AutoRun.exe";
    run = RunKit("layout " + launcher, TestProgramFolder());
    EXPECT_EQ(run.Status, 0u) << run.Err;
    // The layout the kit reads out of the launcher equals the stored layout file byte for byte.
    EXPECT_EQ(run.RawOut, ReadWholeFile(WindowsPath(SECOND_LAYOUT))) << "not byte for byte";
    TVESKVersionInfo info(nullptr, false);
    info.SetFileName(launcher);
    EXPECT_EQ(info.GetValue("ProductName"), "Halcyon Studio");
    EXPECT_EQ(info.GetValue("FileDescription"), "Halcyon Studio installation launcher");
    ExpectPreviewIsTheScreen(SECOND_MEDIUM, "en");
}

TEST(KitBrand, TheBrandedLauncherShowsAndReadsBackWhatWasGiven) {
    TempFolder t;
    // Letters beyond the system's code page, as the task bar shows them.
    const std::string title = "Acme Żółw ツール";
    // Vertical bands: a stretch from 315 to 318 rows keeps each column's colour.
    const DWORD bands[] = {0xC00000, 0x00A000, 0x0000C0, 0xC0C000, 0x00C0C0, 0xC000C0, 0x808080};
    // Seven columns of 60 pixels, so x from 0 to 419 gives bands[0] to bands[6].
    auto band = [&](int X, int) { return bands[X / 60]; };
    // 315 rows, which the kit stretches to the window's 318.
    t.Write("picture.bmp", Bitmap(420, 315, 24, BI_RGB, band));
    // Three sizes, each with its own colour, checked one by one below.
    t.Write("icon.ico", Icon({{16, 0xFF0000}, {32, 0x00FF00}, {48, 0x0000FF}}));
    const std::string branded = t.Path() + "medium\\AutoRun.exe";
    // The folder must exist before the kit writes into it.
    t.MakeFolder("medium");
    TRun run = RunKit("brand " + WindowsPath(AUTORUN_EXE) + " --out " + branded + " --picture " +
                          t.Path() + "picture.bmp --icon " + t.Path() +
                          "icon.ico --version 3.4.5.6 --product \"Acme Tool\" --company Acme "
                          "--copyright \"(c) 2026 Acme\" --title \"" +
                          title + "\"",
                      t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;

    // The branded file's checksum field is up to date, and it differs from the stock launcher's.
    auto [header, computed] = Checksums(branded);
    EXPECT_EQ(header, computed);
    EXPECT_NE(header, Checksums(WindowsPath(AUTORUN_EXE)).first);

    TVESKVersionInfo info(nullptr, false);
    info.SetFileName(branded);
    EXPECT_EQ(info.VersionString(), "3.4.5.6");
    const std::pair<const char*, const char*> strings[] = {
        {"ProductName", "Acme Tool"},
        {"CompanyName", "Acme"},
        {"LegalCopyright", "(c) 2026 Acme"},
        {"FileVersion", "3.4.5.6"},
        {"ProductVersion", "3.4.5.6"},
        {"OriginalFilename", "AutoRun.exe"},
        {"FileDescription", "Acme Tool installation launcher"}};
    for (auto [name, value] : strings)
        EXPECT_EQ(info.GetValue(name), value) << name;
    EXPECT_NE(
        run.Out.find(", title '" + title + "', description 'Acme Tool installation launcher'."),
        std::string::npos)
        << run.Out;
    // The manifest's resource 1 carries the description too.
    EXPECT_NE(Resource(branded, RT_MANIFEST, MAKEINTRESOURCEA(1))
                  .find("<description>Acme Tool installation launcher</description>"),
              std::string::npos);

    TUniqueModule module(LoadLibraryExA(branded.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    // LoadImageA picks the image of the size asked for, so each size shows its own colour.
    for (auto [size, colour] : {std::pair{16, 0xFF0000u}, {32, 0x00FF00u}, {48, 0x0000FFu}}) {
        TUniqueIcon icon(
            static_cast<HICON>(LoadImageA(module.get(), "MAINICON", IMAGE_ICON, size, size, 0)));
        ASSERT_TRUE(icon) << size;
        ICONINFO ii{};
        GetIconInfo(icon.get(), &ii);
        TUniqueBitmap colourBits(ii.hbmColor), mask(ii.hbmMask);
        BITMAPINFO bi{};
        // A negative height asks for top-down rows; size * size / 2 is the first pixel of the
        // middle row, and every pixel of an image has its colour.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<DWORD> px(static_cast<size_t>(size) * size);
        // GetDIBits needs a device context; the screen's serves.
        TUniqueWindowDC screen = ClientDC(nullptr);
        GetDIBits(screen.get(), colourBits.get(), 0, size, px.data(), &bi, DIB_RGB_COLORS);
        EXPECT_EQ(px[size * size / 2] & 0xFFFFFF, colour) << size;
    }
    module.reset();

    {
        TLauncherProcess launcher(branded);
        RECT client;
        std::vector<DWORD> screen = ScreenOf(launcher, client);
        // Row 150 of the client, the middle column of each band: the stretched picture keeps each
        // band's colour within 8.
        for (int x = 30; x < 420; x += 60)
            EXPECT_LE(ChannelDifference(screen[150 * 420 + x], bands[x / 60]), 8) << x;
        // Ended, so that the next start is a first one.
        PostMessageA(launcher.FindWindowOf("TfrmAutoRun"), WM_CLOSE, 0, 0);
        ASSERT_TRUE(launcher.EndsWithin(20000));
    }
    // The title on the task bar of a desktop with a shell.
    const TShellDesktop desktop("shell", branded, t.Path() + "medium");
    desktop.Enter([&] {
        // One task-bar button, whose text must be the title in UTF-16, letters beyond the code
        // page included.
        const std::vector<HWND> buttons = desktop.TaskBarWindows(1);
        ASSERT_EQ(buttons.size(), 1u);
        wchar_t text[64] = {};
        GetWindowTextW(buttons[0], text, static_cast<int>(std::size(text)));
        EXPECT_EQ(std::wstring(text), Wide(title));
        // Closed, so the launcher ends inside the shell's desktop.
        PostMessageA(buttons[0], WM_CLOSE, 0, 0);
    });
}

// A title and a description of their own, whatever their letters: each goes
// where the launcher and the system read it, the manifest's as XML writes it.
TEST(KitBrand, TitleAndDescriptionGoWhereTheyAreRead) {
    TempFolder t;
    const std::string out = t.Path() + "out.exe";
    TRun run = RunKit("brand " + WindowsPath(AUTORUN_EXE) + " --out " + out +
                          " --product \"Acme Tool\" --title Acme --description \"Acme's <beta> & "
                          "more\"",
                      t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    TVESKVersionInfo info(nullptr, false);
    info.SetFileName(out);
    // The version string keeps the description's characters as given.
    EXPECT_EQ(info.GetValue("FileDescription"), "Acme's <beta> & more");
    // In the manifest the same text is escaped for XML: <, > and & as entities.
    EXPECT_NE(Resource(out, RT_MANIFEST, MAKEINTRESOURCEA(1))
                  .find("<description>Acme's &lt;beta&gt; &amp; more</description>"),
              std::string::npos);
    TUniqueModule module(LoadLibraryExA(out.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    char title[64] = {};
    // The ANSI call is enough for a plain ASCII title.
    LoadStringA(module.get(), 1, title, sizeof title);
    EXPECT_STREQ(title, "Acme");
    // Only the title: the version information stays as it was.
    module.reset();
    // The same file as input and output, with only a new title.
    run = RunKit("brand " + out + " --out " + out + " --title \"Acme Studio\"", t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    module.reset(LoadLibraryExA(out.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    LoadStringA(module.get(), 1, title, sizeof title);
    EXPECT_STREQ(title, "Acme Studio");
    info.SetFileName(out);
    // A brand with only a title leaves the version information as it was.
    EXPECT_EQ(info.GetValue("FileDescription"), "Acme's <beta> & more");
}

// The demo's launcher with its English texts, branded with a picture without
// panels and a layout: the texts that read poorly, as brand and check say.
TEST(KitBrand, TextsThatReadPoorlyOnTheNewLookAreReported) {
    const std::string pictures = WindowsPath(KIT_PICTURES) + "\\";
    const std::string layouts = WindowsPath(LAYOUTS) + "\\";
    const struct {
        const char* Picture;
        const char* Layout;
        // The components brand warns about; an empty set means every text reads well on that
        // picture and layout.
        std::set<std::string> Poor;
    } cases[] = {
        {"dark.png", "", {"btnExit", "btnInstall"}},
        {"dark.png", "ColouredButtons.layout", {}},
        {"light.png", "SystemButtons.layout", {}},
        {"light.png",
         "",
         {"lblWelcome1", "lblFullVersion", "lblCopyright", "btnViewDocumentation",
          "btnViewSystemRequirements"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Picture) + " " + c.Layout);
        TempFolder t;
        const std::string demo = WindowsPath(DEMO_MEDIUM) + "\\";
        for (const char* file : {"AutoRun.exe", "autorun.inf", "Setup\\Setup.exe",
                                 "Docs\\Requirements.htm", "Autorun\\Autorun_en.ini"})
            t.Write(file, ReadWholeFile(demo + file));
        // Branded in place, with names relative to the temporary folder.
        TRun run = RunKit("brand AutoRun.exe --out AutoRun.exe --picture " + pictures + c.Picture +
                              (*c.Layout ? " --layout " + layouts + c.Layout : ""),
                          t.Path());
        ASSERT_EQ(run.Status, 0u) << run.Err;
        std::set<std::string> poor;
        const std::string said = "AutoRun.exe: warning: the text of ";
        // Each warning names its component between the prefix and the next comma, for example
        // "btnExit".
        for (size_t at = 0; (at = run.Err.find(said, at)) != std::string::npos; at += said.size())
            poor.insert(run.Err.substr(at + said.size(), run.Err.find(',', at) - at - said.size()));
        EXPECT_EQ(poor, c.Poor) << run.Err;
        // The check says the same, once, of the launcher.
        run = RunKit("check " + t.Path(), t.Path());
        // Check reports each poor text on one line; status 1 when there is any, 0 otherwise.
        EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'),
                  static_cast<long>(c.Poor.size()))
            << run.Out;
        EXPECT_EQ(run.Status, c.Poor.empty() ? 0u : 1u) << run.Out;
    }
}

// On bands of colour, the welcome line reads poorly only where it is long
// enough to reach the green band: check says so in the file of that language,
// at the line of the text; the texts that read poorly in every language, once,
// for the launcher.
TEST(KitCheck, TextsThatReadPoorlyInOneLanguageAreReportedInItsFile) {
    TempFolder t;
    const std::string demo = WindowsPath(DEMO_MEDIUM) + "\\";
    for (const char* file : {"AutoRun.exe", "autorun.inf", "Setup\\Setup.exe"})
        t.Write(file, ReadWholeFile(demo + file));
    const std::string buttons =
        "[btnInstall]\r\nCAPTION=Go\r\n[btnViewSystemRequirements]\r\n"
        "[btnViewDocumentation]\r\n[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n";
    // A short welcome in English and a long one in German, so only the German line reaches the
    // green band.
    t.Write("Autorun\\Autorun_en.ini", "[WELCOME]\r\nWELCOME1=Hi\r\n" + buttons);
    t.Write("Autorun\\Autorun_de.ini",
            "[WELCOME]\r\nWELCOME1=Vielen Dank und willkommen\r\n" + buttons);
    TRun run = RunKit("brand AutoRun.exe --out AutoRun.exe --picture " + WindowsPath(KIT_PICTURES) +
                          "\\bands.png",
                      t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    run = RunKit("check .", t.Path());
    std::vector<std::string> poor;
    // Each line of output is split at its warning: the text before it, "file:line" or just the
    // file, and the component after, 23 being the length of ": warning: the text of ".
    for (size_t at = 0, end; (end = run.Out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = run.Out.substr(at, end - at);
        const size_t text = line.find(": warning: the text of ");
        if (text != std::string::npos)
            poor.push_back(line.substr(0, text) + " " +
                           line.substr(text + 23, line.find(',', text) - text - 23));
    }
    EXPECT_EQ(poor,
              (std::vector<std::string>{".\\Autorun\\Autorun_de.ini:2 lblWelcome1",
                                        ".\\AutoRun.exe lblFullVersion", ".\\AutoRun.exe btnExit"}))
        << run.Out;
}

// A button the layout hides is never hovered, focused or read: preview paints
// it in no such look, and check measures no caption of it.
TEST(KitPreview, AHiddenButtonIsNeitherHotNorFocusedNorMeasured) {
    TempFolder t;
    const std::string demo = WindowsPath(DEMO_MEDIUM) + "\\";
    for (const char* file : {"AutoRun.exe", "autorun.inf", "Setup\\Setup.exe"})
        t.Write(file, ReadWholeFile(demo + file));
    t.Write("Autorun\\Autorun_en.ini",
            "[btnInstall]\r\nCAPTION=Go\r\n[btnViewSystemRequirements]\r\nCAPTION=A caption "
            "far too long for the room this button has on the window\r\n"
            "[btnViewDocumentation]\r\n[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n");
    // The lines that close the object just before btnExit's; Visible = False goes in front of
    // them.
    const std::string end = "      OnClick = btnClick\n    end\n    object btnExit";
    // The launcher's own layout is written out to be edited.
    TRun run = RunKit("layout AutoRun.exe --out hidden.layout", t.Path());
    t.Write("hidden.layout", Edited(ReadWholeFile(t.Path() + "hidden.layout"), end,
                                    "      Visible = False\n" + end));
    run = RunKit("brand AutoRun.exe --out AutoRun.exe --layout hidden.layout", t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    run = RunKit("check .", t.Path());
    // The far too long caption of the hidden button is not reported.
    EXPECT_EQ(run.Out.find("btnViewSystemRequirements"), std::string::npos) << run.Out;
    // --hot and --focused make one preview for each look of each button; none is made for the
    // hidden one.
    run = RunKit("preview . --out shots --hot --focused", t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    EXPECT_EQ(run.Out.find("btnViewSystemRequirements"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("shots\\preview_en_btnViewDocumentation_hot.png"), std::string::npos)
        << run.Out;
}

// Pictures an image program made become the 24-bit bitmap the launcher reads
// at start-up, as a bitmap file does.
TEST(KitBrand, PngAndJpegPicturesBecomeTheBitmapTheLauncherReads) {
    TempFolder t;
    const DWORD bands[] = {0xC00000, 0x00A000, 0x0000C0, 0xC0C000, 0x00C0C0, 0xC000C0, 0x808080};
    // The grey expected below the bands, at y 250 and in the last row.
    const DWORD foot = 0x404040;
    const struct {
        const char* Picture;
        int Height;
        int Tolerance; // JPEG keeps colours near, not exact
        bool SeeThrough;
    } cases[] = {{"bands.png", 318, 0, false},
                 {"bands.jpg", 318, 10, false},
                 {"bands315.png", 315, 0, false},
                 {"halfclear.png", 318, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        const std::string picture = WindowsPath(KIT_PICTURES) + "\\" + c.Picture;
        // One launcher for each picture.
        const std::string out = t.Path() + c.Picture + ".exe";
        TRun run =
            RunKit("brand " + WindowsPath(AUTORUN_EXE) + " --out " + out + " --picture " + picture,
                   t.Path());
        ASSERT_EQ(run.Status, 0u) << run.Err;
        const std::string seeThrough = "AutoRunKit: warning: " + picture +
                                       " has transparent pixels: the launcher's picture has "
                                       "none, so they are shown over black\n";
        // Only the picture with transparent pixels is warned about.
        EXPECT_EQ(run.Err.find(seeThrough) != std::string::npos, c.SeeThrough) << run.Err;
        EXPECT_NE(run.Out.find("branded into " + out + ": picture " + picture + ".\n"),
                  std::string::npos)
            << run.Out;
        auto [header, computed] = Checksums(out);
        EXPECT_EQ(header, computed);

        const TStoredPicture stored = StoredPicture(out);
        EXPECT_EQ(stored.Header.biWidth, 420);
        EXPECT_EQ(stored.Header.biHeight, c.Height);
        EXPECT_EQ(stored.Header.biBitCount, 24);
        EXPECT_EQ(stored.Header.biCompression, static_cast<DWORD>(BI_RGB));
        // At least 1260 bytes a row, for 420 pixels at 24 bits.
        ASSERT_GE(stored.Rows.size(), static_cast<size_t>(1260 * c.Height));
        if (c.SeeThrough) { // half-transparent red over black, then opaque green
            // Half-transparent red over black stores as 0x800000; the opaque green half stays as
            // it was.
            EXPECT_LE(ChannelDifference(stored.At(100, 150), 0x800000), c.Tolerance);
            EXPECT_LE(ChannelDifference(stored.At(300, 150), 0x00C000), c.Tolerance);
            continue;
        }
        for (int x = 30; x < 420; x += 60) {
            // Rows 8 and 230 lie in the bands, row 250 in the grey below them.
            EXPECT_LE(ChannelDifference(stored.At(x, 8), bands[x / 60]), c.Tolerance) << x;
            EXPECT_LE(ChannelDifference(stored.At(x, 230), bands[x / 60]), c.Tolerance) << x;
            EXPECT_LE(ChannelDifference(stored.At(x, 250), foot), c.Tolerance) << x;
        }
        EXPECT_LE(ChannelDifference(stored.At(419, c.Height - 1), foot), c.Tolerance);
    }
}

// A picture of twice the window's size, for displays at a high scale, is
// stored beside one of the window's size made from it, and the window draws
// each at its scale; a picture of the window's size alone replaces both.
TEST(KitBrand, APictureOfTwiceTheSizeIsDrawnAtHighScales) {
    TempFolder t;
    // Columns of one pixel, red and blue by turns: at half the size, purple.
    t.Write("double.bmp",
            Bitmap(840, 630, 24, BI_RGB, [](int X, int) { return X % 2 ? 0xFF0000u : 0x0000FFu; }));
    t.Write("medium\\Autorun\\Autorun_en.ini", "[btnExit]\r\nCLOSE=1\r\n");
    const std::string launcher = t.Path() + "medium\\AutoRun.exe";
    TRun run = RunKit("brand " + WindowsPath(AUTORUN_EXE) + " --out " + launcher + " --picture " +
                          t.Path() + "double.bmp",
                      t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    EXPECT_NE(run.Out.find("double.bmp (and a copy at half its size)."), std::string::npos)
        << run.Out;
    // The large picture is kept under its own name beside the background.
    const TStoredPicture normal = StoredPicture(launcher),
                         large = StoredPicture(launcher, "BACKGROUND_2X");
    EXPECT_EQ(normal.Header.biWidth, 420);
    EXPECT_EQ(normal.Header.biHeight, 315);
    EXPECT_EQ(large.Header.biWidth, 840);
    EXPECT_EQ(large.Header.biHeight, 630);
    // Each pair of columns averages 0xFF and 0x00 to 0x80 in red and in blue, so the half-size
    // copy is purple, within 1.
    EXPECT_LE(ChannelDifference(normal.At(100, 100), 0x800080), 1);
    // Column 200 is even, so blue.
    EXPECT_EQ(large.At(200, 200), 0x0000FFu);

    // Previews at 96 and 192 dpi from the same launcher.
    run = RunKit("preview " + t.Path() + "medium --dpi 96 192 --out " + t.Path() + "out", t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    const TPixels at96 = ReadPng(t.Path() + "out\\preview_en_96dpi.png");
    const TPixels at192 = ReadPng(t.Path() + "out\\preview_en_192dpi.png");
    ASSERT_EQ(at96.Width, 420);
    ASSERT_EQ(at192.Width, 840);
    // 636 is twice the window's 318 rows, though the large picture has 630.
    ASSERT_EQ(at192.Height, 636);
    EXPECT_LE(ChannelDifference(at96.At(100, 150), 0x800080), 1);
    // At 192 dpi the columns still alternate: the large picture is drawn pixel for pixel.
    for (int x = 200; x < 204; ++x)
        EXPECT_EQ(at192.At(x, 300) & 0xFFFFFF, x % 2 ? 0xFF0000u : 0x0000FFu) << x;

    // A new picture of the window's size replaces both stored pictures.
    run = RunKit("brand " + launcher + " --out " + t.Path() + "again.exe --picture " +
                     WindowsPath(KIT_PICTURES) + "\\bands.png",
                 t.Path());
    ASSERT_EQ(run.Status, 0u) << run.Err;
    EXPECT_NE(run.Out.find("bands.png (the old one of twice the size dropped)."), std::string::npos)
        << run.Out;
    // After that, the large picture is gone.
    EXPECT_THROW(StoredPicture(t.Path() + "again.exe", "BACKGROUND_2X"), std::runtime_error);
}

TEST(KitBrand, AReadOnlyLauncherBrandsIntoAWritableCopy) {
    TempFolder t;
    const std::string launcher = t.Path() + "disc.exe";
    ASSERT_TRUE(CopyFileA(WindowsPath(AUTORUN_EXE).c_str(), launcher.c_str(), FALSE));
    SetFileAttributesA(launcher.c_str(), FILE_ATTRIBUTE_READONLY);
    TRun run =
        RunKit("brand " + launcher + " --out " + t.Path() + "out.exe --version 7.0.0.1", t.Path());
    EXPECT_EQ(run.Status, 0u) << run.Err;
    // The copy is writable even though the launcher it came from is read-only.
    EXPECT_FALSE(GetFileAttributesA((t.Path() + "out.exe").c_str()) & FILE_ATTRIBUTE_READONLY);
    TVESKVersionInfo info(nullptr, false);
    info.SetFileName(t.Path() + "out.exe");
    // The version given was written into the copy.
    EXPECT_EQ(info.VersionString(), "7.0.0.1");
}

} // namespace
