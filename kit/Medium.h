#pragma once
// An installation medium as the kit sees it: a folder with the launcher, its
// configuration files Autorun\Autorun_<ll>.ini and autorun.inf. Paths and
// names are UTF-8, as everywhere in the kit.

#include <string>
#include <vector>

class TMediumFolder {
public:
    // Folder as the user gave it; raises when it is not a folder.
    explicit TMediumFolder(std::string Folder);

    // The path of a file below the medium, for opening.
    std::string Path(const std::string& Relative) const;
    // The same path as the user would write it, with the separator of the
    // folder they named (a Linux user gets slashes).
    std::string Display(const std::string& Relative) const;

    struct TLanguageFile {
        // The part of the file's name after Autorun_: a language as the
        // platform names it ("de", "pt-BR", language in small letters,
        // region in capitals), or the name as written.
        std::string Code;
        std::string Relative; // Autorun\Autorun_<Code>.ini as found
        // A language the launcher picks this file for: a language, or a
        // language and region, that the system knows.
        bool Read;
        // The code page the launcher reads its texts in; 0 for a language
        // that has none.
        unsigned CodePage;
    };
    // The configuration files found: English first, then the stock languages
    // in the launcher's order, then the others by name.
    const std::vector<TLanguageFile>& LanguageFiles() const { return FLanguageFiles; }
    // The file of a language, the code compared ignoring case.
    const TLanguageFile* LanguageFile(const std::string& Code) const;
    // The path the launcher opens a language's file by: its language in the
    // name, whatever letter case the file's name has on the medium.
    std::string LauncherPath(const TLanguageFile& File) const;

    // The launcher autorun.inf starts when it names an existing file, else
    // AutoRun.exe, as the user would write it; empty when neither exists.
    std::string LauncherFile() const;

private:
    std::string FFolder;
    char FSeparator;
    std::vector<TLanguageFile> FLanguageFiles;
};

// The language a code people write by mistake is meant for, as the platform
// names it: a country's code ("ja" for jp, "sv" for se, "pt-BR" for br), an
// old code ("he" for iw), the United Kingdom's ("en-GB" for en-UK); empty for
// any other code. Some of them name languages of their own (se: Northern
// Sami), which the launcher picks the file for.
std::string MistakenLanguageCode(const std::string& Code);
// A name Autorun_<Code>.ini that the launcher never picks: a language name
// that would be, written as the platform writes it ("Autorun_pt-BR.ini" for
// Autorun_pt_BR.ini, "Autorun_en.ini" for Autorun_english.ini, "Autorun_ja.ini"
// for Autorun_jp.ini), or empty.
std::string SuggestedLanguageCode(const std::string& Code);
// The language's name in English, from the system's locale data ("Russian").
std::string LanguageName(const std::string& Code);

// Path, in UTF-8, in wide characters for asking the file system about it: a path past
// the platform's limit, which the kit's own paths below a medium can be, in
// its long form, which the platform takes beyond the limit.
std::wstring LongPath(const std::string& Path);
// The separator the user writes Path's names apart with, for the names the
// kit adds to it: a slash where Path has slashes and no backslash; for a
// name with neither, a slash when AUTORUNKIT_SEPARATOR says so (the Linux
// wrapper does); else a backslash.
char PathSeparator(const std::string& Path);
// S with the letters A to Z made small, as names compare.
std::string Lower(std::string S);
