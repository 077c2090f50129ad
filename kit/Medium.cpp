/*
 * Opens a medium folder and lists its language configuration files, and turns language codes
 * written in various ways into the platform's form. The constructor trims trailing separators,
 * checks that the folder exists, and lists each file that ConfigSchema takes as a language's.
 * Codes the platform knows are kept in its form with their code page. The list is sorted with the
 * fallback language first, then the stock languages in their order, then the rest alphabetically.
 * Path builds backslash paths for the system, and Display builds them with the separator the user
 * wrote.
 */
#include "kit/Medium.h"

#include <windows.h>

#include <algorithm>

#include "core/CodePage.h"
#include "core/Component.h"
#include "core/Exception.h"
#include "core/FileSystem.h"
#include "core/Handles.h"
#include "framework/IniFiles.h"
#include "kit/Utf8.h"
#include "launcher/ConfigSchema.h"

namespace {

// The OR with 0x20 lowers an uppercase ASCII letter before the range test; an empty string passes.
bool IsLetters(const std::string& S) {
    return std::all_of(S.begin(), S.end(),
                       [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

// Code as the platform writes a language, or a language and a region, when
// it has that form: two or three letters, then perhaps "-" and two letters or
// three digits ("pt-BR", "es-419"); empty otherwise.
std::string PlatformCode(const std::string& Code) {
    // Without a dash, substr takes the whole code as the language.
    const size_t dash = Code.find('-');
    const std::string language = Lower(Code.substr(0, dash));
    if (language.size() < 2 || language.size() > 3 || !IsLetters(language))
        return {};
    if (dash == std::string::npos)
        return language;
    // A second dash stays in the region and fails both the digits test and the letters test.
    std::string region = Code.substr(dash + 1);
    const bool digits =
        region.size() == 3 && region.find_first_not_of("0123456789") == std::string::npos;
    if (!digits && (region.size() != 2 || !IsLetters(region)))
        return {};
    // Upper-cases the region: "pt-br" becomes "pt-BR", and "es-419" is unchanged.
    for (char& c : region)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return language + "-" + region;
}

bool IsKnownLocale(const std::string& Code) {
    return IsValidLocaleName(Wide(Code).c_str()) != FALSE;
}

// The fallback ranks -1, stock languages rank by position, and all others rank 99; the sort breaks
// ties by code.
int LanguageRank(const std::string& Code) {
    using ConfigSchema::StockLanguages;
    if (Code == ConfigSchema::FallbackLanguage)
        return -1;
    auto* end = std::end(StockLanguages);
    auto* it =
        std::find_if(std::begin(StockLanguages), end, [&](const char* l) { return Code == l; });
    return it == end ? 99 : static_cast<int>(it - std::begin(StockLanguages));
}

std::wstring LocaleText(const std::wstring& Locale, LCTYPE Item) {
    // When GetLocaleInfoEx fails, the zeroed buffer yields an empty string.
    wchar_t text[LOCALE_NAME_MAX_LENGTH * 2] = {};
    GetLocaleInfoEx(Locale.c_str(), Item, text, static_cast<int>(std::size(text)));
    return text;
}

// The language among the system's whose name, in English or in itself, is Name.
struct TNamedLanguage {
    std::wstring Name;
    std::wstring Code;
};
// Compares the English and native names, ignoring case, and stops the enumeration (FALSE) at the
// first match. The answer is the ISO 639 language code alone, without a region.
BOOL CALLBACK MatchLanguageName(LPWSTR Locale, DWORD, LPARAM Param) {
    auto* wanted = reinterpret_cast<TNamedLanguage*>(Param);
    for (LCTYPE item : {LOCALE_SENGLISHLANGUAGENAME, LOCALE_SNATIVELANGUAGENAME})
        if (CompareStringOrdinal(LocaleText(Locale, item).c_str(), -1, wanted->Name.c_str(), -1,
                                 TRUE) == CSTR_EQUAL) {
            wanted->Code = LocaleText(Locale, LOCALE_SISO639LANGNAME);
            return FALSE;
        }
    return TRUE;
}

} // namespace

std::string MistakenLanguageCode(const std::string& Code) {
    // A country's code written for its language, and codes the platform has
    // since renamed.
    static const struct {
        const char *Written, *Meant;
    } mistakes[] = {
        {"jp", "ja"}, {"gr", "el"},    {"ua", "uk"},    {"cz", "cs"},    {"dk", "da"},
        {"se", "sv"}, {"cn", "zh-CN"}, {"kr", "ko"},    {"br", "pt-BR"}, {"ee", "et"},
        {"si", "sl"}, {"rs", "sr"},    {"vn", "vi"},    {"il", "he"},    {"iw", "he"},
        {"in", "id"}, {"ji", "yi"},    {"gb", "en-GB"}, {"tw", "zh-TW"}, {"hk", "zh-HK"},
        {"sp", "es"}, {"al", "sq"},    {"ge", "ka"},    {"by", "be"},    {"kz", "kk"}};
    // Lowered, with underscores turned into dashes, so "PT_br" is read as "pt-br".
    std::string code = Lower(Code);
    std::replace(code.begin(), code.end(), '_', '-');
    // dash serves only the UK rule: "en_uk" becomes "en-uk" and then "en-GB".
    const size_t dash = code.find('-');
    // Matches the whole code only: "jp" matches, "jp-jp" does not.
    for (const auto& m : mistakes)
        if (code == m.Written)
            return m.Meant;
    // The United Kingdom's region is GB.
    if (dash != std::string::npos && code.substr(dash + 1) == "uk")
        return PlatformCode(code.substr(0, dash) + "-GB");
    return {};
}

// Tries known mistakes first, then the code in platform form if the platform knows that locale,
// then a language name such as "German", which gives "de". Empty when none of these matches.
std::string SuggestedLanguageCode(const std::string& Code) {
    if (std::string meant = MistakenLanguageCode(Code); !meant.empty())
        return meant;
    std::string dashed = Code;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    if (const std::string code = PlatformCode(dashed); !code.empty() && IsKnownLocale(code))
        return code;
    TNamedLanguage named{Wide(Code), {}};
    EnumSystemLocalesEx(MatchLanguageName, LOCALE_WINDOWS, reinterpret_cast<LPARAM>(&named),
                        nullptr);
    return Utf8(named.Code);
}

std::string LanguageName(const std::string& Code) {
    return Utf8(LocaleText(Wide(Code), LOCALE_SENGLISHLANGUAGENAME));
}

// Lowers ASCII letters only; every other byte stays as it is.
std::string Lower(std::string S) {
    for (char& c : S)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return S;
}

std::wstring LongPath(const std::string& Path) {
    std::wstring wide = Wide(Path);
    // Paths shorter than MAX_PATH are returned unchanged.
    if (wide.size() < MAX_PATH)
        return wide;
    // The first call gives the size the path needs, terminator included. The second call returns
    // the length without the terminator, so resize drops it.
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    if (full.empty())
        return wide;
    // A UNC path such as "\\server\share" becomes "\\?\UNC\server\share"; any other full path gets
    // "\\?\".
    return full.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC" + full.substr(1) : L"\\\\?\\" + full;
}

char PathSeparator(const std::string& Path) {
    const bool slash = Path.find('/') != std::string::npos;
    const bool backslash = Path.find('\\') != std::string::npos;
    if (slash || backslash)
        return slash && !backslash ? '/' : '\\';
    wchar_t given[2];
    // With a two-character buffer, the call returns 1 only for a one-character value, so only
    // exactly "/" selects the slash.
    return GetEnvironmentVariableW(L"AUTORUNKIT_SEPARATOR", given, 2) == 1 && given[0] == L'/'
               ? '/'
               : '\\';
}

TMediumFolder::TMediumFolder(std::string Folder)
    : FFolder(std::move(Folder)), FSeparator(PathSeparator(FFolder)) {
    // Trims trailing separators but keeps one after a drive's colon ("D:\") and keeps a
    // one-character folder.
    while (FFolder.size() > 1 && (FFolder.back() == '/' || FFolder.back() == '\\') &&
           FFolder[FFolder.size() - 2] != ':')
        FFolder.pop_back();
    if (!FolderExists(LongPath(Path(""))))
        RaiseLastError({"cannot read the folder ", FFolder});

    WIN32_FIND_DATAW fd;
    // A failed search leaves the language list empty; the folder itself was already checked.
    TUniqueFind find(FindFirstFileW(Wide(Path(ConfigSchema::FilePath("*"))).c_str(), &fd));
    if (find) {
        do {
            const std::string relative = ConfigSchema::Folder + ("\\" + Utf8(fd.cFileName));
            const auto language = ConfigSchema::FileLanguage(relative);
            // Directories and names that ConfigSchema gives no language are skipped.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !language)
                continue;
            const std::string written(*language);
            const std::string code = PlatformCode(written);
            // Codes the platform does not know keep their written form, with code page 0.
            const bool read = !code.empty() && IsKnownLocale(code);
            FLanguageFiles.push_back(
                {read ? code : written, relative, read, read ? LanguageCodePage(code) : 0});
        } while (FindNextFileW(find.get(), &fd));
    }
    std::sort(FLanguageFiles.begin(), FLanguageFiles.end(), [](auto& a, auto& b) {
        return std::make_pair(LanguageRank(a.Code), a.Code) <
               std::make_pair(LanguageRank(b.Code), b.Code);
    });
}

std::string TMediumFolder::Path(const std::string& Relative) const {
    std::string path = FFolder;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.back() != '\\')
        path += '\\';
    return path + Relative;
}

std::string TMediumFolder::Display(const std::string& Relative) const {
    std::string rel = Relative;
    // Shows the path with the separator the user's folder was written with.
    std::replace(rel.begin(), rel.end(), '\\', FSeparator);
    if (rel.empty())
        return FFolder;
    // A folder kept as a root such as "D:\" already ends in a separator, so none is added.
    bool ends = FFolder.back() == '/' || FFolder.back() == '\\';
    return FFolder + (ends ? "" : std::string(1, FSeparator)) + rel;
}

const TMediumFolder::TLanguageFile* TMediumFolder::LanguageFile(const std::string& Code) const {
    // Compared case-insensitively; the first match in sorted order wins.
    for (const TLanguageFile& f : FLanguageFiles)
        if (SameText(f.Code, Code))
            return &f;
    return nullptr;
}

std::string TMediumFolder::LauncherPath(const TLanguageFile& File) const {
    return Path(ConfigSchema::FilePath(File.Code));
}

std::string TMediumFolder::LauncherFile() const {
    // Windows reads autorun.inf in the system's code page.
    const std::string open = Utf8FromCodePage(
        TIniFile(Wide(Path("autorun.inf"))).ReadText("autorun", "open", ""), CP_ACP);
    // The autorun.inf entry wins when it names an existing file; otherwise AutoRun.exe, or empty
    // if that is absent too.
    if (!open.empty() && FileExists(LongPath(Path(open))))
        return Display(open);
    return FileExists(LongPath(Path("AutoRun.exe"))) ? Display("AutoRun.exe") : std::string();
}
