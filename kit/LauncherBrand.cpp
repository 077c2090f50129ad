#include "kit/LauncherBrand.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/Platform.h"
#include "framework/ImageCodec.h"
#include "kit/Medium.h"
#include "kit/MediumWindow.h"
#include "kit/OutputFile.h"
#include "kit/Utf8.h"
#include "kit/VersionResource.h"

namespace {

// The icon sizes a launcher needs and who shows them.
const struct {
    int Size;
    const char* User;
} IconSizes[] = {{16, "the window's small icon"},
                 {32, "the window's icon"},
                 {48, "the icon Explorer shows for the launcher"}};

// The version strings a launcher carries, in the order they are written.
const char* const VersionNames[] = {"CompanyName",  "FileDescription", "FileVersion",
                                    "InternalName", "LegalCopyright",  "OriginalFilename",
                                    "ProductName",  "ProductVersion"};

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

    SIZE PictureSize() const {
        TUniqueBitmap picture(static_cast<HBITMAP>(
            LoadImageA(FModule.get(), "BACKGROUND", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        BITMAP info{};
        if (picture)
            GetObjectA(picture.get(), sizeof info, &info);
        return {info.bmWidth, info.bmHeight};
    }

    // The window's client size, from the launcher's own layout.
    SIZE WindowSize() const {
        TLauncherResources resources(FPath);
        TMediumWindow window(resources, "");
        return {window.Form().ClientWidth(), window.Form().ClientHeight()};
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
};

// A picture is of the window's size, or of the launcher's own picture's.
void CheckPictureSize(const std::string& Path, LONG Width, LONG Rows,
                      const TLauncherFile& Launcher) {
    const SIZE window = Launcher.WindowSize(), current = Launcher.PictureSize();
    if (!((Width == window.cx && Rows == window.cy) || (Width == current.cx && Rows == current.cy)))
        throw Exception(Path + " is " + SizeText(Width, Rows) + " pixels; the window needs " +
                        SizeText(window.cx, window.cy) + " (or " +
                        SizeText(current.cx, current.cy) + ", stretched to fill it)");
}

// A Windows bitmap the window can show, as it stands.
TPictureData ReadBitmap(const std::string& Path, const std::string& bytes,
                        const TLauncherFile& Launcher) {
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
    CheckPictureSize(Path, width, rows, Launcher);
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
    TPictureData picture{{width, rows}, {bytes.begin() + 14, bytes.begin() + 14 + header}};
    picture.Dib.insert(picture.Dib.end(), bytes.begin() + offset, bytes.begin() + offset + image);
    return picture;
}

// A PNG or JPEG picture decoded into the 24-bit bitmap the launcher reads, its
// transparent pixels shown over black, as the window has nothing behind its
// picture.
TPictureData DecodedPicture(const std::string& Path, const std::string& Bytes,
                            const TLauncherFile& Launcher, std::vector<std::string>& Warnings) {
    const TPixels pixels = DecodePicture(Bytes, "the picture " + Path);
    CheckPictureSize(Path, pixels.Width, pixels.Height, Launcher);
    if (HasTransparency(pixels))
        Warnings.push_back(Path +
                           " has transparent pixels: the launcher's picture has none, so they are "
                           "shown over black");
    const size_t stride = (static_cast<size_t>(pixels.Width) * 3 + 3) & ~size_t(3);
    const BITMAPINFOHEADER info{sizeof info,
                                pixels.Width,
                                pixels.Height, // bottom row first
                                1,
                                24,
                                BI_RGB,
                                static_cast<DWORD>(stride * pixels.Height),
                                2834, // 72 pixels per inch, as the launcher's own
                                2834,
                                0,
                                0};
    TPictureData picture{{pixels.Width, pixels.Height}, {}};
    PutBytes(picture.Dib, &info, sizeof info);
    picture.Dib.resize(sizeof info + stride * pixels.Height);
    for (int y = 0; y < pixels.Height; ++y) {
        BYTE* row = picture.Dib.data() + sizeof info + stride * (pixels.Height - 1 - y);
        for (int x = 0; x < pixels.Width; ++x) {
            const DWORD p = pixels.At(x, y), alpha = p >> 24;
            for (int c = 0; c < 3; ++c) // blue, green, red
                row[3 * x + c] = static_cast<BYTE>((((p >> (8 * c)) & 0xFF) * alpha + 127) / 255);
        }
    }
    return picture;
}

// A background picture of the window's size that the window can show: a
// Windows bitmap, a PNG or a JPEG picture, told apart by their contents.
TPictureData ReadPicture(const std::string& Path, const TLauncherFile& Launcher,
                         std::vector<std::string>& Warnings) {
    const std::string bytes = ReadWholeFile(Wide(Path));
    if (bytes.compare(0, 2, "BM") == 0)
        return ReadBitmap(Path, bytes, Launcher);
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 || bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return DecodedPicture(Path, bytes, Launcher, Warnings);
    throw Exception(Path + " is not a picture the kit reads: give a Windows bitmap (.bmp), a PNG "
                           "or a JPEG picture");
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

// The launcher's version resource with the new version and texts.
TVersionResource NewVersion(const TBrandOptions& Options, const TLauncherFile& Launcher) {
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
          std::pair{"LegalCopyright", &Options.Copyright}}) {
        if (!*value)
            continue;
        const std::string& text = **value;
        if (text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20;
            }))
            throw Exception(std::string("the ") + name +
                            " must be one line of text, not empty and without control characters");
        resource.SetString(name, text);
    }
    return resource;
}

void Update(HANDLE Handle, LPCSTR Type, LPCSTR Name, WORD Language, const std::vector<BYTE>& Data) {
    if (!UpdateResourceA(Handle, Type, Name, Language,
                         Data.empty() ? nullptr : const_cast<BYTE*>(Data.data()),
                         static_cast<DWORD>(Data.size())))
        RaiseLastError({"cannot write the launcher's resources"});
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
void Verify(const std::string& Path, const TBrandOptions& Options, const TVersionResource* Version,
            const std::optional<TPictureData>& Picture) {
    TLauncherFile copy(Path);
    if (Picture) {
        SIZE s = copy.PictureSize();
        if (s.cx != Picture->Size.cx || s.cy != Picture->Size.cy)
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

} // namespace

std::string BrandLauncher(const TBrandOptions& Options, std::vector<std::string>& Warnings) {
    std::optional<TLauncherFile> launcher(std::in_place, Options.Launcher);
    const bool versionWanted =
        !Options.Version.empty() || Options.Product || Options.Company || Options.Copyright;
    if (Options.Picture.empty() && Options.Icon.empty() && !versionWanted)
        throw Exception("nothing to brand: give --picture, --icon, --version, --product, "
                        "--company or --copyright");
    std::optional<TPictureData> picture;
    if (!Options.Picture.empty())
        picture = ReadPicture(Options.Picture, *launcher, Warnings);
    const std::vector<TIconImage> icon =
        Options.Icon.empty() ? std::vector<TIconImage>() : ReadIcon(Options.Icon);
    std::optional<TVersionResource> version;
    if (versionWanted)
        version = NewVersion(Options, *launcher);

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
        TUniqueUpdate update(BeginUpdateResourceW(temp.c_str(), FALSE));
        if (!update)
            RaiseLastError({"cannot change the copy's resources"});
        const HMODULE module = launcher->Module();
        const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
        if (picture)
            Update(update.get(), RT_BITMAP, "BACKGROUND",
                   LanguageOf(module, RT_BITMAP, "BACKGROUND", neutral), picture->Dib);
        if (!icon.empty())
            UpdateIcon(update.get(), *launcher, icon);
        if (version)
            Update(update.get(), RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO),
                   LanguageOf(module, RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO), neutral),
                   version->Bytes());
        if (!EndUpdateResourceA(update.release(), FALSE))
            RaiseLastError({"cannot write the copy's resources"});
    }
    {
        std::string bytes = ReadWholeFile(temp);
        Put<DWORD>(bytes, Get<DWORD>(bytes, 0x3C) + ChecksumField, ProgramChecksum(bytes));
        WriteWholeFile(temp, bytes);
    }
    Verify(out.TempPath(), Options, version ? &*version : nullptr, picture);
    // The launcher's file stays mapped while it is loaded: let it go before
    // a copy takes its place.
    const bool signedLauncher = launcher->Signed();
    launcher.reset();
    out.Commit();

    std::string account = Options.Launcher + " branded into " + Options.Out + ":";
    if (picture)
        account += " picture " + Options.Picture + ",";
    if (!icon.empty())
        account += " icon " + Options.Icon + ",";
    if (!Options.Version.empty())
        account += " version " + Options.Version + ",";
    for (auto [name, value] :
         {std::pair{"product", &Options.Product}, std::pair{"company", &Options.Company},
          std::pair{"copyright", &Options.Copyright}})
        if (*value)
            account += std::string(" ") + name + " '" + **value + "',";
    account.back() = '.';
    if (signedLauncher)
        account += " " + Options.Launcher +
                   " was signed; the changed copy carries no signature: sign it again.";
    return account;
}
