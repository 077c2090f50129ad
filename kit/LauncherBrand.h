#pragma once
// Branding a built launcher: the publisher's background picture (at the
// window's size and at twice it for high display scales), icon, window
// layout, title and version information written into a copy of it through
// the platform's resource-update functions.

#include <optional>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "kit/MediumCheck.h"

struct TBrandOptions {
    std::string Launcher;
    std::string Out;
    // BMP, PNG or JPEG files: one of the window's size, one of twice it for
    // high display scales, or one of each; none: keep the launcher's.
    std::vector<std::string> Pictures;
    std::string Icon;    // an .ico file; empty: keep the launcher's
    std::string Layout;  // a layout file (AutoRunKit layout); empty: keep the launcher's
    std::string Version; // a.b.c.d; empty: keep the launcher's
    std::optional<std::string> Product, Company, Copyright;
    // The application's title, which the task bar and the error boxes show;
    // without one, Product.
    std::optional<std::string> Title;
    // The version information's and the manifest's description; without
    // one, "<Product> installation launcher".
    std::optional<std::string> Description;
};

// A layout that the launcher could not work with: the findings say where and
// why, in the form "file:line: error: text".
class ELayoutRefused : public Exception {
public:
    explicit ELayoutRefused(std::vector<TFinding> Findings);
    const std::vector<TFinding>& Findings() const { return FFindings; }

private:
    std::vector<TFinding> FFindings;
};

// Checks every input first and raises with a clear message when one does not
// fit; then writes the branded copy to Out (without the launcher's signature,
// which would not cover it, and with its checksum), reads it back, and only
// then puts it in place. Answers a one-line account of what was written;
// adds what the publisher should know of their input to Warnings, each a
// whole line: a text that the new picture or layout makes hard to read, a
// font the system lacks.
std::string BrandLauncher(const TBrandOptions& Options, std::vector<std::string>& Warnings);

// The window layout a launcher carries, as it stores it.
std::string LauncherLayout(const std::string& Launcher);
