#pragma once
// What EndTimer and the program it has the launcher start share.

#include <windows.h>

// Shared block holding the started program's process id, and the event it sets.
inline const char* const EndBenchBlockName = "AutoRunEndBench.Block";
inline const char* const EndBenchStartedName = "AutoRunEndBench.Started";
// Long enough for the launcher to have hidden its window well before the end.
constexpr DWORD EnderLifetimeMs = 3000;
