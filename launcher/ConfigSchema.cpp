/*
 * Builds and parses the per-language configuration file names, and classifies a target as a web
 * address.
 */
#include "launcher/ConfigSchema.h"

#include "core/Component.h"
#include "support/VESKStringManips.h"

namespace ConfigSchema {

namespace {
constexpr std::string_view Stem = "Autorun_", Extension = ".ini";
}

std::string FileName(std::string_view Language) {
    std::string name(Stem);
    name.append(Language).append(Extension);
    return name;
}

std::string FilePath(std::string_view Language) {
    return Folder + ("\\" + FileName(Language));
}

std::optional<std::string_view> FileLanguage(std::string_view File) {
    const size_t folder = File.rfind('\\');
    if (folder == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = File.substr(folder + 1);
    // The name must be at least as long as stem and extension together, so "Autorun_.ini" passes
    // with an empty language while "Autorun.ini" is rejected.
    if (name.size() < Stem.size() + Extension.size() ||
        !SameText(name.substr(0, Stem.size()), Stem) ||
        !SameText(name.substr(name.size() - Extension.size()), Extension))
        return std::nullopt;
    return name.substr(Stem.size(), name.size() - Stem.size() - Extension.size());
}

bool IsWebAddress(const std::string& Target) {
    // Any listed scheme prefix makes the target a web address; everything else counts as a file.
    for (const char* scheme : WebSchemes)
        if (TStringManips::StartsWith(Target, scheme))
            return true;
    return false;
}

} // namespace ConfigSchema
