// The real window built in process from its stored layout, with configuration
// files beside the test program, as they would lie beside the launcher.

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "core/CodePage.h"
#include "core/ExecutablePath.h"
#include "launcher/ConfigSchema.h"
#include "launcher/LanguageSelection.h"
#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"

namespace {

// Sets every section the window reads. PRODUCT and WELCOME1 both hold %CRLF%, but only the window
// caption gets it replaced. PackageForTheWeb lists a relative path and a web address, so the tests
// can check that only the relative one is put under the program's folder.
const char* const ExampleFile = "[ADMIN_MSG]\r\nNOADMIN=Admins only.\r\n"
                                "[WELCOME]\r\nPRODUCT=Corvane%CRLF%Setup\r\n"
                                "WELCOME1=Welcome%CRLF%aboard\r\n"
                                "[COPYRIGHT]\r\nCAPTION=(c) Corvane\r\n"
                                "[btnInstall]\r\nCAPTION=Install Corvane Now\r\n"
                                "PATH=Setup\\Setup.exe\r\nADMIN=1\r\nCLOSE=1\r\n"
                                "[btnViewSystemRequirements]\r\nCAPTION=Requirements\r\n"
                                "[btnViewDocumentation]\r\nCAPTION=Documentation\r\n"
                                "[btnExit]\r\nCAPTION=Exit\r\nCLOSE=1\r\n"
                                "[PackageForTheWeb]\r\nPATH1=Setup\\Setup.exe\r\n"
                                "PATH2=http://example.com/web.exe\r\n";

// Builds the window with Content as the English configuration file (none
// when Content is null) and hands it to Check.
class LauncherWindow : public ::testing::Test {
protected:
    // Layout classes are registered before any form is built. The Autorun folder beside the test
    // program is emptied so that no file from an earlier test is read. A test that writes no
    // configuration therefore sees the layout's own texts.
    void SetUp() override {
        TfrmAutoRun::RegisterLayoutClasses();
        FConfigFolder = TestProgramFolder() + "Autorun";
        RemoveTree(FConfigFolder);
    }
    // Removes the folder so that the next test, and any other test program, starts without a
    // configuration.
    void TearDown() override { RemoveTree(FConfigFolder); }

    // The folder that WriteConfigBesideProgram returns is not kept; cleanup relies on
    // FConfigFolder as set in SetUp.
    void WriteConfig(const std::string& Content) { WriteConfigBesideProgram(Content); }

    // Each call makes its own application and window, so a loop can build several windows one
    // after another. If no form comes out, the ASSERT returns only from this helper and Check is
    // skipped. failures.front() is streamed only when the expectation fails, which is when the
    // list is non-empty.
    template <class F> void WithWindow(F Check) {
        TApplication app;
        std::vector<std::string> failures;
        const TExceptionHandlerScope recording(FailureRecorder(failures));
        app.CreateForm(frmAutoRun);
        ASSERT_NE(frmAutoRun, nullptr);
        EXPECT_EQ(app.MainForm(), frmAutoRun);
        Check(*frmAutoRun);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    std::string FConfigFolder;
};

// The web packages' relative entry comes back as ExecutableFolder() plus the path; the address is
// kept as written. The version label's right edge stays at 411 whatever the width of its text.
TEST_F(LauncherWindow, LoadsEveryTextFromTheConfiguration) {
    WriteConfig(ExampleFile);
    WithWindow([](TfrmAutoRun& f) {
        EXPECT_EQ(f.Caption(), "Corvane\r\nSetup");
        EXPECT_EQ(f.lblWelcome1->Caption(), "Welcome%CRLF%aboard"); // not replaced here
        EXPECT_EQ(f.lblCopyright->Caption(), "(c) Corvane");
        EXPECT_EQ(f.btnInstall->Caption(), "Install Corvane Now");
        EXPECT_EQ(f.btnViewSystemRequirements->Caption(), "Requirements");
        EXPECT_EQ(f.btnViewDocumentation->Caption(), "Documentation");
        EXPECT_EQ(f.btnExit->Caption(), "Exit");
        EXPECT_EQ(f.NoAdminMessage(), "Admins only.");
        EXPECT_EQ(f.lblFullVersion->Caption(), AUTORUN_TEST_VERSION);
        EXPECT_EQ(f.lblFullVersion->Left() + f.lblFullVersion->Width(), 411);
        EXPECT_EQ(f.lblFullVersion->Height(), 13);
        EXPECT_EQ(f.ActiveControl(), f.btnInstall);
        // Two entries, since PATH1 and PATH2 are both set and no PATH3 follows.
        ASSERT_EQ(f.WebPackages()->Count(), 2);
        EXPECT_EQ(f.WebPackages()->Strings(0), ExecutableFolder() + L"Setup\\Setup.exe");
        EXPECT_EQ(f.WebPackages()->Strings(1), L"http://example.com/web.exe");
        // The list compares without regard to case.
        EXPECT_EQ(f.WebPackages()->IndexOf(ExecutableFolder() + L"SETUP\\setup.EXE"), 0);
    });
}

// The second form reads a file in an unrelated temporary folder through the wide-path CreateForm.
// The first form's caption is checked afterwards to show that texts are held per form, not shared.
TEST_F(LauncherWindow, ASecondWindowTakesItsOwnTextsAndLeavesTheFirstsAlone) {
    WriteConfig(ExampleFile);
    const TempFolder other;
    const std::string file =
        other.Write("Autorun\\Autorun_en.ini", "[WELCOME]\r\nPRODUCT=Another product\r\n");
    WithWindow([&](TfrmAutoRun& f) {
        TfrmAutoRun* second = nullptr;
        Application()->CreateForm(second, ToWide(file));
        EXPECT_EQ(second->Caption(), "Another product");
        EXPECT_EQ(f.Caption(), "Corvane\r\nSetup");
    });
}

// With no file, buttons fall back to their component names and labels keep the layout's texts. The
// window caption is empty and the refusal text is the built-in default.
TEST_F(LauncherWindow, WithoutConfigurationShowsLayoutTextsAndComponentNames) {
    WithWindow([](TfrmAutoRun& f) {
        EXPECT_EQ(f.Caption(), "");
        EXPECT_EQ(f.lblWelcome1->Caption(), "Thank you for choosing Corvane");
        EXPECT_EQ(f.lblCopyright->Caption(), "\xA9 2026 Corvane Software");
        EXPECT_EQ(f.btnInstall->Caption(), "btnInstall");
        EXPECT_EQ(f.btnExit->Caption(), "btnExit");
        EXPECT_EQ(f.btnViewDocumentation->Caption(), "btnViewDocumentation");
        EXPECT_EQ(f.btnViewSystemRequirements->Caption(), "btnViewSystemRequirements");
        EXPECT_EQ(f.NoAdminMessage(), "Administrator rights are required to install this product.");
        EXPECT_EQ(f.WebPackages()->Count(), 0);
    });
}

// "CAPTION=" with nothing after it gives an empty caption, not the component name. BTNEXIT and
// caption show that section and key names match in any letter case. A trailing %CRLF% leaves a
// trailing CR LF.
TEST_F(LauncherWindow, EmptyCaptionDiffersFromMissingCaption) {
    WriteConfig("[btnInstall]\r\nCAPTION=\r\n[BTNEXIT]\r\ncaption=Leave\r\n"
                "[WELCOME]\r\nPRODUCT=Line one%CRLF%Line two%CRLF%\r\n");
    WithWindow([](TfrmAutoRun& f) {
        EXPECT_EQ(f.btnInstall->Caption(), "");
        EXPECT_EQ(f.btnExit->Caption(), "Leave");
        EXPECT_EQ(f.btnViewDocumentation->Caption(), "btnViewDocumentation");
        EXPECT_EQ(f.Caption(), "Line one\r\nLine two\r\n");
    });
}

// A missing PATH2 and an empty PATH2 both end the list, so PATH3 is never read and the count stays
// 1.
TEST_F(LauncherWindow, WebPackageListEndsAtTheFirstGap) {
    for (const char* list :
         {"PATH1=a.exe\r\nPATH3=c.exe\r\n", "PATH1=a.exe\r\nPATH2=\r\nPATH3=c.exe\r\n"}) {
        WriteConfig(std::string("[PackageForTheWeb]\r\n") + list);
        WithWindow([](TfrmAutoRun& f) {
            ASSERT_EQ(f.WebPackages()->Count(), 1);
            EXPECT_EQ(f.WebPackages()->Strings(0), ExecutableFolder() + L"a.exe");
        });
    }
}

// The byte values cycle below 251, so the text holds NUL, CR and LF bytes (i = 0 gives NUL). The
// window must still come up with defaults and record no failure.
TEST_F(LauncherWindow, GarbageConfigurationGivesDefaults) {
    std::string garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += static_cast<char>((i * 7919) % 251);
    WriteConfig(garbage);
    WithWindow([](TfrmAutoRun& f) {
        EXPECT_EQ(f.btnInstall->Caption(), "btnInstall");
        EXPECT_EQ(f.WebPackages()->Count(), 0);
    });
}

// Files exist for a region without its language (zh-TW) and for malformed names ("pt-", "-BR").
// These check that an empty region or language never builds such a name.
TEST(LanguageSelection, PicksTheRegionsFileThenTheLanguagesThenEnglish) {
    TempFolder medium;
    for (const char* name : {"fr", "nl", "pt", "pt-BR", "zh-TW", "pt-", "-BR"})
        medium.Write(std::string("Autorun\\Autorun_") + name + ".ini", "[WELCOME]\r\n");
    // A folder is no file.
    medium.MakeFolder("Autorun\\Autorun_it.ini");
    // Directories named like language files must be passed over, so Italian falls back to English.
    medium.MakeFolder("Autorun\\Autorun_it-IT.ini");
    const struct {
        TUserLocale locale;
        const char* expected;
    } cases[] = {
        {{"fr", "FR"}, "fr"},    // no file for the region: the language's
        {{"fr", "CA"}, "fr"},    //
        {{"pt", "BR"}, "pt-BR"}, // the region's own file first
        {{"pt", "PT"}, "pt"},    //
        {{"zh", "TW"}, "zh-TW"}, // a region's file without the language's
        {{"zh", "CN"}, "en"},    //
        {{"nl", "NL"}, "nl"},    // any language with a file of its own
        {{"de", "DE"}, "en"},    // no German file
        {{"it", "IT"}, "en"},    // only folders of those names
        {{"en", "US"}, "en"},    //
        {{"pt", ""}, "pt"},      // no region: no Autorun_pt-.ini
        {{"", "BR"}, "en"},      // no language: English
        {{"", ""}, "en"},        //
    };
    const std::wstring folder = ToWide(medium.Path());
    for (const auto& c : cases)
        EXPECT_EQ(ChooseConfigFile(c.locale, folder),
                  folder + L"Autorun\\Autorun_" + ToWide(c.expected) + L".ini")
            << c.locale.Language << "-" << c.locale.Region;
    // In a folder where no language file is expected, the answer is still the English file's path.
    EXPECT_EQ(ChooseConfigFile({"nl", "NL"}, L"C:\\"), L"C:\\Autorun\\Autorun_en.ini");
}

// Each column feeds the next: the path gives the language, the language gives the code page, and
// the code page gives the charset. A known language with no ANSI code page ("hi") and an unknown
// one both end at 0 and DEFAULT_CHARSET.
TEST(LanguageSelection, TheFilesNameGivesItsLanguageAndCodePage) {
    const struct {
        const wchar_t* path;
        const char* language;
        UINT codePage;
        BYTE charset;
    } cases[] = {
        {L"C:\\M\\Autorun\\Autorun_en.ini", "en", 1252, ANSI_CHARSET},
        {L"C:\\M\\Autorun\\Autorun_pt-BR.ini", "pt-BR", 1252, ANSI_CHARSET},
        {L"C:\\M\\Autorun\\Autorun_ru.ini", "ru", 1251, RUSSIAN_CHARSET},
        {L"C:\\Autorun_pl.ini", "pl", 1250, EASTEUROPE_CHARSET},
        {L"C:\\Autorun_el.ini", "el", 1253, GREEK_CHARSET},
        {L"C:\\Autorun_ja.ini", "ja", 932, SHIFTJIS_CHARSET},
        {L"C:\\Autorun_zh-TW.ini", "zh-TW", 950, CHINESEBIG5_CHARSET},
        {L"C:\\Autorun_zh.ini", "zh", 936, GB2312_CHARSET},
        {L"C:\\Autorun_hi.ini", "hi", 0, DEFAULT_CHARSET}, // writes in Unicode only
        {L"C:\\Autorun_xx.ini", "xx", 0, DEFAULT_CHARSET}, // no language
        {L"C:\\Autorun_.ini", "", 0, DEFAULT_CHARSET},
        {L"C:\\Autorun.ini", "", 0, DEFAULT_CHARSET},
        {L"C:\\Autorun_en.txt", "", 0, DEFAULT_CHARSET},
        {L"C:\\Setup_en.ini", "", 0, DEFAULT_CHARSET},
        {L"C:\\Autorun_en.ini\\x", "", 0, DEFAULT_CHARSET},
        {L"Autorun_en.ini", "", 0, DEFAULT_CHARSET}, // not below a folder
        {L"C:\\Autorun_.ini", "", 0, DEFAULT_CHARSET},
        {L"C:\\Autorun_.in", "", 0, DEFAULT_CHARSET},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigFileLanguage(c.path), c.language) << ToAnsi(c.path);
        EXPECT_EQ(LanguageCodePage(c.language), c.codePage) << c.language;
        EXPECT_EQ(CodePageCharset(c.codePage), c.charset) << c.codePage;
    }
}

// Adjacent matches are each replaced. An empty pattern returns the text unchanged instead of
// matching everywhere.
TEST(ReplaceAllTest, ReplacesEveryOccurrenceCaseSensitively) {
    EXPECT_EQ(TfrmAutoRun::ReplaceAll("Line one%CRLF%Line two%CRLF%", "%CRLF%", "\r\n"),
              "Line one\r\nLine two\r\n");
    EXPECT_EQ(TfrmAutoRun::ReplaceAll("a%crlf%b", "%CRLF%", "\r\n"), "a%crlf%b");
    EXPECT_EQ(TfrmAutoRun::ReplaceAll("%CRLF%%CRLF%", "%CRLF%", "-"), "--");
    EXPECT_EQ(TfrmAutoRun::ReplaceAll("", "%CRLF%", "-"), "");
    EXPECT_EQ(TfrmAutoRun::ReplaceAll("abc", "", "-"), "abc");
}

// FilePath and FileLanguage round-trip, even for the empty language. FileLanguage returns the
// letters as written ("DE"), and nullopt for an extra extension or for the name on a folder.
TEST(ConfigSchema, AFilesLanguageIsTheReverseOfItsNameInAnyLetterCase) {
    for (const char* language : {"en", "pt-BR", "es-419", ""})
        EXPECT_EQ(ConfigSchema::FileLanguage("C:\\M\\" + ConfigSchema::FilePath(language)),
                  language);
    EXPECT_EQ(ConfigSchema::FilePath("de"), "Autorun\\Autorun_de.ini");
    EXPECT_EQ(ConfigSchema::FileLanguage("AUTORUN\\autorun_DE.INI"), "DE");
    EXPECT_EQ(ConfigSchema::FileLanguage("Autorun\\Autorun_de.ini.bak"), std::nullopt);
    EXPECT_EQ(ConfigSchema::FileLanguage("Autorun_de\\Setup.ini"), std::nullopt);
}

TEST(ConfigSchema, OnlyATargetBeginningWithTheSchemeIsAWebAddress) {
    const struct {
        const char* target;
        bool web;
    } cases[] = {
        {"http://example.com/", true},  {"https://example.com/", true},
        {"HTTP://example.com/", false}, {"Docs\\http://x", false},
        {"http:/example.com", false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigSchema::IsWebAddress(c.target), c.web) << c.target;
}

// Paths are compared without regard to letter case, Cyrillic and accented letters included, but ü
// and u stay different.
TEST(LauncherInstance, TheSamePathInAnyLetterCaseIsTheSameLauncher) {
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        bool same;
    } cases[] = {
        {L"C:\\Medium\\AutoRun.exe", L"c:\\medium\\AUTORUN.EXE", true},
        {L"C:\\Medium\\AutoRun.exe", L"C:\\Medium2\\AutoRun.exe", false},
        {L"C:\\Medium\\AutoRun.exe", L"D:\\Medium\\AutoRun.exe", false},
        {L"C:\\Медиум\\AutoRun.exe", L"C:\\МЕДИУМ\\autorun.exe", true},
        {L"C:\\Müller\\AutoRun.exe", L"C:\\MÜLLER\\AutoRun.exe", true},
        {L"C:\\Müller\\AutoRun.exe", L"C:\\Muller\\AutoRun.exe", false},
    };
    // first and second are destroyed at the end of each iteration, and the next case's first must
    // again be First. So destruction gives up the claim.
    for (const auto& c : cases) {
        TLauncherInstance first(c.first);
        ASSERT_TRUE(first.First()) << ToAnsi(c.first, CP_UTF8);
        TLauncherInstance second(c.second);
        EXPECT_EQ(second.First(), !c.same) << ToAnsi(c.second, CP_UTF8);
    }
    // Once the first has withdrawn, the next start is a first again.
    TLauncherInstance first(L"C:\\Medium\\AutoRun.exe");
    // Withdraw gives up the claim while the object still lives, so a new instance with the same
    // path in other letters is First.
    first.Withdraw();
    EXPECT_TRUE(TLauncherInstance(L"C:\\MEDIUM\\AutoRun.exe").First());
}

} // namespace
