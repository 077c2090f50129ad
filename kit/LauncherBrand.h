#pragma once
// Branding a built launcher: the publisher's background picture, icon and
// version information written into a copy of it through the platform's
// resource-update functions.

#include <optional>
#include <string>
#include <vector>

struct TBrandOptions {
    std::string Launcher;
    std::string Out;
    std::string Picture; // a BMP, PNG or JPEG file; empty: keep the launcher's
    std::string Icon;    // an .ico file; empty: keep the launcher's
    std::string Version; // a.b.c.d; empty: keep the launcher's
    std::optional<std::string> Product, Company, Copyright;
};

// Checks every input first and raises with a clear message when one does not
// fit; then writes the branded copy to Out (without the launcher's signature,
// which would not cover it, and with its checksum), reads it back, and only
// then puts it in place. Answers a one-line account of what was written;
// adds what the publisher should know of their input to Warnings.
std::string BrandLauncher(const TBrandOptions& Options, std::vector<std::string>& Warnings);
