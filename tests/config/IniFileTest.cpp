// Reading the launcher's configuration: texts, flags and hostile files.

#include <gtest/gtest.h>

#include <windows.h>

#include "framework/Forms.h"
#include "framework/IniFiles.h"
#include "core/Handles.h"
#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"

namespace {

// One row: the content written to case.ini, and the text ReadText must give for section and key
// when the default is "<default>".
struct TextCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* expected;
};

TEST(IniFileReadText, FollowsTheProfileRules) {
    const TextCase cases[] = {
        {"present value", "[btnInstall]\r\nCAPTION=Install\r\n", "btnInstall", "CAPTION",
         "Install"},
        {"empty value is not the default", "[btnInstall]\r\nCAPTION=\r\n", "btnInstall", "CAPTION",
         ""},
        {"missing key gives the default", "[btnInstall]\r\nPATH=x\r\n", "btnInstall", "CAPTION",
         "<default>"},
        {"missing section gives the default", "[other]\r\nCAPTION=x\r\n", "btnInstall", "CAPTION",
         "<default>"},
        {"section in other case", "[BTNINSTALL]\r\nCAPTION=Up\r\n", "btnInstall", "CAPTION", "Up"},
        {"key in other case", "[btnInstall]\r\npath=Setup.exe\r\n", "btnInstall", "PATH",
         "Setup.exe"},
        {"blanks around the value go", "[s]\r\nK =   padded value   \r\n", "s", "K",
         "padded value"},
        {"double quotes around the value go", "[s]\r\nK=\"quoted\"\r\n", "s", "K", "quoted"},
        {"single quotes around the value go", "[s]\r\nK='quoted'\r\n", "s", "K", "quoted"},
        {"inner quotes stay", "[s]\r\nK=say \"hi\" now\r\n", "s", "K", "say \"hi\" now"},
        {"first of two keys wins", "[s]\r\nK=one\r\nK=two\r\n", "s", "K", "one"},
        {"%CRLF% is read as it stands", "[WELCOME]\r\nPRODUCT=A%CRLF%B\r\n", "WELCOME", "PRODUCT",
         "A%CRLF%B"},
    };
    // The same file name is rewritten for every case, so each TIniFile sees only that case's
    // content.
    TempFolder dir;
    for (const TextCase& c : cases) {
        TIniFile ini(dir.Write("case.ini", c.content));
        EXPECT_EQ(ini.ReadText(c.section, c.key, "<default>"), c.expected) << c.name;
    }
}

TEST(IniFileReadText, CutsLongValuesAt2047Characters) {
    TempFolder dir;
    std::string value;
    // 3000 characters cycling a to z. Only the first 2047 come back, so the cut sits at a known
    // place in the cycle.
    for (int i = 0; i < 3000; ++i)
        value += static_cast<char>('a' + i % 26);
    TIniFile ini(dir.Write("long.ini", "[s]\r\nK=" + value + "\r\n"));
    EXPECT_EQ(ini.ReadText("s", "K", ""), value.substr(0, 2047));
}

TEST(IniFileReadText, ReadsTheFileAnewEachTime) {
    TempFolder dir;
    // Made before the file exists. Each ReadText reads the file as it is at that moment, so the
    // second, longer value arrives whole.
    TIniFile ini(dir.Path() + "later.ini");
    EXPECT_EQ(ini.ReadText("s", "K", "absent"), "absent"); // no file yet
    dir.Write("later.ini", "[s]\r\nK=first\r\n");
    EXPECT_EQ(ini.ReadText("s", "K", ""), "first");
    dir.Write("later.ini", "[s]\r\nK=second, longer\r\n");
    EXPECT_EQ(ini.ReadText("s", "K", ""), "second, longer");
}

TEST(IniFileReadFlag, ConvertsIntegersAndFallsBackOtherwise) {
    // The answer with default false, then with default true: they differ only
    // where the text is no integer.
    const struct {
        // withFalse is the answer with default false, withTrue the answer with default true.
        const char* value;
        bool withFalse, withTrue;
    } cases[] = {
        {"1", true, true},
        {"-1", true, true},
        {"0x10", true, true},
        {"$1", true, true},
        {"0", false, false},
        {"true", false, true},
        {"1 ; comment", false, true},
        {"", false, true},
        {"+5", true, true},
        {"0X1F", true, true},
        {"$FFFFFFFF", true, true},
        {"2147483648", false, true},
        {"$100000000", false, true},
        {"x10", true, true},
        {" 7", true, true},
        {"-2147483648", true, true},
        {"0x0", false, false},
        {"$", false, true},
        {"0x", false, true},
        {"12a", false, true},
        {"7 ", false, true},
    };
    TempFolder dir;
    // For instance "0x10" reads as 16, nonzero, so both answers are true. "2147483648" overflows
    // an int and "7 " has a trailing blank, so each gives back its default.
    for (const auto& c : cases) {
        // Quoted, so that the profile reader keeps blanks inside the value.
        std::string line = std::string("ADMIN=\"") + c.value + "\"\r\n";
        TIniFile ini(dir.Write("flag.ini", "[btnInstall]\r\n" + line));
        EXPECT_EQ(ini.ReadFlag("btnInstall", "ADMIN", false), c.withFalse) << "'" << c.value << "'";
        EXPECT_EQ(ini.ReadFlag("btnInstall", "ADMIN", true), c.withTrue) << "'" << c.value << "'";
    }
    // A file that does not exist gives back the default either way.
    TIniFile missing(dir.Path() + "none.ini");
    EXPECT_FALSE(missing.ReadFlag("btnInstall", "ADMIN", false));
    EXPECT_TRUE(missing.ReadFlag("btnInstall", "ADMIN", true));
}

// "$FFFFFFFF" wraps to -1, "-x10" is -16, and leading blanks, a plus sign and more than eight hex
// digits with leading zeros are accepted.
TEST(TryStrToInt, GivesTheValues) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"$FFFFFFFF", -1}, {"0x7fffffff", 2147483647}, {"-x10", -16},
                 {"  +12", 12},     {"-2147483648", INT32_MIN}, {"$000000001", 1}};
    for (const auto& c : cases) {
        int v = 0;
        ASSERT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(ReplaceAllTest, ReplacesEveryOccurrenceCaseSensitively) {
    EXPECT_EQ(ReplaceAll("Line one%CRLF%Line two%CRLF%", "%CRLF%", "\r\n"),
              "Line one\r\nLine two\r\n");
    EXPECT_EQ(ReplaceAll("a%crlf%b", "%CRLF%", "\r\n"), "a%crlf%b");
    EXPECT_EQ(ReplaceAll("%CRLF%%CRLF%", "%CRLF%", "-"), "--");
    EXPECT_EQ(ReplaceAll("", "%CRLF%", "-"), "");
    // An empty pattern leaves the text as it is instead of matching everywhere.
    EXPECT_EQ(ReplaceAll("abc", "", "-"), "abc");
}

// A full stop is added when the last character's byte is greater than '.' (0x2E). '/' (0x2F) and
// '5' get one; '!' and ')' do not. Bytes are compared as unsigned, so 0xE9 gets one too, and an
// empty text stays empty.
TEST(ErrorBoxTextTest, AddsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ErrorBoxText("Thread creation error: busy"), "Thread creation error: busy.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Really!"), "Really!"); // '!' sorts before '.'
    EXPECT_EQ(ErrorBoxText("(a)"), "(a)");
    EXPECT_EQ(ErrorBoxText("code 5"), "code 5.");
    EXPECT_EQ(ErrorBoxText("a/"), "a/.");
    EXPECT_EQ(ErrorBoxText("caf\xE9"), "caf\xE9.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

// Whatever a configuration file holds, a read answers the default or a value
// and comes back.
TEST(IniFileHostileContent, AnswersDefaultsAndNeverHangs) {
    TempFolder dir;
    std::string garbage;
    // A fixed seed makes the garbage the same on every run. Each byte is bits 16 to 23 of the
    // linear congruential state.
    unsigned seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        seed = seed * 1103515245 + 12345;
        garbage += static_cast<char>(seed >> 16);
    }
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"binary garbage", garbage},
        {"one 1 MB line", std::string(1024 * 1024, 'x')},
        {"one 1 MB key line", "[btnInstall]\r\nCAPTION=" + std::string(1024 * 1024, 'y')},
        {"sections without keys", "[btnInstall]\r\n[WELCOME]\r\n[]\r\n["},
        {"keys without sections", "CAPTION=Stray\r\nPATH=x\r\n=\r\n"},
        {"zero bytes", std::string("[btnInstall]\0CAPTION=A\r\n", 24)},
    };
    for (const auto& f : files) {
        TIniFile ini(dir.Write("hostile.ini", f.content));
        // GetTickCount values are unsigned, so the difference stays right even if the counter
        // wraps during the read.
        DWORD start = GetTickCount();
        std::string caption = ini.ReadText("btnInstall", "CAPTION", "btnInstall");
        EXPECT_LE(caption.size(), 2047u) << f.name;
        EXPECT_FALSE(ini.ReadFlag("btnInstall", "ADMIN", false)) << f.name;
        EXPECT_LT(GetTickCount() - start, 5000u) << f.name;
    }
    // A key before any section header belongs to no section, so the read gives back the default.
    TIniFile keysWithoutSections(dir.Write("stray.ini", "CAPTION=Stray\r\n"));
    EXPECT_EQ(keysWithoutSections.ReadText("btnInstall", "CAPTION", "btnInstall"), "btnInstall");

    // A folder where a file is expected reads as no file, and the default comes back.
    TIniFile folder(dir.MakeFolder("Autorun_en.ini"));
    EXPECT_EQ(folder.ReadText("WELCOME", "PRODUCT", "dflt"), "dflt");

    // Locked by another handle that shares nothing.
    std::string locked = dir.Write("locked.ini", "[WELCOME]\r\nPRODUCT=Visible\r\n");
    // Share mode 0 keeps every other opener out. Either answer is accepted, since the read may
    // fail to open the file or may still get its content.
    TUniqueFile lock(CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    TIniFile lockedIni(locked);
    std::string product = lockedIni.ReadText("WELCOME", "PRODUCT", "dflt");
    EXPECT_TRUE(product == "dflt" || product == "Visible") << product;
}

} // namespace
