#include "kit/LauncherBrand.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/FileSystem.h"
#include "framework/Forms.h"
#include "framework/ImageCodec.h"
#include "kit/LayoutCheck.h"
#include "kit/Medium.h"
#include "kit/MediumWindow.h"
#include "kit/OutputFile.h"
#include "kit/TextContrast.h"
#include "kit/Utf8.h"
#include "kit/VersionResource.h"
#include "launcher/ConfigSchema.h"

namespace {

// The icon sizes a launcher needs and who shows them.
const struct {
    int Size;
    const char* User;
} IconSizes[] = {{16, "the window's small icon"},
                 {32, "the window's icon"},
                 {48, "the icon Explorer shows for the launcher"}};

// The window's picture, and its copy at twice the size that the window draws
// from at a high display scale.
const char* const PictureName = "BACKGROUND";
const char* const DoublePictureName = "BACKGROUND_2X";

// The version strings a launcher carries, in the order they are written.
const char* const VersionNames[] = {"CompanyName",  "FileDescription", "FileVersion",
                                    "InternalName", "LegalCopyright",  "OriginalFilename",
                                    "ProductName",  "ProductVersion"};

// The launcher's own resources that branding rewrites besides the picture,
// icon and version information.
const char* const LayoutResource = "TFRMAUTORUN";
const LPCSTR ManifestResource = MAKEINTRESOURCEA(1);
// The title: one string of a block of sixteen, stored under the block's number.
const LPCSTR TitleBlock = MAKEINTRESOURCEA(TitleStringId / 16 + 1);
// A task bar shows far fewer.
constexpr size_t TitleLimit = 100;

// Places in a 32-bit program's headers, from its PE signature.
constexpr size_t OptionalHeader = 24;
constexpr size_t ChecksumField = OptionalHeader + 64;
constexpr size_t SecurityEntry = OptionalHeader + 96 + 8 * IMAGE_DIRECTORY_ENTRY_SECURITY;

template <class T> T Get(const std::string& Bytes, size_t Offset) {
    T v{};
    if (Offset + sizeof v <= Bytes.size())
        std::memcpy(&v, Bytes.data() + Offset, sizeof v);
    return v;
}

template <class T> void Put(std::string& Bytes, size_t Offset, T Value) {
    if (Offset + sizeof Value <= Bytes.size())
        std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}

// The program's checksum as the system computes it (CheckSumMappedFile): its
// 16-bit words added up with each carry folded back in, the checksum field
// itself read as zero, then the file's length added.
DWORD ProgramChecksum(std::string Bytes) {
    Put<DWORD>(Bytes, Get<DWORD>(Bytes, 0x3C) + ChecksumField, 0);
    DWORD sum = 0;
    for (size_t i = 0; i < Bytes.size(); i += 2) {
        sum += static_cast<BYTE>(Bytes[i]);
        if (i + 1 < Bytes.size())
            sum += static_cast<DWORD>(static_cast<BYTE>(Bytes[i + 1])) << 8;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return sum + static_cast<DWORD>(Bytes.size());
}

void PutBytes(std::vector<BYTE>& Out, const void* Data, size_t Size) {
    const BYTE* p = static_cast<const BYTE*>(Data);
    Out.insert(Out.end(), p, p + Size);
}

std::string SizeText(int W, int H) {
    return std::to_string(W) + " x " + std::to_string(H);
}

inline void DiscardUpdate(HANDLE Update) {
    EndUpdateResourceA(Update, TRUE);
}
using TUniqueUpdate = TUniqueAny<HANDLE, DiscardUpdate>;

BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD Language, LONG_PTR Param) {
    *reinterpret_cast<WORD*>(Param) = Language;
    return FALSE;
}

// The language a resource of the module is stored under, so that writing it
// again replaces it instead of adding a second one.
WORD LanguageOf(HMODULE Module, LPCSTR Type, LPCSTR Name, WORD Fallback) {
    WORD language = Fallback;
    EnumResourceLanguagesA(Module, Type, Name, FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    return language;
}

BOOL CALLBACK CollectIconId(HMODULE, LPCSTR, LPSTR Name, LONG_PTR Param) {
    if (IS_INTRESOURCE(Name))
        reinterpret_cast<std::vector<WORD>*>(Param)->push_back(
            static_cast<WORD>(reinterpret_cast<ULONG_PTR>(Name)));
    return TRUE;
}

// A launcher file: a 32-bit Windows program carrying the launcher's window.
class TLauncherFile {
public:
    explicit TLauncherFile(const std::string& Path) : FPath(Path), FModule(LoadLauncherFile(Path)) {
        const std::string bytes = ReadWholeFile(Wide(Path));
        const DWORD pe = Get<DWORD>(bytes, 0x3C);
        // A signature is a certificate table at the end of the file, which
        // the security directory names by file offset and size.
        if (Get<DWORD>(bytes, pe + OptionalHeader + 92) > IMAGE_DIRECTORY_ENTRY_SECURITY) {
            FCertificate.Offset = Get<DWORD>(bytes, pe + SecurityEntry);
            FCertificate.Size = Get<DWORD>(bytes, pe + SecurityEntry + 4);
        }
        if (FCertificate.Size && (FCertificate.Offset > bytes.size() ||
                                  FCertificate.Size != bytes.size() - FCertificate.Offset))
            throw Exception(Path + " is damaged: its certificate table does not end the file");
    }

    HMODULE Module() const { return FModule.get(); }
    const std::string& Path() const { return FPath; }
    bool Signed() const { return FCertificate.Size != 0; }
    // Where the certificate table begins: what is left without it.
    DWORD CertificateOffset() const { return FCertificate.Offset; }

    // A resource as it is stored; empty when the launcher has none.
    std::string Resource(LPCSTR Type, LPCSTR Name) const {
        HRSRC res = FindResourceA(FModule.get(), Name, Type);
        HGLOBAL data = res ? LoadResource(FModule.get(), res) : nullptr;
        const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
        return bytes ? std::string(bytes, SizeofResource(FModule.get(), res)) : std::string();
    }

    // The application's title, as the launcher reads it.
    std::wstring Title() const {
        wchar_t title[TitleLimit * 2 + 1] = {};
        LoadStringW(FModule.get(), TitleStringId, title, static_cast<int>(std::size(title)));
        return title;
    }

    // The size of the picture, or of its copy at twice the size (0 x 0 when
    // there is none).
    SIZE PictureSize(bool Double = false) const {
        TUniqueBitmap picture(
            static_cast<HBITMAP>(LoadImageA(FModule.get(), Double ? DoublePictureName : PictureName,
                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        BITMAP info{};
        if (picture)
            GetObjectA(picture.get(), sizeof info, &info);
        return {info.bmWidth, info.bmHeight};
    }

    // The icon images the launcher's icon group names.
    std::vector<WORD> IconIds() const {
        std::vector<WORD> ids;
        HRSRC res = FindResourceA(FModule.get(), "MAINICON", RT_GROUP_ICON);
        HGLOBAL data = res ? LoadResource(FModule.get(), res) : nullptr;
        const BYTE* p = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
        DWORD size = res ? SizeofResource(FModule.get(), res) : 0;
        if (!p || size < 6)
            return ids;
        WORD count = p[4] | p[5] << 8;
        for (WORD i = 0; i < count && 6 + 14u * (i + 1) <= size; ++i)
            ids.push_back(p[6 + 14 * i + 12] | p[6 + 14 * i + 13] << 8);
        return ids;
    }

    std::vector<WORD> AllIconIds() const {
        std::vector<WORD> ids;
        EnumResourceNamesA(FModule.get(), RT_ICON, CollectIconId, reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    }

private:
    std::string FPath;
    TUniqueModule FModule;
    struct {
        DWORD Offset = 0, Size = 0;
    } FCertificate;
};

struct TPictureData {
    SIZE Size;
    std::vector<BYTE> Dib; // as a bitmap resource stores it: no file header
    bool Double;           // twice the window's size, for displays at a high scale
};

// The sizes a new picture may have: the window's, from the layout the copy
// carries, or the launcher's own picture's, which the window stretches.
struct TPictureFit {
    SIZE Window, Current;
};

// A picture is of the window's size or of the launcher's own picture's, or
// twice either, for displays at a high scale; answers whether it is twice.
bool CheckPictureSize(const std::string& Path, LONG Width, LONG Rows, const TPictureFit& Fit) {
    const SIZE window = Fit.Window, current = Fit.Current;
    for (LONG times : {1, 2})
        for (SIZE fits : {window, current})
            if (Width == times * fits.cx && Rows == times * fits.cy)
                return times == 2;
    throw Exception(Path + " is " + SizeText(Width, Rows) + " pixels; the window needs " +
                    SizeText(window.cx, window.cy) + " (or " + SizeText(current.cx, current.cy) +
                    ", stretched to fill it), or twice that for displays at a high scale: " +
                    SizeText(2 * window.cx, 2 * window.cy) + " (or " +
                    SizeText(2 * current.cx, 2 * current.cy) + ")");
}

// Pixels as the 24-bit bitmap the launcher reads, transparent ones shown
// over black, as the window has nothing behind its picture.
TPictureData PictureOf(const TPixels& Pixels, bool Double) {
    const size_t stride = (static_cast<size_t>(Pixels.Width) * 3 + 3) & ~size_t(3);
    const BITMAPINFOHEADER info{sizeof info,
                                Pixels.Width,
                                Pixels.Height, // bottom row first
                                1,
                                24,
                                BI_RGB,
                                static_cast<DWORD>(stride * Pixels.Height),
                                2834, // 72 pixels per inch, as the launcher's own
                                2834,
                                0,
                                0};
    TPictureData picture{{Pixels.Width, Pixels.Height}, {}, Double};
    PutBytes(picture.Dib, &info, sizeof info);
    picture.Dib.resize(sizeof info + stride * Pixels.Height);
    for (int y = 0; y < Pixels.Height; ++y) {
        BYTE* row = picture.Dib.data() + sizeof info + stride * (Pixels.Height - 1 - y);
        for (int x = 0; x < Pixels.Width; ++x) {
            const DWORD p = Pixels.At(x, y), alpha = p >> 24;
            for (int c = 0; c < 3; ++c) // blue, green, red
                row[3 * x + c] = static_cast<BYTE>((((p >> (8 * c)) & 0xFF) * alpha + 127) / 255);
        }
    }
    return picture;
}

// The picture at half its size, each pixel the mean of the four it stands
// for, over black where they are transparent.
TPixels HalfSize(const TPixels& Pixels) {
    TPixels half;
    half.Width = Pixels.Width / 2;
    half.Height = Pixels.Height / 2;
    for (int y = 0; y < half.Height; ++y)
        for (int x = 0; x < half.Width; ++x) {
            DWORD mean = 0xFF000000;
            for (int c = 0; c < 3; ++c) {
                DWORD sum = 0;
                for (int i = 0; i < 4; ++i) {
                    const DWORD p = Pixels.At(2 * x + i % 2, 2 * y + i / 2);
                    sum += ((p >> (8 * c)) & 0xFF) * (p >> 24);
                }
                mean |= (sum + 510) / 1020 << (8 * c);
            }
            half.Pixels.push_back(mean);
        }
    return half;
}

// A Windows bitmap the window can show, as it stands.
TPictureData ReadBitmap(const std::string& Path, const std::string& bytes, const TPictureFit& Fit) {
    const DWORD headerSize = Get<DWORD>(bytes, 14);
    if (bytes.size() < 14 + 40 || headerSize < 40 || 14 + headerSize > bytes.size() ||
        Get<WORD>(bytes, 26) != 1)
        throw Exception(Path + " is not a Windows bitmap (.bmp) picture");
    const LONG width = Get<LONG>(bytes, 18), height = Get<LONG>(bytes, 22);
    const WORD bits = Get<WORD>(bytes, 28);
    const DWORD compression = Get<DWORD>(bytes, 30), colours = Get<DWORD>(bytes, 46);
    bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    bool layout =
        compression == BI_RGB || (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
    if (!depth || !layout)
        throw Exception(Path + " is " + (layout ? std::to_string(bits) + "-bit" : "compressed") +
                        ", which the window cannot show; save it as an uncompressed 24-bit bitmap");
    const LONG rows = height < 0 ? -height : height;
    const bool twice = CheckPictureSize(Path, width, rows, Fit);
    const size_t masks = compression == BI_BITFIELDS && headerSize == 40 ? 12 : 0;
    const size_t palette = bits <= 8 ? (colours ? colours : 1u << bits) : colours;
    const size_t header = headerSize + masks + 4 * palette;
    const size_t image = static_cast<size_t>((width * bits + 31) / 32 * 4) * rows;
    const DWORD offset = Get<DWORD>(bytes, 10);
    if (palette > 256 || 14 + header > bytes.size() || offset + image > bytes.size())
        throw Exception(Path + " is cut short or damaged");
    TUniqueBitmap check(static_cast<HBITMAP>(LoadImageW(
        nullptr, Wide(Path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!check)
        throw Exception(Path + " cannot be read as a picture");
    TPictureData picture{{width, rows}, {bytes.begin() + 14, bytes.begin() + 14 + header}, twice};
    picture.Dib.insert(picture.Dib.end(), bytes.begin() + offset, bytes.begin() + offset + image);
    return picture;
}

// A PNG or JPEG picture decoded into the 24-bit bitmap the launcher reads.
TPictureData DecodedPicture(const std::string& Path, const std::string& Bytes,
                            const TPictureFit& Fit, std::vector<std::string>& Warnings) {
    const TPixels pixels = DecodePicture(Bytes, "the picture " + Path);
    const bool twice = CheckPictureSize(Path, pixels.Width, pixels.Height, Fit);
    if (HasTransparency(pixels))
        Warnings.push_back("AutoRunKit: warning: " + Path +
                           " has transparent pixels: the launcher's picture has none, so they are "
                           "shown over black");
    return PictureOf(pixels, twice);
}

// A background picture of the window's size that the window can show: a
// Windows bitmap, a PNG or a JPEG picture, told apart by their contents.
TPictureData ReadPicture(const std::string& Path, const TPictureFit& Fit,
                         std::vector<std::string>& Warnings) {
    const std::string bytes = ReadWholeFile(Wide(Path));
    if (bytes.compare(0, 2, "BM") == 0)
        return ReadBitmap(Path, bytes, Fit);
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 || bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return DecodedPicture(Path, bytes, Fit, Warnings);
    throw Exception(Path + " is not a picture the kit reads: give a Windows bitmap (.bmp), a PNG "
                           "or a JPEG picture");
}

// The pictures a launcher gets from the publisher's files: one of the window's
// size, one of twice it, or one of each. Given the larger alone, the window's
// size is made from it, so that both show the same picture.
std::vector<TPictureData> ReadPictures(const std::vector<std::string>& Paths,
                                       const TPictureFit& Fit, std::vector<std::string>& Warnings) {
    std::vector<TPictureData> pictures;
    for (const std::string& path : Paths) {
        pictures.push_back(ReadPicture(path, Fit, Warnings));
        if (pictures.size() > 2 ||
            (pictures.size() == 2 && pictures[0].Double == pictures[1].Double))
            throw Exception("give one picture of the window's size and one of twice its size, "
                            "or one of them alone");
    }
    if (pictures.size() == 1 && pictures[0].Double)
        pictures.push_back(PictureOf(
            HalfSize(DecodePicture(ReadWholeFile(Wide(Paths[0])), "the picture " + Paths[0])),
            false));
    return pictures;
}

struct TIconImage {
    int Width, Height;
    WORD Planes, BitCount;
    std::vector<BYTE> Data;
};

// An icon file with every size the launcher needs, each image readable.
std::vector<TIconImage> ReadIcon(const std::string& Path) {
    const std::string bytes = ReadWholeFile(Wide(Path));
    const WORD count = Get<WORD>(bytes, 4);
    if (bytes.size() < 6 || Get<WORD>(bytes, 0) != 0 || Get<WORD>(bytes, 2) != 1 || count == 0 ||
        6 + 16u * count > bytes.size())
        throw Exception(Path + " is not an icon (.ico) file");
    std::vector<TIconImage> images;
    for (WORD i = 0; i < count; ++i) {
        const size_t e = 6 + 16u * i;
        TIconImage image;
        image.Width = bytes[e] ? static_cast<BYTE>(bytes[e]) : 256;
        image.Height = bytes[e + 1] ? static_cast<BYTE>(bytes[e + 1]) : 256;
        image.Planes = Get<WORD>(bytes, e + 4);
        image.BitCount = Get<WORD>(bytes, e + 6);
        const DWORD size = Get<DWORD>(bytes, e + 8), offset = Get<DWORD>(bytes, e + 12);
        if (offset > bytes.size() || size > bytes.size() - offset)
            throw Exception(Path + " is cut short or damaged");
        image.Data.assign(bytes.begin() + offset, bytes.begin() + offset + size);
        TUniqueIcon icon(CreateIconFromResourceEx(image.Data.data(), size, TRUE, 0x00030000,
                                                  image.Width, image.Height, 0));
        if (!icon)
            throw Exception("the " + SizeText(image.Width, image.Height) + " image of " + Path +
                            " cannot be read");
        images.push_back(std::move(image));
    }
    for (const auto& need : IconSizes)
        if (std::none_of(images.begin(), images.end(), [&](const TIconImage& im) {
                return im.Width == need.Size && im.Height == need.Size;
            }))
            throw Exception(Path + " has no " + SizeText(need.Size, need.Size) + " image, for " +
                            need.User + "; it needs 16 x 16, 32 x 32 and 48 x 48");
    return images;
}

// Text that a name, a title or a description may be: one line, not empty.
const std::string& OneLine(const std::string& Name, const std::string& Text) {
    if (Text.empty() || std::any_of(Text.begin(), Text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        throw Exception("the " + Name +
                        " must be one line of text, not empty and without control characters");
    return Text;
}

// What the options set that follows from others: the title and the
// description follow the product unless given.
struct TNames {
    std::optional<std::string> Title, Description;
    explicit TNames(const TBrandOptions& Options)
        : Title(Options.Title ? Options.Title : Options.Product),
          Description(Options.Description ? Options.Description
                      : Options.Product   ? std::optional(OneLine("ProductName", *Options.Product) +
                                                          " installation launcher")
                                          : std::nullopt) {
        if (Title && Wide(OneLine("title", *Title)).size() > TitleLimit)
            throw Exception("the title has " + std::to_string(Wide(*Title).size()) +
                            " characters; the task bar shows at most " +
                            std::to_string(TitleLimit));
    }
};

// The launcher's version resource with the new version and texts.
TVersionResource NewVersion(const TBrandOptions& Options, const TNames& Names,
                            const TLauncherFile& Launcher) {
    TVersionResource resource;
    TVESKVersionInfo info(nullptr, false);
    info.SetFileName(Wide(Launcher.Path()));
    if (info.InfoExists()) {
        resource.Fixed.FileVersionMS = info.FileVersionMS();
        resource.Fixed.FileVersionLS = info.FileVersionLS();
        resource.Fixed.ProductVersionMS = info.ProductVersionMS();
        resource.Fixed.ProductVersionLS = info.ProductVersionLS();
        resource.Fixed.FileFlagsMask = info.FileFlagsMask();
        resource.Fixed.FileFlags = info.FileFlags();
        resource.Fixed.FileOS = info.FileOS();
        resource.Fixed.FileType = info.FileType();
        resource.Fixed.FileSubtype = info.FileSubtype();
        if (info.Language() || info.CharSet()) {
            resource.Language = static_cast<WORD>(info.Language());
            resource.CodePage = static_cast<WORD>(info.CharSet());
        }
        for (const char* name : VersionNames)
            if (std::string v =
                    ReadVersionString(Launcher.Path(), resource.Language, resource.CodePage, name);
                !v.empty())
                resource.SetString(name, v);
    } else {
        resource.Fixed.FileOS = VOS_NT_WINDOWS32;
        resource.Fixed.FileType = VFT_APP;
    }
    if (!Options.Version.empty()) {
        auto [ms, ls] = ParseVersion(Options.Version);
        resource.Fixed.FileVersionMS = resource.Fixed.ProductVersionMS = ms;
        resource.Fixed.FileVersionLS = resource.Fixed.ProductVersionLS = ls;
        resource.SetString("FileVersion", Options.Version);
        resource.SetString("ProductVersion", Options.Version);
    }
    for (auto [name, value] :
         {std::pair{"ProductName", &Options.Product}, std::pair{"CompanyName", &Options.Company},
          std::pair{"LegalCopyright", &Options.Copyright},
          std::pair{"FileDescription", &Names.Description}})
        if (*value)
            resource.SetString(name, OneLine(name, **value));
    return resource;
}

// A text (UTF-8, as the manifest is written) as XML writes it between tags.
std::string XmlText(const std::string& Text) {
    std::string xml;
    for (char c : Text)
        xml += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return xml;
}

const char* const DescriptionTag = "<description>";
const char* const DescriptionEnd = "</description>";

// The text of the manifest's description, as written; empty without one.
std::string ManifestDescription(const std::string& Manifest) {
    const size_t start = Manifest.find(DescriptionTag);
    const size_t end = Manifest.find(DescriptionEnd);
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return Manifest.substr(start + strlen(DescriptionTag), end - start - strlen(DescriptionTag));
}

// The launcher's manifest with Description as its description.
std::string NewManifest(const TLauncherFile& Launcher, const std::string& Description) {
    std::string manifest = Launcher.Resource(RT_MANIFEST, ManifestResource);
    const size_t start = manifest.find(DescriptionTag);
    const size_t end = manifest.find(DescriptionEnd);
    if (start == std::string::npos || end == std::string::npos || end < start)
        throw Exception(Launcher.Path() + " carries no manifest with a description, so it is not "
                                          "an AutoRun launcher");
    const size_t text = start + strlen(DescriptionTag);
    return manifest.replace(text, end - text, XmlText(Description));
}

// The block of sixteen strings that holds the title: the launcher's only
// string, the others empty.
std::vector<BYTE> TitleStrings(const std::string& Title) {
    const std::wstring title = Wide(Title);
    std::vector<BYTE> block;
    for (UINT i = 0; i < 16; ++i) {
        const bool it = i == TitleStringId % 16;
        const WORD size = it ? static_cast<WORD>(title.size()) : 0;
        PutBytes(block, &size, 2);
        if (it)
            PutBytes(block, title.data(), 2 * title.size());
    }
    return block;
}

void Update(HANDLE Handle, LPCSTR Type, LPCSTR Name, WORD Language, const std::vector<BYTE>& Data) {
    if (!UpdateResourceA(Handle, Type, Name, Language,
                         Data.empty() ? nullptr : const_cast<BYTE*>(Data.data()),
                         static_cast<DWORD>(Data.size())))
        RaiseLastError({"cannot write the launcher's resources"});
}

// A resource of a module, as its enumeration names it: a name or a number.
struct TResourceId {
    std::string Name;
    WORD Number; // when Name is empty
    LPCSTR Get() const { return Name.empty() ? MAKEINTRESOURCEA(Number) : Name.c_str(); }
};

TResourceId IdOf(LPCSTR Name) {
    return IS_INTRESOURCE(Name)
               ? TResourceId{"", static_cast<WORD>(reinterpret_cast<ULONG_PTR>(Name))}
               : TResourceId{Name, 0};
}

// The enumerations' callbacks add what they are given to the list; a failure
// ends the enumeration, which then reports it, rather than leave the callback.
template <class T> BOOL AddTo(LONG_PTR List, auto Make) noexcept {
    try {
        reinterpret_cast<std::vector<T>*>(List)->push_back(Make());
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}
BOOL CALLBACK AddType(HMODULE, LPSTR Type, LONG_PTR List) {
    return AddTo<TResourceId>(List, [&] { return IdOf(Type); });
}
BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR Name, LONG_PTR List) {
    return AddTo<TResourceId>(List, [&] { return IdOf(Name); });
}
BOOL CALLBACK AddLanguage(HMODULE, LPCSTR, LPCSTR, WORD Language, LONG_PTR List) {
    return AddTo<WORD>(List, [&] { return Language; });
}

// Writes every resource of Module into Handle but the bitmap DroppedBitmap.
// An update begun without the file's resources then holds all the others:
// Wine's writer keeps a resource it is told to delete, so the copy is
// written whole without it.
void CopyResourcesBut(HANDLE Handle, HMODULE Module, const char* DroppedBitmap) {
    auto read = [](BOOL Listed) {
        if (!Listed)
            RaiseLastError({"cannot read the launcher's resources"});
    };
    std::vector<TResourceId> types;
    read(EnumResourceTypesA(Module, AddType, reinterpret_cast<LONG_PTR>(&types)));
    for (const TResourceId& type : types) {
        std::vector<TResourceId> names;
        read(EnumResourceNamesA(Module, type.Get(), AddName, reinterpret_cast<LONG_PTR>(&names)));
        for (const TResourceId& name : names) {
            if (type.Get() == RT_BITMAP && name.Name == DroppedBitmap)
                continue;
            std::vector<WORD> languages;
            read(EnumResourceLanguagesA(Module, type.Get(), name.Get(), AddLanguage,
                                        reinterpret_cast<LONG_PTR>(&languages)));
            for (WORD language : languages) {
                HRSRC res = FindResourceExA(Module, type.Get(), name.Get(), language);
                HGLOBAL data = res ? LoadResource(Module, res) : nullptr;
                const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
                read(bytes != nullptr);
                Update(Handle, type.Get(), name.Get(), language,
                       std::vector<BYTE>(bytes, bytes + SizeofResource(Module, res)));
            }
        }
    }
}

// Writes the icon images under the ids of the launcher's old ones (more are
// added after the highest id in use), drops old images no longer named, and
// writes the group that names them.
void UpdateIcon(HANDLE Handle, const TLauncherFile& Launcher,
                const std::vector<TIconImage>& Images) {
    const WORD language = LanguageOf(Launcher.Module(), RT_GROUP_ICON, "MAINICON",
                                     MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    std::vector<WORD> old = Launcher.IconIds(), all = Launcher.AllIconIds();
    WORD next = all.empty() ? 1 : static_cast<WORD>(*std::max_element(all.begin(), all.end()) + 1);
    std::vector<BYTE> group;
    const WORD header[3] = {0, 1, static_cast<WORD>(Images.size())};
    PutBytes(group, header, sizeof header);
    for (size_t i = 0; i < Images.size(); ++i) {
        const TIconImage& im = Images[i];
        WORD id = i < old.size() ? old[i] : next++;
        WORD imageLanguage = LanguageOf(Launcher.Module(), RT_ICON, MAKEINTRESOURCEA(id), language);
        Update(Handle, RT_ICON, MAKEINTRESOURCEA(id), imageLanguage, im.Data);
        const BYTE sizes[4] = {static_cast<BYTE>(im.Width & 0xFF),
                               static_cast<BYTE>(im.Height & 0xFF), 0, 0};
        PutBytes(group, sizes, sizeof sizes);
        PutBytes(group, &im.Planes, 2);
        PutBytes(group, &im.BitCount, 2);
        const DWORD size = static_cast<DWORD>(im.Data.size());
        PutBytes(group, &size, 4);
        PutBytes(group, &id, 2);
    }
    for (size_t i = Images.size(); i < old.size(); ++i)
        Update(Handle, RT_ICON, MAKEINTRESOURCEA(old[i]),
               LanguageOf(Launcher.Module(), RT_ICON, MAKEINTRESOURCEA(old[i]), language), {});
    Update(Handle, RT_GROUP_ICON, "MAINICON", language, group);
}

// The written copy, read back as the launcher will read it.
void Verify(const std::string& Path, const TBrandOptions& Options, const TNames& Names,
            const std::string& Layout, const TVersionResource* Version,
            const std::vector<TPictureData>& Pictures) {
    TLauncherFile copy(Path);
    if (!Options.Layout.empty() && copy.Resource(RT_RCDATA, LayoutResource) != Layout)
        throw Exception("the branded launcher does not read its new layout back");
    if (Names.Title && copy.Title() != Wide(*Names.Title))
        throw Exception("the branded launcher does not read its new title back");
    if (Names.Description && ManifestDescription(copy.Resource(RT_MANIFEST, ManifestResource)) !=
                                 XmlText(*Names.Description))
        throw Exception("the branded launcher does not read its new manifest back");
    for (const TPictureData& p : Pictures) {
        SIZE s = copy.PictureSize(p.Double);
        if (s.cx != p.Size.cx || s.cy != p.Size.cy)
            throw Exception("the branded launcher does not read its new picture back");
    }
    if (!Options.Icon.empty() && !TUniqueIcon(static_cast<HICON>(
                                     LoadImageA(copy.Module(), "MAINICON", IMAGE_ICON, 48, 48, 0))))
        throw Exception("the branded launcher does not read its new icon back");
    if (Version) {
        TVESKVersionInfo info(nullptr, false);
        info.SetFileName(Wide(Path));
        for (const auto& [name, value] : Version->Strings)
            if (ReadVersionString(Path, Version->Language, Version->CodePage, name) != value)
                throw Exception("the branded launcher does not read its new " + name + " back");
        if (!Options.Version.empty() && info.VersionString() != Options.Version) {
            // A version written as 01.2.3.4 reads back without the leading zero.
            auto [ms, ls] = ParseVersion(Options.Version);
            if (static_cast<DWORD>(info.FileVersionMS()) != ms ||
                static_cast<DWORD>(info.FileVersionLS()) != ls)
                throw Exception("the branded launcher does not read its new version back");
        }
    }
}

// A layout to store, judged as the launcher will read it; refused with the
// findings when it has errors, its warnings added to Warnings.
TLayoutJudgement JudgedLayout(const TBrandOptions& Options, const std::string& Layout,
                              std::vector<std::string>& Warnings) {
    const TLauncherResources resources(Options.Launcher);
    TLayoutJudgement judgement = JudgeLayout(Options.Layout, Layout);
    if (Options.Layout.empty()) // the launcher's own: only its size and texts count
        return judgement;
    if (judgement.Refused()) {
        std::vector<TFinding> errors;
        std::copy_if(judgement.Findings.begin(), judgement.Findings.end(),
                     std::back_inserter(errors), [](const TFinding& f) { return f.Error; });
        throw ELayoutRefused(std::move(errors));
    }
    for (const TFinding& f : judgement.Findings)
        Warnings.push_back(FormatFinding(f));
    return judgement;
}

// The texts of the written copy that read poorly, as it shows them with the
// English texts beside the launcher branded, or else with its layout's.
void WarnOfContrast(const std::string& Copy, const TBrandOptions& Options,
                    const TLayoutJudgement& Layout, std::vector<std::string>& Warnings) {
    const std::string folder = Options.Launcher.substr(0, Options.Launcher.find_last_of("\\/") + 1);
    const std::string english =
        (folder.empty() ? ".\\" : folder) + ConfigSchema::FilePath(ConfigSchema::FallbackLanguage);
    const bool texts = FileExists(LongPath(english));
    const TLauncherResources resources(Copy);
    TMediumWindow window(resources, english); // without the file, the layout's texts
    if (!texts)
        for (const auto& [name, caption] : Layout.Captions)
            if (auto* b = dynamic_cast<TCustomElPopupButton*>(window.Form().FindComponent(name)))
                b->SetCaption(caption);
    for (const TTextContrast& t : MeasureTextContrast(window))
        if (t.Ratio < LeastContrast)
            Warnings.push_back(FormatFinding({Options.Out, 0, false, ContrastAdvice(t)}));
}

} // namespace

std::string BrandLauncher(const TBrandOptions& Options, std::vector<std::string>& Warnings) {
    std::optional<TLauncherFile> launcher(std::in_place, Options.Launcher);
    const TNames names(Options);
    const bool versionWanted = !Options.Version.empty() || Options.Product || Options.Company ||
                               Options.Copyright || names.Description;
    if (Options.Pictures.empty() && Options.Icon.empty() && Options.Layout.empty() &&
        !versionWanted && !names.Title)
        throw Exception("nothing to brand: give --picture, --icon, --layout, --version, --product, "
                        "--company, --copyright, --title or --description");
    std::string layout = Options.Layout.empty() ? launcher->Resource(RT_RCDATA, LayoutResource)
                                                : ReadWholeFile(Wide(Options.Layout));
    // The mark some editors put before UTF-8 is no part of the layout.
    if (layout.rfind("\xEF\xBB\xBF", 0) == 0)
        layout.erase(0, 3);
    const TLayoutJudgement judgement = JudgedLayout(Options, layout, Warnings);
    const std::vector<TPictureData> pictures =
        ReadPictures(Options.Pictures, {judgement.WindowSize, launcher->PictureSize()}, Warnings);
    // A picture of the window's size alone replaces a larger copy of the old
    // one too, which would show at a high scale.
    const bool dropDouble = pictures.size() == 1 && launcher->PictureSize(true).cx;
    const std::vector<TIconImage> icon =
        Options.Icon.empty() ? std::vector<TIconImage>() : ReadIcon(Options.Icon);
    std::optional<TVersionResource> version;
    if (versionWanted)
        version = NewVersion(Options, names, *launcher);
    const std::string manifest =
        names.Description ? NewManifest(*launcher, *names.Description) : std::string();

    TOutputFile out(Options.Out);
    const std::wstring temp = Wide(out.TempPath());
    if (!CopyFileW(Wide(Options.Launcher).c_str(), temp.c_str(), FALSE))
        RaiseLastError({"cannot copy ", Options.Launcher});
    // A launcher taken from a disc is read-only; its copy must not be.
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A signature covers the whole file as it was: the changed copy drops it,
    // security directory and certificate table, to be signed again.
    if (launcher->Signed()) {
        std::string bytes = ReadWholeFile(temp);
        bytes.resize(launcher->CertificateOffset());
        Put<ULONGLONG>(bytes, Get<DWORD>(bytes, 0x3C) + SecurityEntry, 0);
        WriteWholeFile(temp, bytes);
    }
    {
        TUniqueUpdate update(BeginUpdateResourceW(temp.c_str(), dropDouble));
        if (!update)
            RaiseLastError({"cannot change the copy's resources"});
        const HMODULE module = launcher->Module();
        if (dropDouble)
            CopyResourcesBut(update.get(), module, DoublePictureName);
        const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
        // Written again under the language it has, so that it is replaced.
        auto replace = [&](LPCSTR Type, LPCSTR Name, const std::vector<BYTE>& Data) {
            Update(update.get(), Type, Name, LanguageOf(module, Type, Name, neutral), Data);
        };
        auto bytes = [](const std::string& Text) {
            return std::vector<BYTE>(Text.begin(), Text.end());
        };
        for (const TPictureData& p : pictures)
            replace(RT_BITMAP, p.Double ? DoublePictureName : PictureName, p.Dib);
        if (!icon.empty())
            UpdateIcon(update.get(), *launcher, icon);
        if (!Options.Layout.empty())
            replace(RT_RCDATA, LayoutResource, bytes(layout));
        if (version)
            replace(RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO), version->Bytes());
        if (!manifest.empty())
            replace(RT_MANIFEST, ManifestResource, bytes(manifest));
        if (names.Title)
            replace(RT_STRING, TitleBlock, TitleStrings(*names.Title));
        if (!EndUpdateResourceA(update.release(), FALSE))
            RaiseLastError({"cannot write the copy's resources"});
    }
    {
        std::string bytes = ReadWholeFile(temp);
        Put<DWORD>(bytes, Get<DWORD>(bytes, 0x3C) + ChecksumField, ProgramChecksum(bytes));
        WriteWholeFile(temp, bytes);
    }
    Verify(out.TempPath(), Options, names, layout, version ? &*version : nullptr, pictures);
    if (!pictures.empty() || !Options.Layout.empty())
        WarnOfContrast(out.TempPath(), Options, judgement, Warnings);
    // The launcher's file stays mapped while it is loaded: let it go before
    // a copy takes its place.
    const bool signedLauncher = launcher->Signed();
    launcher.reset();
    out.Commit();

    std::string account = Options.Launcher + " branded into " + Options.Out + ":";
    for (const std::string& p : Options.Pictures)
        account += " picture " + p + ",";
    if (Options.Pictures.size() == 1 && pictures[0].Double) {
        account.pop_back();
        account += " (and a copy at half its size),";
    }
    if (dropDouble) {
        account.pop_back();
        account += " (the old one of twice the size dropped),";
    }
    for (auto [name, file] :
         {std::pair{"icon", &Options.Icon}, std::pair{"layout", &Options.Layout},
          std::pair{"version", &Options.Version}})
        if (!file->empty())
            account += std::string(" ") + name + " " + *file + ",";
    for (auto [name, value] :
         {std::pair{"product", &Options.Product}, std::pair{"company", &Options.Company},
          std::pair{"copyright", &Options.Copyright}, std::pair{"title", &names.Title},
          std::pair{"description", &names.Description}})
        if (*value)
            account += std::string(" ") + name + " '" + **value + "',";
    account.back() = '.';
    if (signedLauncher)
        account += " " + Options.Launcher +
                   " was signed; the changed copy carries no signature: sign it again.";
    return account;
}

ELayoutRefused::ELayoutRefused(std::vector<TFinding> Findings)
    : Exception(Findings.empty() ? "the layout is refused" : FormatFinding(Findings.front())),
      FFindings(std::move(Findings)) {}

std::string LauncherLayout(const std::string& Launcher) {
    return TLauncherFile(Launcher).Resource(RT_RCDATA, LayoutResource);
}
