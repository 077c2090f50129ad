// Files in the platform's INI format: texts, flags, names and hostile files.

#include <gtest/gtest.h>

#include <windows.h>

#include "core/CodePage.h"
#include "core/Handles.h"
#include "framework/IniFiles.h"
#include "tests/common/TestSupport.h"

namespace {

// One file's content and one lookup; expected is what ReadText gives when "<default>" is passed as
// the default.
struct TextCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* expected;
};

TEST(IniFileReadText, FollowsTheProfileRules) {
    // Worked cases: "[s]x]tail" runs from the bracket to the last ], giving section "s]x"; names
    // asked with blanks, " s " and " K ", still match because they are trimmed too; in the last
    // section case "[S]" repeats "[s]" in other case, so lookup stops at the first, which has no
    // K, and the default comes back.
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
        {"a lone quotation mark stays", "[s]\r\nK=\"\r\n", "s", "K", "\""},
        {"unlike marks stay", "[s]\r\nK=\"a'\r\n", "s", "K", "\"a'"},
        {"two marks are an empty value", "[s]\r\nK=''\r\n", "s", "K", ""},
        {"a line without = has no value", "[s]\r\nK\r\n", "s", "K", "<default>"},
        {"keys before any header belong to none", "K=stray\r\n[s]\r\n", "s", "K", "<default>"},
        {"a header ends at its last ]", "[s]x]tail\r\nK=1\r\n", "s]x", "K", "1"},
        {"a header without ] is none", "[s]\r\n[t\r\nK=in s\r\n", "s", "K", "in s"},
        {"blanks around names go", "  [s]\r\n\t K \t= v\r\n", " s ", " K ", "v"},
        {"old Macintosh line ends", "[s]\rK=mac\r", "s", "K", "mac"},
        // As the platform's reader: a lone carriage return ends a line also
        // in a file of CR LF, and blanks inside a header's brackets go.
        {"a lone CR ends a line", "[s]\r\nA=1\rK=2\r\n", "s", "K", "2"},
        {"a lone CR ends a value", "[s]\r\nK=1\rL=2\r\n", "s", "K", "1"},
        {"blanks inside the brackets", "[ btnInstall ]\r\nCAPTION=Up\r\n", "btnInstall", "CAPTION",
         "Up"},
        {"first of two sections wins", "[s]\r\nA=1\r\n[S]\r\nK=2\r\n", "s", "K", "<default>"},
        // Letters of any code page come back byte for byte, also on a system
        // whose code page has several bytes to a letter: Russian in
        // Windows-1251 with its one undefined byte, Greek, Latin-1.
        {"8-bit text stays as it is", "[s]\r\nK=\xD1\xEF\xE0\xF1\xE8\xE1\xEE \x98\xA9\r\n", "s",
         "K", "\xD1\xEF\xE0\xF1\xE8\xE1\xEE \x98\xA9"},
        {"8-bit names too", "[\xC5\xEB]\r\n\xE4\xE9=\xE5\xF7\xF5\r\n", "\xC5\xEB", "\xE4\xE9",
         "\xE5\xF7\xF5"},
    };
    TempFolder dir;
    for (const TextCase& c : cases) {
        // A fresh reader over the same file name for each case, which the folder rewrites with
        // that case's content.
        TIniFile ini(dir.Write("case.ini", c.content));
        EXPECT_EQ(ini.ReadText(c.section, c.key, "<default>"), c.expected) << c.name;
    }
}

TEST(IniFileReadText, AUnicodeFilesTextsComeInTheFilesCodePage) {
    // "Выход" in UTF-16, both byte orders, each with its mark.
    const std::wstring text = L"[btnExit]\r\nCAPTION=\u0412\u044B\u0445\u043E\u0434\r\n";
    // Each string begins with its byte order mark, then takes every UTF-16 unit in its order.
    std::string little("\xFF\xFE"), big("\xFE\xFF");
    for (wchar_t c : text) {
        // For example U+0412 adds the bytes 12 04 to the little-endian file and 04 12 to the
        // big-endian one.
        little += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        big += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    TempFolder dir;
    for (const std::string& bytes : {little, big}) {
        // The constructor's second argument names the code page into which the texts of a UTF-16
        // file are converted.
        TIniFile ini(dir.Write("unicode.ini", bytes), 1251);
        EXPECT_EQ(ini.ReadText("btnExit", "CAPTION", ""), "\xC2\xFB\xF5\xEE\xE4");
        // Section lookup ignores case in a UTF-16 file as well.
        EXPECT_EQ(ini.ReadSection("BTNEXIT"), std::vector<std::string>{"CAPTION"});
    }
    // UTF-8 is 8-bit text to the reader, as to the system's: its mark spoils
    // the first line.
    TIniFile utf8(dir.Write("utf8.ini", "\xEF\xBB\xBF" + ToAnsi(text, CP_UTF8)), 1251);
    // The mark's bytes come before "[btnExit]" on the first line, so that line is no header and
    // CAPTION belongs to no section.
    EXPECT_EQ(utf8.ReadText("btnExit", "CAPTION", "none"), "none");
}

TEST(IniFileReadNames, ListSectionsInFileOrderAndKeysOfTheFirstSectionButComments) {
    TempFolder dir;
    // "stray" comes before any header, "; note" is a comment, "novalue" has no = sign and "=x" has
    // an empty key, so only K and L count; L counts despite its empty value.
    TIniFile ini(dir.Write("names.ini", "stray=1\r\n[b]\r\n; note\r\nK=1\r\nnovalue\r\n=x\r\n"
                                        "L=\r\n[a]\r\n[]\r\n[B]\r\nM=2\r\n"));
    // Sections come in file order; "b" and "B" are both listed, but "[]" is not.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"b", "a", "B"}));
    // "B" finds the first section, "b", in its other case; the later "[B]" with M is never
    // reached.
    EXPECT_EQ(ini.ReadSection("B"), (std::vector<std::string>{"K", "L"}));
    EXPECT_EQ(ini.ReadSection("a"), std::vector<std::string>{});
    // A file that does not exist has no sections.
    EXPECT_EQ(TIniFile(dir.Path() + "none.ini").ReadSections(), std::vector<std::string>{});
}

TEST(IniFileReadText, CutsLongValuesAt2047Characters) {
    TempFolder dir;
    std::string value;
    // The letters cycle a to z, so a cut at any other length would show in the compare.
    for (int i = 0; i < 3000; ++i)
        value += static_cast<char>('a' + i % 26);
    TIniFile ini(dir.Write("long.ini", "[s]\r\nK=" + value + "\r\n"));
    EXPECT_EQ(ini.ReadText("s", "K", ""), value.substr(0, 2047));
}

TEST(IniFileReadText, ReadsTheFileAnewEachTime) {
    TempFolder dir;
    TIniFile ini(dir.Path() + "later.ini");
    // No file gives the default, and each later read sees the file as rewritten, so nothing is
    // kept between reads.
    EXPECT_EQ(ini.ReadText("s", "K", "absent"), "absent"); // no file yet
    dir.Write("later.ini", "[s]\r\nK=first\r\n");
    EXPECT_EQ(ini.ReadText("s", "K", ""), "first");
    // A longer second content checks that the whole new file is read, not only as much as before.
    dir.Write("later.ini", "[s]\r\nK=second, longer\r\n");
    EXPECT_EQ(ini.ReadText("s", "K", ""), "second, longer");
}

TEST(IniFileHold, KeepsTheTextReadWhenItBeganAndAfterEachWriteThenReadsAnew) {
    TempFolder dir;
    TIniFile ini(dir.Write("held.ini", "[s]\r\nK=first\r\n"));
    {
        // While a hold lives, reads come from the text read when it began, so the rewrite below
        // stays unseen.
        const TIniFile::THold held(ini);
        dir.Write("held.ini", "[s]\r\nK=second\r\n[t]\r\n");
        EXPECT_EQ(ini.ReadText("s", "K", ""), "first");
        { const TIniFile::THold inner(ini); } // lets go of nothing
        EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"s"});
        // A write makes the held text the file's new content: K now reads "second" and L is there.
        ini.WriteText("s", "L", "written");
        EXPECT_EQ(ini.ReadText("s", "K", ""), "second");
        EXPECT_EQ(ini.ReadSection("s"), (std::vector<std::string>{"K", "L"}));
    }
    // With the last hold gone, every read goes to the file again.
    dir.Write("held.ini", "[s]\r\nK=third\r\n");
    EXPECT_EQ(ini.ReadText("s", "K", ""), "third");
}

TEST(IniFileReadFlag, ConvertsIntegersAndFallsBackOtherwise) {
    // The answer with default false, then with default true: they differ only
    // where the text is no integer.
    const struct {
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
    // Traced: "$FFFFFFFF" is -1, so true; "2147483648" is out of range, so each default comes
    // back; "x10" is 16; "0x0" is 0, so false; " 7" parses but "7 " does not.
    for (const auto& c : cases) {
        // Quoted, so that the profile reader keeps blanks inside the value.
        std::string line = std::string("ADMIN=\"") + c.value + "\"\r\n";
        TIniFile ini(dir.Write("flag.ini", "[btnInstall]\r\n" + line));
        EXPECT_EQ(ini.ReadFlag("btnInstall", "ADMIN", false), c.withFalse) << "'" << c.value << "'";
        EXPECT_EQ(ini.ReadFlag("btnInstall", "ADMIN", true), c.withTrue) << "'" << c.value << "'";
    }
    // Without a file the default comes back either way.
    TIniFile missing(dir.Path() + "none.ini");
    EXPECT_FALSE(missing.ReadFlag("btnInstall", "ADMIN", false));
    EXPECT_TRUE(missing.ReadFlag("btnInstall", "ADMIN", true));
}

// "$" and "0x" mark hexadecimal, "-x10" gives -16, "$FFFFFFFF" becomes -1, and extra leading zeros
// still give 1.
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

// Whatever a configuration file holds, a read answers the default or a value
// and comes back.
TEST(IniFileHostileContent, AnswersDefaultsAndNeverHangs) {
    TempFolder dir;
    std::string garbage;
    // A fixed seed, so every run writes the same 64 KB.
    unsigned seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        seed = seed * 1103515245 + 12345;
        // Bits from the middle of the state make a byte of any value, NUL and line ends among
        // them.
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
        DWORD start = GetTickCount();
        std::string caption = ini.ReadText("btnInstall", "CAPTION", "btnInstall");
        // The 2047-character cut holds for the 1 MB key line too.
        EXPECT_LE(caption.size(), 2047u) << f.name;
        EXPECT_FALSE(ini.ReadFlag("btnInstall", "ADMIN", false)) << f.name;
        // The unsigned subtraction still gives the elapsed milliseconds if the tick count wraps;
        // five seconds is the bound taken as never hanging.
        EXPECT_LT(GetTickCount() - start, 5000u) << f.name;
    }
    // A key before any header is in no section, so the default comes back.
    TIniFile keysWithoutSections(dir.Write("stray.ini", "CAPTION=Stray\r\n"));
    EXPECT_EQ(keysWithoutSections.ReadText("btnInstall", "CAPTION", "btnInstall"), "btnInstall");

    // A folder bearing the file's name cannot be read as a file, so the default comes back.
    TIniFile folder(dir.MakeFolder("Autorun_en.ini"));
    EXPECT_EQ(folder.ReadText("WELCOME", "PRODUCT", "dflt"), "dflt");

    // Locked by another handle that shares nothing: the file cannot be read.
    std::string locked = dir.Write("locked.ini", "[WELCOME]\r\nPRODUCT=Visible\r\n");
    // Share mode 0: no other handle can open the file while this one lives.
    TUniqueFile lock(CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    // Without the lock the read would find "Visible", and the check after it would prove nothing.
    ASSERT_TRUE(lock);
    TIniFile lockedIni(locked);
    // The reader cannot open the locked file, so it gives the default.
    EXPECT_EQ(lockedIni.ReadText("WELCOME", "PRODUCT", "dflt"), "dflt");
}

} // namespace
