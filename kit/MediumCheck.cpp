/*
 * Checks an installation medium and collects findings, each a file, a line (0 for the whole file),
 * an error or warning flag and a text. TChecker::Run first builds the launcher's stock window to
 * learn its button names and label texts, then loads the English file as a reference. It then runs
 * the per-file checks over every language file, checks autorun.inf and the lengths of names on the
 * medium, and reports contrast problems gathered across all files. Contrast readings pile up in
 * the checker while the files are checked and are judged only after every window has been
 * measured. Run then sorts the findings by file and line; CheckMedium and FormatFinding are the
 * entry points.
 */
#include "kit/MediumCheck.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "core/FileSystem.h"
#include "framework/Classes.h"
#include "framework/IniFiles.h"
#include "kit/EncodingGuess.h"
#include "kit/FontCoverage.h"
#include "kit/IniText.h"
#include "kit/MediumWindow.h"
#include "kit/TextContrast.h"
#include "kit/Utf8.h"
#include "launcher/ConfigSchema.h"

namespace Schema = ConfigSchema;

namespace {

using TKind = Schema::TKind;
using TKeys = std::vector<const Schema::TKey*>;
const char* const PackageSection = Schema::PackageSection;

// The characters of a name a disc keeps for Windows (Joliet's longest).
constexpr size_t JolietNameLimit = 103;
// The scale the window is measured at besides 100%: 150%, common on laptops.
constexpr int LargeDpi = 144;
constexpr size_t DriveRootLength = 3; // "E:\", the shortest folder a launcher runs from
// MAX_PATH counts the terminating null, so 259 characters are left for the path itself.
constexpr size_t PathLimit = MAX_PATH - 1;

// Compares ignoring case. substr clips to S's length, so an S shorter than Prefix compares
// unequal.
bool StartsWithText(const std::string& S, const char* Prefix) {
    return SameText(S.substr(0, strlen(Prefix)), Prefix);
}

// Levenshtein distance ignoring case, kept in one row. Each insertion, deletion or substitution
// costs 1, so "Captoin" against "Caption" gives 2: two swapped letters count as two substitutions.
size_t EditDistance(const std::string& A, const std::string& B) {
    std::string a = Lower(A), b = Lower(B);
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at j-1, which row[j-1] has already lost by this
        // point.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The cheapest of deleting from A, inserting from B, or substituting; a substitution
            // costs 0 when the letters match.
            size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

// "; did you mean X?" for the nearest candidate close enough to be a typo.
std::string Suggestion(const std::string& Name, const std::vector<std::string>& Candidates,
                       const char* Open = "", const char* Close = "") {
    // The strict < keeps the earliest of equally near candidates.
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    for (const std::string& c : Candidates) {
        size_t d = EditDistance(Name, c);
        if (!best || d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    // The tolerance is a third of the name, but never below 2. "CAPTON" (6 letters) allows 2 and
    // gets CAPTION at distance 1; a 12-letter name allows 4.
    if (!best || bestDistance > std::max<size_t>(2, Name.size() / 3))
        return "";
    return "; did you mean " + std::string(Open) + *best + Close + "?";
}

// A single & (not half of &&, which shows one) before a blank or at the end:
// it marks no letter as the access key, and is not shown.
bool HasLoneAmpersand(const std::string& Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '&')
            continue;
        // && is one shown ampersand, so both characters are skipped. "A && B" and "&Open" pass;
        // "Save &" and "R & D" do not.
        if (i + 1 < Text.size() && Text[i + 1] == '&')
            ++i;
        else if (i + 1 == Text.size() || Text[i + 1] == ' ')
            return true;
    }
    return false;
}

// The number of a web-package key written as the launcher asks for it
// (PATH1, PATH2, ...), or nothing.
std::optional<int> PackageNumber(const std::string& Key) {
    // Accepts the package key, ignoring case, followed by 1 to 5 digits with no leading zero, so
    // the number stays within int. "path12" gives 12; "PATH", "PATH01" and "PATH1a" give nothing.
    const size_t prefix = strlen(Schema::PackageKey);
    if (!StartsWithText(Key, Schema::PackageKey) || Key.size() <= prefix ||
        Key.size() > prefix + 5 || Key[prefix] == '0')
        return std::nullopt;
    int n = 0;
    for (size_t i = prefix; i < Key.size(); ++i) {
        if (Key[i] < '0' || Key[i] > '9')
            return std::nullopt;
        n = n * 10 + (Key[i] - '0');
    }
    return n;
}

// What the reader makes of a key: present or not, and its value.
std::optional<std::string> ReadValue(const TIniFile& Ini, const std::string& Section,
                                     const std::string& Key) {
    // The default is the single control character 0x01, and getting it back means the key is
    // absent. A key written with an empty value therefore counts as present.
    const std::string absent(1, '\x01');
    std::string v = Ini.ReadText(Section, Key, absent);
    if (v == absent)
        return std::nullopt;
    return v;
}

// The web-package list as the launcher walks it: PATH1, PATH2, ... up to the
// first missing or empty one.
std::vector<std::string> WebPackages(const TIniFile& Ini) {
    std::vector<std::string> listed;
    for (;;) {
        // The number asked for is the count found so far plus one. With PATH1, PATH2 and PATH4
        // set, the walk stops at the empty PATH3 and returns two values.
        std::string v = Ini.ReadText(PackageSection,
                                     Schema::PackageKey + std::to_string(listed.size() + 1), "");
        if (v.empty())
            return listed;
        listed.push_back(v);
    }
}

// Holds the state of one check of one medium. Run is called once: it fills FButtons, FLayoutTexts
// and FEnglish, which every later check reads.
class TChecker {
public:
    explicit TChecker(const TMediumFolder& Medium) : FMedium(Medium) {}

    std::vector<TFinding> Run();

private:
    // One language file as checked: its raw bytes, the parsed text that gives line numbers, and
    // the reader that gives values as the launcher sees them. Language refers to the medium's own
    // entry.
    struct TFile {
        const TMediumFolder::TLanguageFile& Language;
        std::string Display;
        std::string Bytes;
        TIniText Text;
        TIniFile Ini;
    };

    // Findings are kept in the order they are found; Run sorts them at the end.
    void Add(const std::string& File, int Line, bool Error, const std::string& Text) {
        FFindings.push_back({File, Line, Error, Text});
    }
    void Add(const TFile& F, int Line, bool Error, const std::string& Text) {
        Add(F.Display, Line, Error, Text);
    }
    // A text of the file (a value, a name), in the file's code page, as the
    // findings show it.
    static std::string Shown(const TFile& F, const std::string& Text) {
        // Names and values stay in the file's code page for comparing and become UTF-8 only for
        // messages.
        return Utf8FromCodePage(Text, F.Language.CodePage);
    }

    // The keys the launcher reads in Section; none for a section it never reads.
    TKeys KnownKeys(const std::string& Section) const;
    bool IsButton(const std::string& Section) const;
    void CheckLanguageFile(const TMediumFolder::TLanguageFile& Language);
    bool CheckEncoding(const TFile& F);
    void CheckNames(const TFile& F);
    void CheckDuplicates(const TFile& F);
    void CheckValue(const TFile& F, const std::string& Section, const std::string& Key, TKind Kind);
    void CheckFlag(const TFile& F, const std::string& Section, const std::string& Key);
    void CheckTarget(const TFile& F, const std::string& Section, const std::string& Key,
                     const std::string& Value);
    void CheckPackages(const TFile& F);
    void CheckLostLetters(const TFile& F);
    void CheckButtonSections(const TFile& F);
    void CheckExitCloses(const TFile& F, const std::string& Section);
    // What a user sees when Key of Section is missing.
    std::string MissingEffect(const std::string& Section, const std::string& Key) const;
    void CheckAgainstEnglish(const TFile& F);
    // What a caption of the window needs and has at one display scale: a
    // button's width for its caption, or a label's from its left edge to
    // the window's right.
    struct TCaptionRoom {
        // Line is the caption's line in the language file, or 0 when the file has none.
        int Line;
        std::string What;
        int Left, Needed, Available;
        // At 150% both widths are measured in the larger window, so Cut compares like with like.
        bool Cut() const { return Needed > Available; }
    };
    // The window's captions, in the same order at every scale.
    std::vector<TCaptionRoom> CaptionRooms(const TFile& F, const TMediumWindow& Window) const;
    void CheckWindow(const TFile& F);
    void CheckCaseTwin(const TMediumFolder::TLanguageFile& Language);
    void CheckContrast(const TFile& F, TMediumWindow& Window);
    void ReportContrast();
    void CheckAutorunInf();
    // Names below Folder (relative, "" for the medium's root) too long for a disc.
    void CheckDiscNames(const std::string& Folder);

    const TMediumFolder& FMedium;
    std::unique_ptr<TLauncherResources> FResources;
    // Taken from the stock window. A section whose name matches one of these, ignoring case, is
    // read as a button's.
    std::vector<std::string> FButtons;               // the buttons' component names, their sections
    // Captions of the stock layout in UTF-8, shown when a language file leaves a label's text out.
    std::map<std::string, std::string> FLayoutTexts; // the labels' texts by component name
    // Null when there is no English file; CheckAgainstEnglish then does nothing.
    std::unique_ptr<TIniFile> FEnglish;
    std::vector<TFinding> FFindings;
    // Texts that read poorly, by control: each language file's measure, at
    // the line of the text.
    struct TPoor {
        std::string Control;
        std::vector<std::pair<TFinding, TTextContrast>> Files;
    };
    // One entry per control, added in the order controls first read poorly.
    std::vector<TPoor> FPoorContrast;
    // Counts the windows measured. ReportContrast compares it with how many files a control read
    // poorly in.
    int FWindowsMeasured = 0;
};

std::vector<TFinding> TChecker::Run() {
    const std::string folder = FMedium.Display("Autorun");
    // With no language file nothing else is checked, not even autorun.inf.
    if (FMedium.LanguageFiles().empty()) {
        Add(folder, 0, true,
            "no configuration files " + Schema::FileName("<ll>") +
                ": the launcher shows its layout's texts and its buttons do nothing");
        return FFindings;
    }
    // When the launcher's resources cannot be loaded, the check goes on with the stock resources,
    // chosen by an empty name, so the texts can still be measured.
    try {
        FResources = std::make_unique<TLauncherResources>(FMedium.LauncherFile());
    } catch (const Exception& e) {
        Add(FMedium.LauncherFile(), 0, true,
            e.Message() + "; the texts are measured in the stock launcher's window");
        FResources = std::make_unique<TLauncherResources>("");
    }
    {
        // The window is built without a language file, so its captions are the layout's own. The
        // block ends its life before the files are checked.
        TMediumWindow stock(*FResources, "");
        for (TCustomElPopupButton* b : stock.Buttons())
            FButtons.push_back(b->Name());
        for (const Schema::TKey* k : Schema::WindowKeys)
            if (auto* label = k->Label
                                  ? dynamic_cast<TControl*>(stock.Form().FindComponent(k->Label))
                                  : nullptr)
                FLayoutTexts[k->Label] = Utf8FromCodePage(label->Caption(), CP_ACP);
    }
    // The English file is read once here in its own code page, as the reference for every other
    // language.
    if (const auto* en = FMedium.LanguageFile(Schema::FallbackLanguage))
        FEnglish = std::make_unique<TIniFile>(Wide(FMedium.Path(en->Relative)), en->CodePage);
    else
        Add(FMedium.Display(Schema::FilePath(Schema::FallbackLanguage)), 0, true,
            "missing: the launcher falls back to it for every language without a file of its "
            "own, and without it shows its layout's texts and buttons that do nothing");
    // The files come in the medium's order, English first, which CheckCaseTwin relies on to report
    // each pair once.
    for (const TMediumFolder::TLanguageFile& language : FMedium.LanguageFiles())
        CheckLanguageFile(language);
    CheckAutorunInf();
    CheckDiscNames("");
    ReportContrast();

    // Files are ranked by their first finding. The stable sort by (rank, line) puts line-0
    // findings first and keeps findings on the same line in the order they were found.
    std::vector<std::string> order;
    for (const TFinding& f : FFindings)
        if (std::find(order.begin(), order.end(), f.File) == order.end())
            order.push_back(f.File);
    auto rank = [&](const TFinding& f) {
        return std::make_pair(std::find(order.begin(), order.end(), f.File) - order.begin(),
                              f.Line);
    };
    std::stable_sort(FFindings.begin(), FFindings.end(),
                     [&](const TFinding& a, const TFinding& b) { return rank(a) < rank(b); });
    return FFindings;
}

// Every button section gets the same button keys. Other sections get the window keys whose section
// matches, ignoring case.
TKeys TChecker::KnownKeys(const std::string& Section) const {
    if (IsButton(Section))
        return TKeys(std::begin(Schema::ButtonKeys), std::end(Schema::ButtonKeys));
    TKeys keys;
    for (const Schema::TKey* k : Schema::WindowKeys)
        if (SameText(k->Section, Section))
            keys.push_back(k);
    return keys;
}

bool TChecker::IsButton(const std::string& Section) const {
    return std::any_of(FButtons.begin(), FButtons.end(),
                       [&](const std::string& b) { return SameText(b, Section); });
}

// The steps run in order, and each early return skips the later checks: an unreadable file, a file
// the launcher never picks, a failed encoding check, an empty file.
void TChecker::CheckLanguageFile(const TMediumFolder::TLanguageFile& Language) {
    const std::string path = FMedium.Path(Language.Relative);
    const std::string display = FMedium.Display(Language.Relative);
    // Runs before the file is read, so a name clash is reported even for a file that cannot be
    // opened.
    CheckCaseTwin(Language);
    std::string bytes;
    try {
        bytes = ReadWholeFile(Wide(path));
    } catch (const Exception& e) {
        Add(display, 0, true, e.Message());
        return;
    }
    // No other check is run on a file the launcher never picks.
    if (!Language.Read) {
        const std::string suggested = SuggestedLanguageCode(Language.Code);
        Add(display, 0, false,
            "the launcher never picks this file: it looks for " + Schema::FileName("<language>") +
                " and " + Schema::FileName("<language>-<REGION>") +
                ", named by the system's codes (ru, pt-BR)" +
                (suggested.empty() ? "; " + Language.Code + " is no language the system knows"
                                   : "; did you mean " + Schema::FileName(suggested) + "?"));
        return;
    }
    // Only a warning: the file is still read, for the language its name really stands for.
    if (const std::string meant = MistakenLanguageCode(Language.Code); !meant.empty())
        Add(display, 0, false,
            "the launcher picks this file for " + LanguageName(Language.Code) + " (" +
                Language.Code + "); if it is meant for " + LanguageName(meant) + ", name it " +
                Schema::FileName(meant));
    // Bytes is a copy, since the TFile keeps the bytes, the parsed text and the reader together.
    TFile f{Language, display, bytes, TIniText(bytes), TIniFile(Wide(path), Language.CodePage)};
    if (!CheckEncoding(f))
        return;
    // Runs after the encoding check, since a binary file is reported there instead.
    if (f.Text.Lines().empty()) {
        Add(f, 0, true,
            "empty: the launcher shows " + LanguageName(Language.Code) +
                " users its layout's texts, and buttons that read their names (" + FButtons[0] +
                ", ...) and do nothing");
        return;
    }
    CheckNames(f);
    CheckDuplicates(f);
    // Only keys the launcher reads, and only those present, get their values checked; unknown ones
    // are reported by CheckNames.
    for (const std::string& section : f.Ini.ReadSections())
        for (const Schema::TKey* k : KnownKeys(section))
            if (ReadValue(f.Ini, section, k->Name))
                CheckValue(f, section, k->Name, k->Kind);
    CheckPackages(f);
    CheckLostLetters(f);
    CheckButtonSections(f);
    CheckAgainstEnglish(f);
    CheckWindow(f);
}

// Returns false only when nothing else in the file can be checked: a binary file, or a language
// with code page 0. Wrong encodings are reported, but checking goes on.
bool TChecker::CheckEncoding(const TFile& F) {
    const int line = F.Text.FirstAffectedLine();
    if (F.Text.Encoding() == TTextEncoding::Binary) {
        Add(F, line, true, "not a text file: the launcher cannot read its texts and actions");
        return false;
    }
    const std::string language = LanguageName(F.Language.Code);
    // Code page 0 means the language has no 8-bit code page to show it in.
    if (F.Language.CodePage == 0) {
        Add(F, 0, true,
            language +
                " has no 8-bit code page: the launcher shows this file's texts in the system's, "
                "which has no letters for it; leave the file out, and the launcher shows " +
                language + " users the English one");
        return false;
    }
    // A code page such as 1251 is named as "Windows-1251" in the messages.
    const std::string codePage = "Windows-" + std::to_string(F.Language.CodePage);
    const std::string reads = "the launcher reads " + language + " as 8-bit text in " + codePage;
    switch (F.Text.Encoding()) {
    case TTextEncoding::Utf8:
        Add(F, line, true,
            "saved as UTF-8: " + reads +
                " and shows each letter beyond ASCII as two or three wrong ones; save it as " +
                codePage);
        break;
    case TTextEncoding::Utf8Bom:
        Add(F, line, true,
            "saved as UTF-8 with a byte-order mark: " + reads +
                ", may lose the first line and shows letters beyond ASCII wrongly; save it as " +
                codePage);
        break;
    case TTextEncoding::Utf16:
        Add(F, line, false,
            "saved as UTF-16: the launcher converts each text to " + codePage +
                ", the code page it shows " + language +
                " in, and a letter that code page lacks becomes '?'; save it as " + codePage +
                ", as the launcher shows it");
        break;
    default:
        // When an encoding is guessed, the listing of foreign characters below is skipped for the
        // file.
        if (const auto guess = GuessEncoding(F.Bytes, F.Language.CodePage)) {
            Add(F, guess->Line, true,
                "saved as " + guess->Name + ", it seems: " + reads + ", which makes '" +
                    guess->Own + "' of what " + guess->Name + " reads as '" + guess->Right +
                    "'; convert the file from " + guess->Name + " to " + codePage);
            return true;
        }
        break;
    }
    // Each group carries its line and either raw bytes or code points, as foreign.Bytes tells.
    for (const TForeignCharacters& foreign :
         ForeignCharacters(F.Bytes, F.Text.Encoding(), F.Language.CodePage)) {
        std::string list;
        for (unsigned code : foreign.Codes) {
            char text[16];
            // Bytes are printed as two hex digits ("0x9D"), code points as four ("U+0153").
            std::snprintf(text, sizeof text, foreign.Bytes ? "0x%02X" : "U+%04X", code);
            list += (list.empty() ? "" : ", ") + std::string(text);
        }
        // The message is worded for one code or for several.
        const bool one = foreign.Codes.size() == 1;
        Add(F, foreign.Line, true,
            foreign.Bytes
                ? (one ? "byte " : "bytes ") + list + (one ? " is" : " are") + " no letter of " +
                      codePage + ", the code page the launcher shows " + language +
                      " in: the file was saved in another; save it as " + codePage
                : list + (one ? " is" : " are") + " not in " + codePage +
                      ", the code page the launcher shows " + language + " in, so it cannot show " +
                      (one ? "it" : "them") + "; write the text without " + (one ? "it" : "them"));
    }
    return true;
}

void TChecker::CheckNames(const TFile& F) {
    // The names a misspelt section is compared with: the buttons, the window keys' sections and
    // the package section. Repeats change no suggestion.
    std::vector<std::string> sections = FButtons;
    for (const Schema::TKey* k : Schema::WindowKeys)
        sections.push_back(k->Section);
    sections.push_back(PackageSection);
    // A known section that is misspelt still counts as unknown here; only its keys' names are
    // compared.
    for (const std::string& section : F.Ini.ReadSections()) {
        const int line = F.Text.LineOf(section);
        const TKeys keys = KnownKeys(section);
        const bool package = SameText(section, PackageSection);
        if (keys.empty() && !package) {
            Add(F, line, false,
                "unknown section [" + Shown(F, section) + "]: the launcher never reads it" +
                    Suggestion(section, sections, "[", "]"));
            continue;
        }
        for (const std::string& key : F.Ini.ReadSection(section)) {
            std::vector<std::string> names;
            // Outside the package section a key is compared with the names the section knows.
            if (!package) {
                for (const Schema::TKey* k : keys)
                    names.push_back(k->Name);
            } else if (PackageNumber(key)) {
                // Numbered package keys are judged by CheckPackages.
                continue;
            } else {
                // min keeps substr in range for a key shorter than the package key.
                std::string digits =
                    key.substr(std::min<size_t>(strlen(Schema::PackageKey), key.size()));
                // Leading zeros are dropped, so "PATH007" is offered PATH7. "PATH" and "PATH0" end
                // up with no digits and are offered PATH1.
                digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
                names.push_back(Schema::PackageKey + (digits.empty() ? std::string("1") : digits));
            }
            // The same name in other letter case is accepted.
            if (std::any_of(names.begin(), names.end(),
                            [&](const std::string& n) { return SameText(n, key); }))
                continue;
            Add(F, F.Text.LineOf(section, key), false,
                "unknown key " + Shown(F, key) + " in [" + Shown(F, section) +
                    "]: the launcher never reads it" + Suggestion(key, names));
        }
    }
}

// Every line is compared with all the lines before it: section headers with headers, keys with
// keys of the same section name, both ignoring case.
void TChecker::CheckDuplicates(const TFile& F) {
    const auto& lines = F.Text.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        for (size_t j = 0; j < i; ++j) {
            const auto& earlier = lines[j];
            // The headers' empty keys would match one another, so a header is only compared with
            // other headers.
            if (!SameText(earlier.Section, l.Section) || earlier.Key.empty() != l.Key.empty() ||
                !SameText(earlier.Key, l.Key))
                continue;
            const std::string what = l.Key.empty()
                                         ? "[" + Shown(F, l.Section) + "]"
                                         : Shown(F, l.Key) + " in [" + Shown(F, l.Section) + "]";
            Add(F, l.Number, false,
                what + " again (first on line " + std::to_string(earlier.Number) +
                    "): the launcher reads only one of them");
            // Only the first earlier match is named: with three copies, both later ones point at
            // the first.
            break;
        }
    }
}

// Only called for keys present in the file. The value is read through the launcher's reader, so it
// is checked as the launcher gets it.
void TChecker::CheckValue(const TFile& F, const std::string& Section, const std::string& Key,
                          TKind Kind) {
    const TIniText::TLine* line = F.Text.KeyLine(Section, Key);
    // Without a line for the key, the section's line stands in for it.
    const int number = line ? line->Number : F.Text.LineOf(Section);
    // The raw line's length is what the reader cuts at ValueLimit.
    if (line && line->Value.size() > TIniFile::ValueLimit)
        Add(F, number, true,
            Key + " has " + std::to_string(line->Value.size()) +
                " characters: the launcher reads only the first " +
                std::to_string(TIniFile::ValueLimit));
    const std::string value = F.Ini.ReadText(Section, Key, "");
    switch (Kind) {
    case TKind::Flag:
        CheckFlag(F, Section, Key);
        break;
    case TKind::Target:
        if (!value.empty())
            CheckTarget(F, Section, Key, value);
        break;
    case TKind::Label:
    case TKind::Caption:
        // Only Product turns the line-break sequence into a break. In every other label or caption
        // it is shown as written.
        if (value.find(Schema::LineBreak) != std::string::npos)
            Add(F, number, false,
                Key + " shows " + Schema::LineBreak + " as it stands: only " +
                    Schema::Product.Name + " in [" + Schema::Product.Section +
                    "] turns it into a line break");
        if (HasLoneAmpersand(value))
            Add(F, number, false,
                Key + " has an & before a blank or at its end: a single & marks the next "
                      "character as the access key and is not shown; write && for an ampersand");
        break;
    case TKind::Text:
        break;
    }
}

// Collects every known text key, except flags and targets, whose value has a word with '?' where
// letters were. A single error is given at the earliest line.
void TChecker::CheckLostLetters(const TFile& F) {
    std::string first;
    std::vector<int> lines;
    // first is the first such word in section order, not in line order.
    for (const std::string& section : F.Ini.ReadSections())
        for (const Schema::TKey* k : KnownKeys(section)) {
            if (k->Kind == TKind::Flag || k->Kind == TKind::Target)
                continue;
            const std::string word =
                WordWithLostLetters(Shown(F, F.Ini.ReadText(section, k->Name, "")));
            if (word.empty())
                continue;
            if (first.empty())
                first = word;
            lines.push_back(F.Text.LineOf(section, k->Name));
        }
    if (lines.empty())
        return;
    std::sort(lines.begin(), lines.end());
    std::string more;
    for (size_t i = 1; i < lines.size(); ++i)
        more += (i == 1 ? " (also on line" + std::string(lines.size() > 2 ? "s " : " ") : ", ") +
                std::to_string(lines[i]);
    // A file meant for Windows-1252 lost its letters to ASCII. Any other was taken to have been
    // saved as Windows-1252.
    Add(F, lines.front(), true,
        "'?' stands for letters in '" + first + "'" + (more.empty() ? "" : more + ")") +
            ": the file was saved in a code page that lacks them (" +
            (F.Language.CodePage == 1252 ? "ASCII" : "Windows-1252, as on a Western system") +
            "), which put '?' in their place; write them again and save the file as Windows-" +
            std::to_string(F.Language.CodePage));
}

void TChecker::CheckFlag(const TFile& F, const std::string& Section, const std::string& Key) {
    const std::string value = F.Ini.ReadText(Section, Key, "");
    // Through the launcher's own reader: a value it cannot read as a number
    // gives whatever default the caller passes.
    if (value.empty() || F.Ini.ReadFlag(Section, Key, false) == F.Ini.ReadFlag(Section, Key, true))
        return;
    // Reading the flag once with each default tells the two apart: only a value the launcher
    // cannot read as a number follows the default.
    const int line = F.Text.LineOf(Section, Key);
    // Besides Close, the flags are read here as the administrator check.
    const std::string effect = SameText(Key, Schema::Close.Name)
                                   ? "the launcher stays open after the click"
                                   : "no administrator check is made";
    const std::string lower = Lower(value);
    // These words end up as off all the same, so they only get a warning.
    if (lower == "false" || lower == "no" || lower == "off") {
        Add(F, line, false,
            Key + "=" + value +
                " means off only because the launcher cannot read it as a "
                "number; write " +
                Key + "=0");
        return;
    }
    // All digits and signs, yet unreadable: the number is taken to be past the 32-bit range.
    bool digits = value.find_first_not_of("+-0123456789") == std::string::npos;
    Add(F, line, true,
        Key + "=" + Shown(F, value) +
            (digits ? " is past the 32-bit range" : " is not a whole number") +
            ": the launcher reads it as 0, so " + effect + "; write " + Key + "=1 (or " + Key +
            "=0)");
}

// The order of the tests matters: web addresses pass first, then near-web values, absolute paths,
// over-long paths, existing files, and finally arguments.
void TChecker::CheckTarget(const TFile& F, const std::string& Section, const std::string& Key,
                           const std::string& Value) {
    const int line = F.Text.LineOf(Section, Key);
    // The launcher converts a target from its file's code page where it
    // meets the wide path: so is it looked for here.
    const std::string target = Shown(F, Value);
    const std::string what = Key + "=" + target;
    // Value is tested as written, in the file's code page, since the web tests look only at ASCII
    // prefixes.
    if (Schema::IsWebAddress(Value))
        return;
    auto notWeb = [&](const std::string& Advice) {
        // The value is shortened to 60 bytes, then moved back past UTF-8 continuation bytes
        // (10xxxxxx) so no character is split.
        size_t cut = std::min<size_t>(60, what.size());
        while (cut < what.size() && (what[cut] & 0xC0) == 0x80) // inside a character
            --cut;
        Add(F, line, true,
            what.substr(0, cut) + (cut < what.size() ? "..." : "") +
                " is no web address to the launcher, which opens only values beginning with "
                "http:// or https:// (in small letters) as such and looks for a file of this "
                "name on the medium; " +
                Advice);
    };
    // Since IsWebAddress returned nothing, a scheme that matches here ignoring case differs only
    // in letter case.
    for (const char* scheme : Schema::WebSchemes)
        if (StartsWithText(Value, scheme))
            return notWeb(std::string("write ") + scheme + " in small letters");
    if (StartsWithText(Value, "www."))
        return notWeb("begin it with https:// (or http://)");
    size_t colon = Value.find(':');
    if (colon != std::string::npos && colon > 1 &&
        Value.find_first_of("\\/. ") > colon) // a scheme such as ftp: or mailto:
        return notWeb("give an https:// or http:// address or a file on the medium");
    // Value is never empty here, since CheckValue passes only non-empty targets.
    if ((colon == 1) || Value[0] == '\\' || Value[0] == '/') {
        Add(F, line, true,
            what + " is an absolute path: the launcher puts its own folder in front of every "
                   "PATH, so it is never found; give the path below the medium's root folder");
        return;
    }
    // The length is counted in UTF-16 units, as the platform counts it. With the 3 characters of
    // "E:\", a target of 257 gives 260, past 259.
    const size_t length = Wide(target).size();
    if (DriveRootLength + length > PathLimit) {
        Add(F, line, true,
            Key + " names a target of " + std::to_string(length) +
                " characters: with the launcher's folder in front it passes the platform's "
                "limit of " +
                std::to_string(PathLimit) + " even from a drive's root folder");
        return;
    }
    // A folder is accepted as well as a file.
    if (FileExists(LongPath(FMedium.Path(target))) || FolderExists(LongPath(FMedium.Path(target))))
        return;
    // At each blank, either the part before it is a file on the medium, or the value's first " /"
    // or " -" starts there. "setup.exe /quiet" is caught by both.
    for (size_t blank = target.find(' '); blank != std::string::npos;
         blank = target.find(' ', blank + 1))
        if (FileExists(LongPath(FMedium.Path(target.substr(0, blank)))) ||
            target.find(" /") == blank || target.find(" -") == blank) {
            Add(F, line, true,
                what + " has arguments: the launcher passes none and looks for a file named '" +
                    target + "'; start a file that needs no arguments");
            return;
        }
    // Reached only when no test above explains the missing target.
    Add(F, line, true, what + ": no such file on the medium");
}

void TChecker::CheckPackages(const TFile& F) {
    // Only the numbers the launcher reaches; those past them are reported next.
    const std::vector<std::string> listed = WebPackages(F.Ini);
    for (const std::string& key : F.Ini.ReadSection(PackageSection)) {
        std::optional<int> n = PackageNumber(key);
        // Keys that are not numbered, numbers the walk reaches, and empty values are left out.
        // With PATH1, PATH2 and PATH4 set, PATH4 is reported and PATH3 named as the stop.
        if (!n || *n <= static_cast<int>(listed.size()) ||
            F.Ini.ReadText(PackageSection, key, "").empty())
            continue;
        Add(F, F.Text.LineOf(PackageSection, key), true,
            Shown(F, key) +
                " is never read: the launcher stops at the first missing or empty number, PATH" +
                std::to_string(listed.size() + 1));
    }
    // Each button's PATH as written, empty for a button without one.
    TStringList started;
    for (const std::string& b : FButtons)
        started.Add(F.Ini.ReadText(b, Schema::Path.Name, ""));
    // A listed package must equal some button's PATH, as TStringList::IndexOf matches them.
    for (size_t i = 0; i < listed.size(); ++i)
        if (started.IndexOf(listed[i]) < 0) {
            std::string key = Schema::PackageKey + std::to_string(i + 1);
            Add(F, F.Text.LineOf(PackageSection, key), false,
                key + "=" + Shown(F, listed[i]) +
                    " is a web package no button starts with the same PATH: it is never tracked");
        }
}

void TChecker::CheckButtonSections(const TFile& F) {
    for (const std::string& b : FButtons) {
        // Only the Exit button must close the window; its messages differ.
        const bool exit = SameText(b, Schema::ExitButton);
        // An empty section reads the same as a missing one.
        if (F.Ini.ReadSection(b).empty()) {
            Add(F, 0, true,
                "no [" + b + "] section: the button reads '" + b + "' and " +
                    (exit ? "cannot close the window" : "starts nothing"));
            continue;
        }
        // ReadValue treats an empty CAPTION= as present, so only a key that is missing is
        // reported.
        if (!ReadValue(F.Ini, b, Schema::Caption.Name))
            Add(F, F.Text.LineOf(b), true,
                "[" + b + "] has no CAPTION: the button reads '" + b + "'");
        if (exit)
            CheckExitCloses(F, b);
    }
}

// Runs only on a non-empty Exit section.
void TChecker::CheckExitCloses(const TFile& F, const std::string& Section) {
    const char* const key = Schema::Close.Name;
    const std::optional<std::string> close = ReadValue(F.Ini, Section, key);
    // on holds only for a value the launcher reads as non-zero.
    const bool on = F.Ini.ReadFlag(Section, key, false);
    // A value the launcher cannot read as a number has a finding of its own.
    const bool number = on == F.Ini.ReadFlag(Section, key, true);
    // Quiet when CLOSE is set to a non-zero number, or to a value CheckFlag reports.
    if (close && !close->empty() && (on || !number))
        return;
    const std::string effect = ": its button does not close the window; ";
    // An empty or zero CLOSE is reported at its own line; a missing one at the section's line.
    if (close)
        Add(F, F.Text.LineOf(Section, key), true,
            "CLOSE=" + Shown(F, *close) + " in [" + Section + "]" + effect + "write CLOSE=1");
    else
        Add(F, F.Text.LineOf(Section), true,
            "[" + Section + "] has no CLOSE=1" + effect + "add CLOSE=1");
}

// The tests run in order: the package section, then the button keys, then the window keys. Any
// other button key is taken as the closing one.
std::string TChecker::MissingEffect(const std::string& Section, const std::string& Key) const {
    if (SameText(Section, PackageSection))
        return "the launcher does not wait for the program it names";
    if (IsButton(Section))
        return SameText(Key, Schema::Path.Name) ? "the button starts nothing"
               : SameText(Key, Schema::Admin.Name)
                   ? "no administrator check is made before it starts"
                   : "the window stays open after the click";
    if (SameText(Key, Schema::NoAdmin.Name))
        return "a user without administrator rights is refused in the launcher's own English "
               "text";
    if (SameText(Key, Schema::Product.Name))
        return "the window's title, which the task bar and screen readers show, is empty";
    // Only keys with a label of the layout have a text to show instead.
    for (const Schema::TKey* k : Schema::WindowKeys)
        if (k->Label && SameText(k->Section, Section) && SameText(k->Name, Key))
            return "the window shows the layout's text, '" + FLayoutTexts.at(k->Label) + "'";
    return "the launcher takes its default";
}

// Reports keys the English file has and this file lacks, using the effect MissingEffect gives for
// each.
void TChecker::CheckAgainstEnglish(const TFile& F) {
    // The English file is never compared with itself.
    if (!FEnglish || F.Language.Code == Schema::FallbackLanguage)
        return;
    // Only English package keys the launcher reaches count as known; with PATH1 and PATH2, an
    // English PATH5 is ignored.
    const int englishPackages = static_cast<int>(WebPackages(*FEnglish).size());
    const std::string english = Schema::FileName(Schema::FallbackLanguage);
    // English sections the launcher never reads are skipped.
    for (const std::string& section : FEnglish->ReadSections()) {
        const TKeys known = KnownKeys(section);
        const bool package = SameText(section, PackageSection);
        // A missing button section has a finding of its own.
        if ((known.empty() && !package) ||
            (IsButton(section) && F.Ini.ReadSection(section).empty()))
            continue;
        std::vector<std::string> effects;
        for (const std::string& key : FEnglish->ReadSection(section)) {
            // value_or(INT_MAX) makes a key that is not a package number unknown.
            bool knownKey = package ? PackageNumber(key).value_or(INT_MAX) <= englishPackages
                                    : std::any_of(known.begin(), known.end(),
                                                  [&](auto* k) { return SameText(k->Name, key); });
            // A missing caption, and Exit's CLOSE, have findings of their own.
            if (!knownKey || ReadValue(F.Ini, section, key) ||
                (IsButton(section) && SameText(key, Schema::Caption.Name)) ||
                (SameText(section, Schema::ExitButton) && SameText(key, Schema::Close.Name)))
                continue;
            // The effect is worked out for each missing key, and kept apart when the whole section
            // is missing.
            const std::string effect = MissingEffect(section, key);
            // When the section is missing altogether, its effects are gathered without repeats and
            // reported once.
            if (F.Ini.ReadSection(section).empty()) {
                if (std::find(effects.begin(), effects.end(), effect) == effects.end())
                    effects.push_back(effect);
                continue;
            }
            // Reported at the section's line, since the key has no line.
            Add(F, F.Text.LineOf(section), false,
                "no " + key + " in [" + section + "], which " + english + " has: " + effect);
        }
        if (effects.empty())
            continue;
        std::string all;
        for (const std::string& e : effects)
            all += (all.empty() ? "" : "; ") + e;
        Add(F, 0, false, "no [" + section + "] section, which " + english + " has: " + all);
    }
}

std::vector<TChecker::TCaptionRoom> TChecker::CaptionRooms(const TFile& F,
                                                           const TMediumWindow& Window) const {
    TfrmAutoRun& form = Window.Form();
    std::vector<TCaptionRoom> rooms;
    // Buttons come first, then the window keys' labels, in the schema's order. CheckWindow pairs
    // the two scales by index.
    for (TCustomElPopupButton* b : Window.Buttons()) {
        // A hidden button's caption is never read, so it is not measured.
        if (!ShownInWindow(*b))
            continue; // no one reads a hidden button's caption
        // The button measures its own caption against its inner width.
        auto fit = b->CaptionFit();
        rooms.push_back({F.Text.LineOf(b->Name(), Schema::Caption.Name),
                         "the caption of " + b->Name(), 0, fit.Needed, fit.Available});
    }
    // Available runs from the label's left edge to the window's right, not to the label's own
    // width.
    for (const Schema::TKey* k : Schema::WindowKeys)
        if (auto* label =
                k->Label ? dynamic_cast<TControl*>(form.FindComponent(k->Label)) : nullptr;
            label && label->Visible())
            rooms.push_back({F.Text.LineOf(k->Section, k->Name),
                             std::string(k->Name) + " of [" + k->Section + "]", label->Left(),
                             label->Width(), form.ClientWidth() - label->Left()});
    // Built the same way at both scales, so CheckWindow can pair entries by index.
    return rooms;
}

void TChecker::CheckWindow(const TFile& F) {
    // Font hinting does not scale in proportion: a caption may fit at one
    // scale and be cut at another, so the window is measured at two.
    std::unique_ptr<TMediumWindow> window, large;
    // Both windows load the file through the name the launcher opens, so they show what it shows.
    try {
        window = std::make_unique<TMediumWindow>(*FResources, FMedium.LauncherPath(F.Language));
        large = std::make_unique<TMediumWindow>(*FResources, FMedium.LauncherPath(F.Language),
                                                LargeDpi);
    } catch (const Exception& e) {
        Add(F, 0, true, e.Message());
        return;
    }
    TfrmAutoRun& form = window->Form();
    // Without a font for the language the widths mean nothing, so no caption, overlap or contrast
    // is measured.
    if (const std::string font = FontWarning(form, F.Language, F.Bytes); !font.empty()) {
        Add(F, 0, false, font + ", and check again: without it the texts are not measured");
        return;
    }
    // The same file at 100% and 150%.
    const std::vector<TCaptionRoom> normal = CaptionRooms(F, *window);
    const std::vector<TCaptionRoom> scaled = CaptionRooms(F, *large);
    for (size_t i = 0; i < normal.size(); ++i) {
        const TCaptionRoom& n = normal[i];
        const TCaptionRoom& l = scaled[i];
        // A caption that fits at both scales is not reported.
        if (!n.Cut() && !l.Cut())
            continue;
        // When both are cut, the 100% reading is reported, with no scale named.
        const TCaptionRoom& cut = n.Cut() ? n : l;
        // A caption cut at 100% is told as it is there; one cut only at 150%
        // as it is at 150%.
        const std::string scale =
            n.Cut() ? (l.Cut() ? "" : " at 100% (at 150% it fits)") : " at 150% (at 100% it fits)";
        // Buttons give their needed and available widths; labels are told by position. A label at
        // x = 200, 450 wide, in a window 600 wide has 400 pixels of room and loses its last 50.
        if (cut.What.starts_with("the caption"))
            Add(F, cut.Line, false,
                cut.What + " needs " + std::to_string(cut.Needed) + " pixels" + scale +
                    "; the button has room for " + std::to_string(cut.Available) +
                    ", so it is cut and ends in '...'");
        else
            Add(F, cut.Line, false,
                cut.What + " is " + std::to_string(cut.Needed) +
                    " pixels wide from x = " + std::to_string(cut.Left) + scale + ": the window, " +
                    std::to_string(cut.Left + cut.Available) + " pixels wide, cuts off its last " +
                    std::to_string(cut.Needed - cut.Available));
    }
    // Buttons are drawn over the labels; labels over one another mix their letters.
    for (const Schema::TKey* k : Schema::WindowKeys) {
        // Overlaps are checked at 100% only.
        auto* label = k->Label ? dynamic_cast<TControl*>(form.FindComponent(k->Label)) : nullptr;
        if (!label || !label->Visible())
            continue;
        const std::string what = std::string(k->Name) + " of [" + k->Section + "] is " +
                                 std::to_string(label->Width()) +
                                 " pixels wide from x = " + std::to_string(label->Left());
        // Every overlap is reported at the line of this label's text.
        const int line = F.Text.LineOf(k->Section, k->Name);
        const RECT text = label->BoundsRect();
        // Both labels of an overlapping pair are checked, so two window-key labels that run into
        // each other give a finding on each of their lines.
        for (int i = 0; i < form.ComponentCount(); ++i) {
            auto* other = dynamic_cast<TControl*>(form.Components(i));
            const bool button = dynamic_cast<TCustomElPopupButton*>(other) != nullptr;
            RECT both;
            // Only visible buttons and labels with the same parent are compared, since other
            // controls' bounds use another origin or draw no letters.
            if (!other || other == label || !other->Visible() ||
                other->Parent() != label->Parent() || (!button && !dynamic_cast<TLabel*>(other)))
                continue;
            const RECT bounds = other->BoundsRect();
            // both.left is where the overlap begins.
            if (IntersectRect(&both, &text, &bounds))
                Add(F, line, false,
                    what +
                        (button ? " and runs under " + other->Name() + ", which hides it from x = "
                                : " and runs into the text of " + other->Name() + " from x = ") +
                        std::to_string(both.left));
        }
    }
    // Contrast is measured only in the 100% window, once per file, and so counted once in
    // FWindowsMeasured.
    CheckContrast(F, *window);
}

// Compares the file only with the files before it in the medium's list, so each pair is reported
// once, on the later file.
void TChecker::CheckCaseTwin(const TMediumFolder::TLanguageFile& Language) {
    const std::wstring name = Wide(Language.Relative);
    for (const TMediumFolder::TLanguageFile& earlier : FMedium.LanguageFiles()) {
        if (&earlier == &Language)
            return;
        // CompareStringOrdinal with TRUE ignores case but compares nothing by locale.
        if (CompareStringOrdinal(Wide(earlier.Relative).c_str(), -1, name.c_str(), -1, TRUE) ==
            CSTR_EQUAL)
            Add(FMedium.Display(Language.Relative), 0, true,
                "its name differs from " + earlier.Relative.substr(strlen(Schema::Folder) + 1) +
                    " only in letter case, which Windows does not tell apart: copied to a Windows "
                    "folder one replaces the other, and from a disc the launcher reads whichever "
                    "comes first; keep one");
    }
}

void TChecker::CheckDiscNames(const std::string& Folder) {
    WIN32_FIND_DATAW fd;
    // The search pattern ends in "*". Folder is "" for the root or ends in a backslash, so the
    // wildcard always follows a separator.
    TUniqueFind find(FindFirstFileW(Wide(FMedium.Path(Folder + "*")).c_str(), &fd));
    // A folder that cannot be listed is left out without a finding.
    if (!find)
        return;
    do {
        // The length is counted in UTF-16 units, as Joliet keeps names.
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::string relative = Folder + Utf8(name);
        if (name.size() > JolietNameLimit)
            Add(FMedium.Display(relative), 0, false,
                "its name has " + std::to_string(name.size()) + " characters: a disc keeps " +
                    std::to_string(JolietNameLimit) +
                    " of a name for Windows and would cut the rest, so the kit's iso command "
                    "refuses it; shorten it");
        // Each subfolder is searched in turn, to any depth.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CheckDiscNames(relative + "\\");
    } while (FindNextFileW(find.get(), &fd));
}

void TChecker::CheckContrast(const TFile& F, TMediumWindow& Window) {
    // Counted even when nothing reads poorly, so ReportContrast can tell "poor in every file" from
    // "poor in some".
    ++FWindowsMeasured;
    for (const TTextContrast& t : MeasureTextContrast(Window)) {
        if (t.Ratio >= LeastContrast)
            continue;
        // Readings are grouped by control name across all the language files.
        auto poor = std::find_if(FPoorContrast.begin(), FPoorContrast.end(),
                                 [&](const TPoor& p) { return p.Control == t.Control; });
        // Inserting at end adds the control last, keeping the order in which controls first read
        // poorly.
        if (poor == FPoorContrast.end())
            poor = FPoorContrast.insert(poor, {t.Control, {}});
        // The line of the text: a button's caption, or the key of a label.
        int line = IsButton(t.Control) ? F.Text.LineOf(t.Control, Schema::Caption.Name) : 0;
        for (const Schema::TKey* k : Schema::WindowKeys)
            if (k->Label && t.Control == k->Label)
                line = F.Text.LineOf(k->Section, k->Name);
        // The text is left empty here; ReportContrast writes it from the measure.
        poor->Files.push_back({{F.Display, line, false, {}}, t});
    }
}

// A text that reads poorly in every language stands on the launcher's
// picture and layout: it is reported once, for the launcher. One that reads
// poorly in some languages is reported in their files.
void TChecker::ReportContrast() {
    const std::string launcher = FMedium.LauncherFile();
    for (const TPoor& p : FPoorContrast) {
        // Fewer readings than windows measured: with three files and a control poor in two, both
        // of those files get the finding.
        if (static_cast<int>(p.Files.size()) < FWindowsMeasured) {
            for (const auto& [where, measured] : p.Files)
                Add(where.File, where.Line, false,
                    ContrastAdvice(measured) +
                        "; it reads well in other languages: a shorter text may keep clear of "
                        "what lies beneath it here");
            continue;
        }
        // Poor in every file: the worst reading stands for all of them.
        const auto worst =
            std::min_element(p.Files.begin(), p.Files.end(), [](const auto& a, const auto& b) {
                return a.second.Ratio < b.second.Ratio;
            });
        // Without a launcher file, the finding names AutoRun.exe as the user would write it.
        Add(launcher.empty() ? FMedium.Display("AutoRun.exe") : launcher, 0, false,
            ContrastAdvice(worst->second));
    }
}

void TChecker::CheckAutorunInf() {
    const std::string display = FMedium.Display("autorun.inf");
    const std::string path = FMedium.Path("autorun.inf");
    // A missing autorun.inf is only a warning; the launcher can still be started by hand.
    if (!FileExists(LongPath(path))) {
        Add(display, 0, false,
            "missing: Windows does not offer to start the launcher when the medium is inserted");
        return;
    }
    TIniText text(ReadWholeFile(Wide(path)));
    if (text.Encoding() == TTextEncoding::Binary) {
        Add(display, text.FirstAffectedLine(), true, "not a text file");
        return;
    }
    // Windows reads autorun.inf in the system's code page.
    const TIniFile ini(Wide(path));
    auto read = [&](const std::string& Key) {
        return Utf8FromCodePage(ini.ReadText("autorun", Key, ""), CP_ACP);
    };
    // An empty [autorun] section counts as missing.
    if (ini.ReadSection("autorun").empty()) {
        Add(display, 0, true, "no [autorun] section: Windows finds nothing to start or show");
        return;
    }
    // open= is preferred; shellexecute= is tried only when open= is empty.
    std::string key = "open";
    std::string open = read(key);
    if (open.empty()) {
        key = "shellexecute";
        open = read(key);
    }
    if (open.empty()) {
        Add(display, text.LineOf("autorun"), true, "no open= line naming the launcher");
    } else {
        std::string program = open;
        // Only when the whole value names no file is it cut at its first blank, so a launcher
        // whose own name has blanks still passes. "AutoRun.exe /x" is tested as AutoRun.exe.
        if (!FileExists(LongPath(FMedium.Path(program))) && program.find(' ') != std::string::npos)
            program = program.substr(0, program.find(' '));
        const int line = text.LineOf("autorun", key);
        // An existing file must begin with the DOS header "MZ" to count as a program.
        if (!FileExists(LongPath(FMedium.Path(program))))
            Add(display, line, true, key + "=" + open + ": no such launcher on the medium");
        else if (ReadWholeFile(Wide(FMedium.Path(program))).compare(0, 2, "MZ") != 0)
            Add(display, line, true, key + "=" + open + " is not a program");
    }
    const std::string icon = read("icon");
    if (icon.empty()) {
        Add(display, text.LineOf("autorun"), false,
            "no icon= line: the medium shows no icon of its own");
        return;
    }
    // Everything after the last comma, the icon's index, is dropped: "AutoRun.exe,0" becomes
    // AutoRun.exe. Without a comma, rfind gives npos and the whole value is kept.
    std::string iconFile = icon.substr(0, icon.rfind(','));
    if (!FileExists(LongPath(FMedium.Path(iconFile))))
        Add(display, text.LineOf("autorun", "icon"), true,
            "icon=" + icon + ": no such file on the medium");
}

} // namespace

// Returns an empty string when nothing needs saying; CheckWindow then goes on to measure.
std::string FontWarning(const TForm& Window, const TMediumFolder::TLanguageFile& Language,
                        const std::string& Bytes) {
    const TTextEncoding encoding = TIniText(Bytes).Encoding();
    // Returns nothing for a file saved as UTF-8, with or without a mark.
    if (encoding == TTextEncoding::Utf8 || encoding == TTextEncoding::Utf8Bom)
        return {};
    // Only the first text the window cannot draw is named.
    const TFontGap gap = FirstUndrawableText(Window);
    if (gap.Text.empty())
        return {};
    return "this system has no font with " + LanguageName(Language.Code) +
           " letters for the window: it draws '" + gap.Text + "' in " + gap.Face +
           ", as boxes or as other letters; install one, such as Debian's " +
           FontPackage(Language.CodePage);
}

// A new checker for every call, so nothing carries over from one medium to the next.
std::vector<TFinding> CheckMedium(const TMediumFolder& Medium) {
    return TChecker(Medium).Run();
}

std::string FormatFinding(const TFinding& Finding) {
    std::string where = Finding.File;
    if (Finding.Line > 0)
        where += ":" + std::to_string(Finding.Line);
    return where + (Finding.Error ? ": error: " : ": warning: ") + Finding.Text;
}
