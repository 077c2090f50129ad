/*
 * Builds configuration text for the fuzz tests that can be repeated from two numbers.
 * GenerateConfig seeds one TGenerator with the run's seed and the file index, and File draws every
 * choice from that one mt19937 stream. File writes up to eleven sections, which may be known,
 * nameless or randomly named. Each section gets up to seven key lines, whose values Value shapes
 * by the key's name and the TTargets setting. Encoded may then add a byte-order mark or widen the
 * bytes. FuzzSettings reads the run's size, seed and range from the environment. Adding, removing
 * or reordering any draw changes every later choice, so old replay lines would stop giving the
 * same file.
 */
#include "tests/launcher/fuzz/ConfigGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// An unset or empty variable gives Default. Any other text goes through strtoul in base 10, so
// text with no leading digits gives 0, not Default.
uint32_t EnvNumber(const char* Name, uint32_t Default) {
    const char* value = std::getenv(Name);
    return value && *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : Default;
}

class TGenerator {
public:
    // The seed and the index both go through seed_seq, so the stream for one index does not depend
    // on any other index. That is why a single file can be replayed alone by starting the run at
    // its index.
    TGenerator(uint32_t Seed, int Index, TTargets Targets) : FTargets(Targets) {
        std::seed_seq seeds{Seed, static_cast<uint32_t>(Index)};
        FRandom.seed(seeds);
    }

    // Gives zero to eleven sections, so an empty file can occur. One section in eight is the
    // nameless Garbage one, and separately one header in eight gets random text as its name. Each
    // key line is followed by its own line end, which may be missing.
    std::string File() {
        std::string text;
        const int sections = Below(12);
        for (int s = 0; s < sections; ++s) {
            const TSection& section = OneIn(8) ? Garbage() : Pick(Sections);
            text += SectionLine(OneIn(8) ? Text(Below(40)) : AnyCase(section.Name));
            const int keys = Below(8);
            for (int k = 0; k < keys; ++k) {
                std::string key = OneIn(8) ? Text(Below(20)) : AnyCase(PickKey(section, k));
                text += KeyLine(key) + LineEnd();
            }
        }
        return Encoded(text);
    }

private:
    struct TSection {
        const char* Name;
        std::vector<const char*> Keys;
    };
    // These are the sections and keys the launcher reads. PackageForTheWeb has an empty key list,
    // which makes PickKey number PATH keys for it instead.
    inline static const TSection Sections[] = {
        {"WELCOME", {"PRODUCT", "WELCOME1"}},
        {"ADMIN_MSG", {"NOADMIN"}},
        {"COPYRIGHT", {"CAPTION"}},
        {"btnInstall", {"CAPTION", "PATH", "ADMIN", "CLOSE"}},
        {"btnExit", {"CAPTION", "PATH", "ADMIN", "CLOSE"}},
        {"btnViewSystemRequirements", {"CAPTION", "PATH", "ADMIN", "CLOSE"}},
        {"btnViewDocumentation", {"CAPTION", "PATH", "ADMIN", "CLOSE"}},
        {"PackageForTheWeb", {}},
    };
    // Puts keys that belong to several other sections under a section whose name is empty.
    const TSection& Garbage() {
        static const TSection garbage{"", {"CAPTION", "PATH", "PRODUCT"}};
        return garbage;
    }
    // The section's own keys mostly; the web-package list numbered on, with
    // a gap now and then.
    std::string PickKey(const TSection& Section, int Position) {
        // With Position 0, 1 and 2 this writes PATH1, PATH2 and PATH3. One draw in six replaces
        // the number with 0 to 59, which leaves gaps, repeats or a PATH0.
        if (Section.Keys.empty())
            return "PATH" + std::to_string(OneIn(6) ? Below(60) : Position + 1);
        return Section.Keys[Below(static_cast<int>(Section.Keys.size()))];
    }

    // Takes a 32-bit draw modulo N, so N must be positive. Every caller keeps that: the Keys size
    // is only used after the empty check, and Text's zero position needs N > 0.
    int Below(int N) { return static_cast<int>(FRandom() % static_cast<uint32_t>(N)); }
    bool OneIn(int N) { return Below(N) == 0; }
    template <class T, size_t N> const T& Pick(const T (&Items)[N]) { return Items[Below(N)]; }

    std::string LineEnd() {
        // Three ends in four are CRLF. The rest come out as LF one time in eight, lone CR one in
        // sixteen, and nothing one in sixteen overall; nothing joins this line to the next.
        if (!OneIn(4))
            return "\r\n";
        static const char* const ends[] = {"\n", "\n", "\r", ""};
        return Pick(ends);
    }

    // Upper, lower or mixed letters, as a person might type a name.
    std::string AnyCase(std::string Name) {
        // How 0 keeps the name as written, 1 upper-cases it and 2 lower-cases it. How 3
        // upper-cases each letter with even odds and keeps the rest, so btnExit may become
        // BTnExIT.
        const int how = Below(4);
        for (char& c : Name)
            if (how == 1 || (how == 3 && OneIn(2)))
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (how == 2)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Name;
    }

    std::string SectionLine(const std::string& Name) {
        // One header in twelve is left unclosed, one in twelve is indented with a trailing note,
        // and the rest are plain.
        switch (Below(12)) {
        case 0:
            return "[" + Name + LineEnd(); // never closed
        case 1:
            return " [" + Name + "] ; note" + LineEnd();
        default:
            return "[" + Name + "]" + LineEnd();
        }
    }

    std::string KeyLine(const std::string& Key) {
        // One line in twenty each has no equals sign, is commented out, or is padded with spaces
        // around the key, the equals sign and the value.
        switch (Below(20)) {
        case 0:
            return Key; // no equals sign
        case 1:
            return "; " + Key + "=" + Value(Key);
        case 2:
            return "  " + Key + "  =  " + Value(Key) + "  ";
        default:
            return Key + "=" + Value(Key);
        }
    }

    std::string Value(const std::string& Key) {
        // This is a case-insensitive prefix test, so PATH12, path, or random text that happens to
        // begin with ADMIN all count.
        auto is = [&](const char* Name) {
            return Key.size() >= std::strlen(Name) &&
                   std::equal(Name, Name + std::strlen(Name), Key.begin(), [](char a, char b) {
                       return std::toupper(static_cast<unsigned char>(a)) ==
                              std::toupper(static_cast<unsigned char>(b));
                   });
        };
        const bool path = is("PATH");
        // In Safe runs every PATH-prefixed key gets a safe target, including the numbered
        // web-package keys and random keys that start with PATH.
        if (path && FTargets == TTargets::Safe)
            return SafeTarget();
        // ADMIN and CLOSE keys get a number two times in three. The third time falls through to
        // the general mix below.
        if ((is("ADMIN") || is("CLOSE")) && !OneIn(3))
            return Number();
        // The general mix gives an empty value one time in ten and a number one in ten. Otherwise
        // it gives quoted text, a run of %CRLF% pieces, a path form for PATH keys, or plain random
        // text.
        switch (Below(10)) {
        case 0:
            return "";
        case 1:
            return Number();
        case 2:
            return "\"" + Text(Length()) + "\"";
        case 3: {
            std::string v;
            // Builds zero to twenty-nine pieces, each either the %CRLF% marker or up to seven
            // characters of text.
            for (int i = Below(30); i > 0; --i)
                v += OneIn(2) ? "%CRLF%" : Text(Below(8));
            return v;
        }
        case 4:
            return path ? Path() : Text(Length());
        default:
            return Text(Length());
        }
    }

    int Length() {
        // One time in forty the length is 100,000. One in forty it is 2047 to 2049, which
        // straddles the 2047-character limit the in-process fuzz test checks. Two in forty it is
        // under 5000, and otherwise under 80.
        switch (Below(40)) {
        case 0:
            return 100000;
        case 1:
            return 2047 + Below(3);
        case 2:
        case 3:
            return Below(5000);
        default:
            return Below(80);
        }
    }

    // Any bytes but the line ends; now and then a zero byte.
    std::string Text(int N) {
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
            " &%=[]\";'\\/.:$";
        // One text in four uses raw bytes 1 to 255 instead of the printable set. sizeof letters -
        // 1 leaves out the array's terminating zero.
        const bool bytes = OneIn(4);
        std::string t;
        t.reserve(N);
        for (int i = 0; i < N; ++i) {
            char c = bytes ? static_cast<char>(1 + Below(255)) : letters[Below(sizeof letters - 1)];
            // A CR or LF would split the line and change the file's structure, so it becomes a
            // space.
            if (c == '\r' || c == '\n')
                c = ' ';
            t += c;
        }
        // Only byte texts get a zero byte, one time in ten, and it overwrites one existing
        // position.
        if (bytes && N > 0 && OneIn(10))
            t[Below(N)] = '\0';
        return t;
    }

    std::string Number() {
        // These are numeric edge forms: signs, hex and $ prefixes, bare prefixes, surrounding
        // spaces, a trailing note, and values beyond 32-bit limits.
        static const char* const numbers[] = {
            "1",         "0",           "-1",   "0x10",    "$1",        "x1",         "0X",
            "$",         "+",           "-",    " 7",      "7 ",        "2147483648", "-2147483649",
            "$FFFFFFFF", "0x100000000", "true", "1 ; yes", "0x7fffffff"};
        return Pick(numbers);
    }

    std::string Path() {
        static const char* const paths[] = {
            "Setup\\Setup.exe", "..\\..\\x.exe", "C:\\x.exe", "\\\\server\\share\\x.exe",
            "http://",          "HTTP://x",      "https://x", "Setup.exe /quiet",
            "a\\b\\c\\d\\"};
        // Half the time a fixed path shape, half the time random text of any length.
        return OneIn(2) ? Pick(paths) : Text(Length());
    }

    // Targets that start nothing but the probe: the probe itself, missing
    // files, web addresses (which the test sends to the probe) and paths too
    // long to open.
    std::string SafeTarget() {
        // All six cases have equal odds. Cases 0 and 1 name the same probe in different letter
        // case, and case 5 leaves the target empty.
        switch (Below(6)) {
        case 0:
            return "Setup\\Setup.exe";
        case 1:
            return "SETUP\\setup.EXE";
        case 2:
            return "http://example.com/" + Letters(Below(300));
        case 3:
            return "Missing\\" + Letters(Below(40)) + ".exe";
        case 4:
            return "Setup\\" + Letters(300 + Below(3000));
        default:
            return "";
        }
    }

    std::string Letters(int N) {
        std::string t;
        for (int i = 0; i < N; ++i)
            t += static_cast<char>('a' + Below(26));
        return t;
    }

    // As it stands, or behind a byte-order mark: UTF-8's, or UTF-16's with
    // every byte widened.
    std::string Encoded(const std::string& Text) {
        // Ten files in twelve stay plain. The widened form writes a zero after each byte, so bytes
        // 0x80 and above become code units of the same value rather than real UTF-16 of the text.
        switch (Below(12)) {
        case 0:
            return "\xEF\xBB\xBF" + Text;
        case 1: {
            std::string wide = "\xFF\xFE";
            for (char c : Text) {
                wide += c;
                wide += '\0';
            }
            return wide;
        }
        default:
            return Text;
        }
    }

    // The one stream every choice draws from. It is default-constructed and then reseeded in the
    // constructor.
    std::mt19937 FRandom;
    TTargets FTargets;
};

} // namespace

TFuzzSettings FuzzSettings(int SampleCount, int FullCount) {
    TFuzzSettings s;
    const char* mode = std::getenv("AUTORUN_FUZZ");
    // Only the exact lowercase text full selects the full run.
    s.Full = mode && std::string(mode) == "full";
    s.Seed = EnvNumber("AUTORUN_FUZZ_SEED", std::random_device{}());
    s.First = static_cast<int>(EnvNumber("AUTORUN_FUZZ_FIRST", 0));
    // A count set in the environment wins over both defaults, so COUNT=1 replays one file whether
    // or not Full is set.
    s.Count = static_cast<int>(EnvNumber("AUTORUN_FUZZ_COUNT", s.Full ? FullCount : SampleCount));
    return s;
}

std::string GenerateConfig(uint32_t Seed, int Index, TTargets Targets) {
    // Each call gets a fresh generator, so no two files share random state.
    return TGenerator(Seed, Index, Targets).File();
}
