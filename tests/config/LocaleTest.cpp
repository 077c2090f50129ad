// Run once per locale (CTest sets LC_ALL): the platform's abbreviation for the
// user's language and the configuration file the launcher picks with it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"

TEST(UserLanguage, MatchesTheLocaleTheProgramRunsIn) {
    const char* expected = std::getenv("EXPECTED_ABBREVIATION");
    ASSERT_NE(expected, nullptr) << "run through CTest, which sets the locale";
    std::string abbreviation = UserLanguageAbbreviation();
    EXPECT_EQ(abbreviation, expected);

    TempFolder medium;
    for (const char* ll : {"en", "de", "fr", "it", "pt", "es", "nl"})
        medium.Write(std::string("Autorun\\Autorun_") + ll + ".ini", "[WELCOME]\r\n");
    std::string code = abbreviation.substr(0, 2);
    for (char& c : code)
        c = static_cast<char>(tolower(c));
    std::string file = code == "nl" ? "en" : code;
    EXPECT_EQ(ChooseConfigFile(abbreviation, medium.Path()),
              medium.Path() + "Autorun\\Autorun_" + file + ".ini");
}
