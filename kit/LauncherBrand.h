#pragma once
// Branding a built launcher: the publisher's background picture, icon and
// version information written into a copy of it through the platform's
// resource-update functions.

#include <optional>
#include <string>

struct TBrandOptions {
    std::string Launcher;
    std::string Out;
    std::string Picture; // a .bmp file; empty: keep the launcher's
    std::string Icon;    // an .ico file; empty: keep the launcher's
    std::string Version; // a.b.c.d; empty: keep the launcher's
    std::optional<std::string> Product, Company, Copyright;
};

// Checks every input first and raises with a clear message when one does not
// fit; then writes the branded copy to Out, reads it back, and only then puts
// it in place. Answers a one-line account of what was written.
std::string BrandLauncher(const TBrandOptions& Options);
