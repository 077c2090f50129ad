// Run once per locale (CTest sets LC_ALL): the platform's language and region
// of the user and the configuration file the launcher picks with them.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/CodePage.h"
#include "launcher/LanguageSelection.h"
#include "tests/common/TestSupport.h"

TEST(UserLocale, MatchesTheLocaleTheProgramRunsIn) {
    const char* expected = std::getenv("EXPECTED_LOCALE");
    ASSERT_NE(expected, nullptr) << "run through CTest, which sets the locale";
    const TUserLocale locale = UserLocale();
    EXPECT_EQ(locale.Language + "-" + locale.Region, expected);

    TempFolder medium;
    const std::wstring folder = ToWide(medium.Path());
    for (const std::string ll : {"en", "de", "fr", "it", "pt", "es", locale.Language.c_str()})
        medium.Write("Autorun\\Autorun_" + ll + ".ini", "[WELCOME]\r\n");
    EXPECT_EQ(ChooseConfigFile(locale, folder),
              folder + L"Autorun\\Autorun_" + ToWide(locale.Language) + L".ini");
    const std::string regional = locale.Language + "-" + locale.Region;
    medium.Write("Autorun\\Autorun_" + regional + ".ini", "[WELCOME]\r\n");
    EXPECT_EQ(ChooseConfigFile(locale, folder),
              folder + L"Autorun\\Autorun_" + ToWide(regional) + L".ini");
}
