#pragma once
// A layout of the launcher's window that a publisher edited, read as the
// launcher reads it: by the launcher's own reader into the launcher's own
// window class, with the resources of the launcher file in force (a scope of
// TLauncherResources). On top of what the reader refuses, the window must
// keep what the launcher's code works with: its components by name and class,
// each event on the launcher's own handler and no other, and every control
// within sight. Labels and panels may be added; their texts stay as written.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/MediumCheck.h"

struct TLayoutJudgement {
    // Errors refuse the layout; warnings (a font the system lacks) do not.
    std::vector<TFinding> Findings;
    bool Refused() const;
    // The window's client size the layout gives.
    SIZE WindowSize{};
    // The captions the layout gives, by component: what the window shows
    // before a configuration file's texts replace them.
    std::vector<std::pair<std::string, std::string>> Captions;
};

// Judges Text, the layout as written in File (named so in the findings).
TLayoutJudgement JudgeLayout(const std::string& File, const std::string& Text);
