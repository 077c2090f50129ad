#pragma once
// Configuration files made up from a seed for fuzzing the launcher: the same
// seed and index always give the same file, so a failure can be replayed.

#include <cstdint>
#include <string>

struct TFuzzSettings {
    uint32_t Seed = 0;
    int First = 0; // index of the first file
    int Count = 0; // files, or launches
    bool Full = false;
};

// The run's settings from the environment: AUTORUN_FUZZ=full asks for the
// full run (FullCount files instead of SampleCount); AUTORUN_FUZZ_SEED,
// AUTORUN_FUZZ_FIRST and AUTORUN_FUZZ_COUNT replay a part of one. Without a
// seed, one is drawn.
TFuzzSettings FuzzSettings(int SampleCount, int FullCount);

// What targets a generated file's buttons may name.
enum class TTargets {
    Any,  // any text: the file is only read
    Safe, // the probe below Setup\, web addresses, missing and too long paths
};

// File Index of the run with Seed: sections and keys the launcher reads and
// others, in any letter case and order, with values of every kind and length
// (up to 100,000 characters), broken lines, odd line ends and byte-order marks.
std::string GenerateConfig(uint32_t Seed, int Index, TTargets Targets);
