#pragma once
// The configuration file the launcher reads, chosen by the user's language.

#include <string>

// The user's language and region as the platform names them ("pt" and "BR");
// empty when it cannot tell.
struct TUserLocale {
    std::string Language;
    std::string Region;
};
TUserLocale UserLocale();

// The configuration file for the user's locale below ExeFolder: the first
// that exists of Autorun\Autorun_<ll>-<RR>.ini and Autorun\Autorun_<ll>.ini,
// else Autorun\Autorun_en.ini, whether it exists or not.
std::wstring ChooseConfigFile(const TUserLocale& Locale, const std::wstring& ExeFolder);

// The language a configuration file is written for, from its name
// Autorun_<language>.ini ("ru", "pt-BR"); empty for a name of another form.
std::string ConfigFileLanguage(const std::wstring& Path);
