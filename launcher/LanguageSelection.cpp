/*
 * Reads the user's language and region and picks the first existing configuration file, from most
 * to least specific, falling back to FallbackLanguage's file.
 */
#include "launcher/LanguageSelection.h"

#include <windows.h>

#include "core/CodePage.h"
#include "core/FileSystem.h"
#include "launcher/ConfigSchema.h"

namespace Schema = ConfigSchema;

TUserLocale UserLocale() {
    char language[16] = {}, region[16] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, sizeof language);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, region, sizeof region);
    return {language, region};
}

std::wstring ChooseConfigFile(const TUserLocale& Locale, const std::wstring& ExeFolder) {
    auto file = [&](const std::string& Name) {
        std::wstring path = ExeFolder;
        path += ToWide(Schema::FilePath(Name));
        return path;
    };
    // With "pt" and "BR" the candidates are "pt-BR" then "pt"; an empty region leaves "pt-", which
    // the loop skips.
    const std::string regional = Locale.Language + "-" + Locale.Region;
    for (const std::string* name : {&regional, &Locale.Language}) {
        // No language: neither file; no region: no region's file.
        if (Locale.Language.empty() || name->back() == '-')
            continue;
        if (std::wstring path = file(*name); FileExists(path))
            return path;
    }
    return file(Schema::FallbackLanguage);
}

std::string ConfigFileLanguage(const std::wstring& Path) {
    // FileLanguage returns a view into this local string, so it is copied into the result before
    // returning.
    const std::string path = ToAnsi(Path);
    return std::string(Schema::FileLanguage(path).value_or(""));
}
