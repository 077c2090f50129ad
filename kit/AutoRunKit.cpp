// The publisher's kit: checks a medium, shows its window in every language
// and brands a built launcher, without a Windows machine or a compiler.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "core/SysErrorMessage.h"
#include "framework/Forms.h"
#include "kit/Console.h"
#include "kit/LauncherBrand.h"
#include "kit/Medium.h"
#include "kit/MediumCheck.h"
#include "kit/MediumWindow.h"
#include "kit/OutputFile.h"
#include "kit/PngFile.h"
#include "kit/TextContrast.h"
#include "kit/Utf8.h"
#include "launcher/ConfigSchema.h"

namespace {

// Printed by --help and after every usage error, below the error's text.
const char* const Usage =
    "usage:\n"
    "  AutoRunKit check MEDIUM\n"
    "  AutoRunKit preview MEDIUM [--lang ll ...] [--dpi 96 144 ...] [--out DIR] [--hot]\n"
    "                     [--focused]\n"
    "  AutoRunKit layout LAUNCHER [--out FILE]\n"
    "  AutoRunKit brand LAUNCHER --out FILE [--picture BMP|PNG|JPEG [DOUBLE]] [--icon ICO]\n"
    "                   [--layout FILE] [--version a.b.c.d] [--product TEXT]\n"
    "                   [--company TEXT] [--copyright TEXT] [--title TEXT]\n"
    "                   [--description TEXT]\n"
    "  AutoRunKit --help";

// Exit statuses: check's findings, and failures of every command.
constexpr int ExitClean = 0, ExitWarnings = 1, ExitErrors = 2;

// Usage mistakes, told apart from other failures so that wmain prints the usage text after them.
class TUsageError : public Exception {
public:
    using Exception::Exception;
};

// The options after a command's first argument: each "--name" takes the
// values up to the next option; Flags take none.
std::map<std::string, std::vector<std::string>>
ParseOptions(const std::vector<std::string>& Args, const std::vector<std::string>& Known,
             const std::vector<std::string>& Flags) {
    std::map<std::string, std::vector<std::string>> options;
    std::string current;
    // Index 3 is the first option: Args[0] is the program, Args[1] the command and Args[2] the
    // medium or launcher, which each command checks itself. For example "--lang de fr --hot" gives
    // {"--lang": ["de", "fr"], "--hot": []}.
    for (size_t i = 3; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        // An argument starting with "--" is always taken as an option, so a value can never start
        // with "--".
        if (a.rfind("--", 0) == 0) {
            bool flag = std::find(Flags.begin(), Flags.end(), a) != Flags.end();
            if (!flag && std::find(Known.begin(), Known.end(), a) == Known.end())
                throw TUsageError("unknown option " + a);
            // Creating the entry records the option even when no value follows, so a flag's
            // presence shows by count, and a repeated option adds to the same list ("--lang de
            // --lang fr" gives both).
            options[a];
            // After a flag nothing is current, so a bare word that follows it is refused below
            // rather than taken as a value.
            current = flag ? "" : a;
            continue;
        }
        if (current.empty())
            throw TUsageError("unexpected argument " + a);
        options[current].push_back(a);
    }
    // Every option that is not a flag must hold at least one value: "--out" at the end of the line
    // fails here.
    for (auto& [name, values] : options)
        if (values.empty() && std::find(Flags.begin(), Flags.end(), name) == Flags.end())
            throw TUsageError(name + " needs a value");
    return options;
}

// One value of an option that takes one, or empty when it is absent.
std::string Single(const std::map<std::string, std::vector<std::string>>& Options,
                   const std::string& Name) {
    auto it = Options.find(Name);
    if (it == Options.end())
        return "";
    // An option given twice, or with two values ("--out a b"), is refused rather than one of them
    // picked.
    if (it->second.size() > 1)
        throw TUsageError(Name + " takes one value");
    // For a value-taking option, ParseOptions has already refused an empty list, so front() has an
    // element here.
    return it->second.front();
}

int Check(const std::vector<std::string>& Args) {
    // Exactly the program, the command and the folder: check takes no options.
    if (Args.size() != 3)
        throw TUsageError("check takes the medium's folder and nothing else");
    TMediumFolder medium(Args[2]);
    int status = ExitClean;
    // The status is the worst finding: any error gives 2, warnings only give 1, no findings 0.
    for (const TFinding& f : CheckMedium(medium)) {
        WriteLine(TStream::Out, FormatFinding(f));
        status = std::max(status, f.Error ? ExitErrors : ExitWarnings);
    }
    return status;
}

int Preview(const std::vector<std::string>& Args) {
    // Args[2] is used as the medium without being parsed, so an option in its place is refused
    // here rather than opened as a folder.
    if (Args.size() < 3 || Args[2].rfind("--", 0) == 0)
        throw TUsageError("preview needs the medium's folder");
    auto options = ParseOptions(Args, {"--lang", "--dpi", "--out"}, {"--hot", "--focused"});
    // The display scales, in pixels per inch; 96 (100%) alone unless asked.
    std::vector<int> scales;
    for (const std::string& dpi : options["--dpi"]) {
        // Only up to three digits pass, so "1000", "-96" or "144dpi" become 0 and fail the range
        // check; "144" gives 144.
        const int value =
            dpi.size() <= 3 && dpi.find_first_not_of("0123456789") == std::string::npos
                ? std::atoi(dpi.c_str())
                : 0;
        if (value < 96 || value > 480)
            throw TUsageError("--dpi takes pixels per inch from 96 to 480 (144 is 150%), not " +
                              dpi);
        scales.push_back(value);
    }
    TMediumFolder medium(Args[2]);
    std::vector<const TMediumFolder::TLanguageFile*> files;
    // Each named language must have a file the launcher reads; without --lang every read file is
    // previewed, and a medium with none fails.
    if (options.count("--lang")) {
        for (const std::string& code : options["--lang"]) {
            const auto* f = medium.LanguageFile(code);
            if (!f)
                throw Exception("no " + ConfigSchema::FileName(code) + " on the medium " + Args[2]);
            if (!f->Read)
                throw Exception("the launcher never picks " + ConfigSchema::FileName(code));
            files.push_back(f);
        }
    } else {
        for (const auto& f : medium.LanguageFiles())
            if (f.Read)
                files.push_back(&f);
        if (files.empty())
            throw Exception("no configuration files " + ConfigSchema::FileName("<ll>") +
                            " on the medium " + Args[2]);
    }
    // Before the folder is made: a launcher that cannot be read leaves none.
    const std::string launcher = medium.LauncherFile();
    if (launcher.empty())
        WriteLine(TStream::Err, "AutoRunKit: note: no AutoRun.exe on the medium " + Args[2] +
                                    ": the previews show the stock launcher's window, of the "
                                    "kit's own copy");
    TLauncherResources resources(launcher);
    // Without --out the pictures go to the current folder.
    std::string out = options.count("--out") ? Single(options, "--out") : ".";
    // A folder that is already there is accepted, but so is a file of that name, hence the check
    // that follows.
    if (!CreateDirectoryW(Wide(out).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        RaiseLastError({"cannot make the folder ", out});
    if (!FolderExists(LongPath(out)))
        throw Exception(out + " is not a folder");
    const char separator = PathSeparator(out);
    auto write = [&](const std::string& Name, const TPixels& Picture) {
        // A separator is added only when out does not already end in a slash or backslash, so
        // "out/" is not doubled.
        std::string path =
            out + (out.back() == '/' || out.back() == '\\' ? "" : std::string(1, separator)) + Name;
        // WritePng writes to the file's TempPath, and Commit is called only once that has
        // returned.
        TOutputFile file(path);
        WritePng(file.TempPath(), Picture);
        file.Commit();
        WriteLine(TStream::Out, path);
    };

    for (const auto* f : files)
        for (int dpi : scales.empty() ? std::vector<int>{USER_DEFAULT_SCREEN_DPI} : scales) {
            TMediumWindow window(resources, medium.LauncherPath(*f), dpi);
            // Named by their scale when scales are asked for.
            const std::string stem =
                "preview_" + f->Code + (scales.empty() ? "" : "_" + std::to_string(dpi) + "dpi");
            // FontWarning gets the window's form, the file's entry and the file's raw bytes read
            // again from the medium; any text it returns is printed as a warning naming the
            // picture.
            if (const std::string font =
                    FontWarning(window.Form(), *f, ReadWholeFile(Wide(medium.Path(f->Relative))));
                !font.empty())
                WriteLine(TStream::Err, "AutoRunKit: warning: " + stem + ".png: " + font);
            write(stem + ".png", window.Paint());
            // Each measured text below LeastContrast gets its own warning, printed after the
            // picture's path.
            for (const TTextContrast& t : MeasureTextContrast(window))
                if (t.Ratio < LeastContrast)
                    WriteLine(TStream::Err,
                              "AutoRunKit: warning: " + stem + ".png: " + ContrastAdvice(t));
            // For each of --hot and --focused that was given, one more picture per shown button:
            // flag + 2 skips the "--", so a button named B in preview_de gives
            // preview_de_B_hot.png.
            for (auto [flag, look] : {std::pair{"--hot", TMediumWindow::TLook::Hot},
                                      std::pair{"--focused", TMediumWindow::TLook::Focused}}) {
                if (!options.count(flag))
                    continue;
                // A hidden button is never under the pointer nor focused.
                for (TCustomElPopupButton* b : window.Buttons())
                    if (ShownInWindow(*b))
                        write(stem + "_" + b->Name() + "_" + (flag + 2) + ".png",
                              window.Paint(look, b));
            }
        }
    // Success whatever warnings were printed; a failure leaves by an exception instead.
    return ExitClean;
}

int Brand(const std::vector<std::string>& Args) {
    // As in Preview, the launcher in Args[2] is not parsed, so an option in its place is refused
    // here.
    if (Args.size() < 3 || Args[2].rfind("--", 0) == 0)
        throw TUsageError("brand needs the launcher to start from");
    // brand has no flags: every option takes values.
    auto options =
        ParseOptions(Args,
                     {"--out", "--picture", "--icon", "--layout", "--version", "--product",
                      "--company", "--copyright", "--title", "--description"},
                     {});
    TBrandOptions brand;
    brand.Launcher = Args[2];
    // --out is the one option brand requires.
    brand.Out = Single(options, "--out");
    if (brand.Out.empty())
        throw TUsageError("brand needs --out FILE");
    // --picture may carry more than one value, so the whole list is passed on.
    if (options.count("--picture"))
        brand.Pictures = options["--picture"];
    brand.Icon = Single(options, "--icon");
    brand.Layout = Single(options, "--layout");
    brand.Version = Single(options, "--version");
    // A text field is set only when its option is given, so an absent one keeps the value
    // TBrandOptions starts with.
    for (auto [name, field] :
         {std::pair{"--product", &brand.Product}, std::pair{"--company", &brand.Company},
          std::pair{"--copyright", &brand.Copyright}, std::pair{"--title", &brand.Title},
          std::pair{"--description", &brand.Description}})
        if (options.count(name))
            *field = Single(options, name);
    std::vector<std::string> warnings;
    std::string account;
    // A refused layout is reported finding by finding with exit status 2; any other failure goes
    // on to wmain.
    try {
        account = BrandLauncher(brand, warnings);
    } catch (const ELayoutRefused& e) {
        for (const TFinding& f : e.Findings())
            WriteLine(TStream::Err, FormatFinding(f));
        return ExitErrors;
    }
    // Only after BrandLauncher returns: warnings go to the error stream, the account it returned
    // to the output.
    for (const std::string& w : warnings)
        WriteLine(TStream::Err, w);
    WriteLine(TStream::Out, account);
    return ExitClean;
}

int Layout(const std::vector<std::string>& Args) {
    if (Args.size() < 3 || Args[2].rfind("--", 0) == 0)
        throw TUsageError("layout needs the launcher to read");
    auto options = ParseOptions(Args, {"--out"}, {});
    const std::string layout = LauncherLayout(Args[2]);
    // Without --out the layout goes to standard output.
    if (!options.count("--out")) {
        // As stored, byte for byte: not through the text mode's line ends.
        std::fflush(stdout);
        DWORD written = 0;
        // A short write counts as a failure, like a failed call.
        if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), layout.data(),
                       static_cast<DWORD>(layout.size()), &written, nullptr) ||
            written != layout.size())
            RaiseLastError({"cannot write the layout"});
        return ExitClean;
    }
    // With --out the layout is written under the file's temporary path and committed, and then the
    // path is printed.
    TOutputFile file(Single(options, "--out"));
    WriteWholeFile(Wide(file.TempPath()), layout);
    file.Commit();
    WriteLine(TStream::Out, Single(options, "--out"));
    return ExitClean;
}

} // namespace

// The command line in wide characters, so that every argument keeps every
// character whatever the system's code page.
int wmain(int argc, wchar_t** argv) {
    // The system's reasons for a failure join the kit's texts, which are UTF-8.
    const TErrorTextCodePageScope utf8Errors(CP_UTF8);
    // Every argument becomes UTF-8, so the commands work on std::string throughout.
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    // Help is recognised only as the sole argument, and is answered before any class is registered
    // or application made.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        WriteLine(TStream::Out, Usage);
        return ExitClean;
    }
    // Layout classes are registered and the application made once, before any command runs.
    TfrmAutoRun::RegisterLayoutClasses();
    TApplication application;
    application.SetTitle(L"AutoRunKit");
    // Nothing may wait for a click on an error box: failures go to the output.
    const TExceptionHandlerScope noErrorBox(nullptr);
    // Each command returns its own exit status; anything thrown ends with ExitErrors below.
    try {
        if (args.size() < 2)
            throw TUsageError("no command");
        if (args[1] == "check")
            return Check(args);
        if (args[1] == "preview")
            return Preview(args);
        if (args[1] == "brand")
            return Brand(args);
        if (args[1] == "layout")
            return Layout(args);
        throw TUsageError("unknown command " + args[1]);
    } catch (const TUsageError& e) {
        WriteLine(TStream::Err, std::string("AutoRunKit: ") + e.what() + "\n" + Usage);
    } catch (const std::exception& e) {
        WriteLine(TStream::Err, std::string("AutoRunKit: error: ") + e.what());
    }
    return ExitErrors;
}
