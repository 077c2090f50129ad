#pragma once
// An installation medium as the kit sees it: a folder with the launcher, its
// configuration files Autorun\Autorun_<ll>.ini and autorun.inf.

#include <string>
#include <vector>

#include "core/Platform.h"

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
        std::string Code;     // the two letters in lower case, as the file name gives them
        std::string Relative; // Autorun\Autorun_<ll>.ini as found
        bool Read;            // one of the languages the launcher chooses from
    };
    // The configuration files found, English first, then in the launcher's order.
    const std::vector<TLanguageFile>& LanguageFiles() const { return FLanguageFiles; }
    const TLanguageFile* LanguageFile(const std::string& Code) const;

    // The launcher autorun.inf starts when it names an existing file, else
    // AutoRun.exe; empty when neither exists.
    std::string LauncherFile() const;

private:
    std::string FFolder;
    char FSeparator;
    std::vector<TLanguageFile> FLanguageFiles;
};

// The languages the launcher chooses its configuration file from, in its order.
extern const char* const LauncherLanguages[6];

bool FileExists(const std::string& Path);
bool FolderExists(const std::string& Path);
