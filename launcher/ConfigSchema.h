#pragma once
// What a configuration file Autorun\Autorun_<language>.ini holds for the
// launcher: its name, its sections, their keys, the kind of value each takes
// and what the launcher takes when one is missing, and how a target is read.
// The launcher reads by these rules and the kit checks a medium against them,
// so the two cannot drift apart. Values are read through TIniFile, which cuts
// them at TIniFile::ValueLimit.
//
// Constant data and plain functions: nothing of it runs before the launcher
// calls it.

#include <optional>
#include <string>
#include <string_view>

namespace ConfigSchema {

// The file of a language ("de", "pt-BR"): Autorun_<Language>.ini in the
// folder Folder below the launcher's own.
inline constexpr const char* Folder = "Autorun";
std::string FileName(std::string_view Language);
std::string FilePath(std::string_view Language);
// The language of a file's path File, the reverse of FilePath: the part of
// the path's last name between Autorun_ and .ini, letter case ignored as the
// file system ignores it; nothing for a path of another form or without a
// folder. A view into File.
std::optional<std::string_view> FileLanguage(std::string_view File);

// What a value is to the launcher; the kind says what a missing one gives.
enum class TKind {
    Text,    // shown as it stands; missing, Default
    Label,   // a label's text; missing, the label keeps its layout's
    Caption, // a button's caption; missing, the button shows its component name
    Target,  // a file below the launcher's folder or a web address; missing, nothing
    Flag,    // a whole number, on when not 0; missing or no number, off
};

struct TKey {
    const char* Section; // nullptr: each button's own, named after the button
    const char* Name;
    TKind Kind;
    const char* Default = "";    // of a Text
    const char* Label = nullptr; // of a Label: the component that shows it
};

// The window's own texts.
inline constexpr TKey NoAdmin{"ADMIN_MSG", "NOADMIN", TKind::Text,
                              "Administrator rights are required to install this product."};
// The window's caption, where each LineBreak becomes a line break.
inline constexpr TKey Product{"WELCOME", "PRODUCT", TKind::Text};
inline constexpr TKey Welcome{"WELCOME", "WELCOME1", TKind::Label, "", "lblWelcome1"};
inline constexpr TKey Copyright{"COPYRIGHT", "CAPTION", TKind::Label, "", "lblCopyright"};
inline constexpr const TKey* WindowKeys[] = {&NoAdmin, &Product, &Welcome, &Copyright};
inline constexpr const char* LineBreak = "%CRLF%";

// The keys of every button's section.
inline constexpr TKey Caption{nullptr, "CAPTION", TKind::Caption};
inline constexpr TKey Path{nullptr, "PATH", TKind::Target};
inline constexpr TKey Admin{nullptr, "ADMIN", TKind::Flag};
inline constexpr TKey Close{nullptr, "CLOSE", TKind::Flag};
inline constexpr const TKey* ButtonKeys[] = {&Caption, &Path, &Admin, &Close};

// The buttons, each with a section of its own named after it, in the order
// the launcher loads their captions; and the one that should close the window.
inline constexpr const char* Buttons[] = {"btnViewDocumentation", "btnInstall", "btnExit",
                                          "btnViewSystemRequirements"};
inline constexpr const char* ExitButton = "btnExit";

// A Target given to the shell as it stands: an address beginning with one of
// WebSchemes, in these letters. Any other is a file below the launcher's folder.
inline constexpr const char* WebSchemes[] = {"http://", "https://"};
bool IsWebAddress(const std::string& Target);

// The web packages: Targets under PackageKey followed by 1, 2, 3 ..., up to
// the first missing or empty one.
inline constexpr const char* PackageSection = "PackageForTheWeb";
inline constexpr const char* PackageKey = "PATH";

// The languages a medium has always come with, in the launcher's order of
// old, and the one whose file stands in for every language without its own.
inline constexpr const char* StockLanguages[] = {"de", "fr", "it", "en", "pt", "es"};
inline constexpr const char* FallbackLanguage = "en";

} // namespace ConfigSchema
