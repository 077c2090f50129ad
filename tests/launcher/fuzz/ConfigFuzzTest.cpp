// Generated configuration files through the launcher's own reading and text
// loading, in process: the window built from each (its creation handler reads
// every text and the web-package list), then every read a click makes. No
// crash, no hang, and every text within its limits.
//
// A sample runs with every test run; AUTORUN_FUZZ=full runs 10,000 files.
// The seed is printed; AUTORUN_FUZZ_SEED, AUTORUN_FUZZ_FIRST and
// AUTORUN_FUZZ_COUNT replay any part of a run.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "core/ExecutablePath.h"
#include "core/Handles.h"
#include "core/ScopeExit.h"
#include "launcher/MainFM.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestThread.h"
#include "tests/launcher/fuzz/ConfigGenerator.h"

namespace {

// What a crash or a hang reports before the program goes.
TFuzzSettings Settings;
std::atomic<int> Current{-1};

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* Info) {
    std::printf("crash (exception %08lx) at file %d of seed %u\n",
                Info->ExceptionRecord->ExceptionCode, Current.load(), Settings.Seed);
    std::fflush(stdout);
    return EXCEPTION_CONTINUE_SEARCH;
}

constexpr size_t TextLimit = 2047;

TEST(ConfigFuzz, EveryFileIsReadWithItsTextsWithinTheirLimits) {
    Settings = FuzzSettings(300, 10000);
    std::printf("configuration fuzz: seed %u, files %d to %d\n", Settings.Seed, Settings.First,
                Settings.First + Settings.Count - 1);
    std::fflush(stdout);
    SetUnhandledExceptionFilter(ReportCrash);
    // A file that takes this long has hung the reading.
    std::atomic<bool> done{false};
    TestThread watchdog([&] {
        int last = -2;
        for (int still = 0; !done; Sleep(100)) {
            still = Current == last ? still + 1 : 0;
            last = Current;
            if (still == 300) {
                std::printf("hang at file %d of seed %u\n", last, Settings.Seed);
                std::fflush(stdout);
                TerminateProcess(GetCurrentProcess(), 3);
            }
        }
    });
    // Ends the watchdog on every way out, before it is waited for.
    TScopeExit stop([&] { done = true; });

    TfrmAutoRun::RegisterLayoutClasses();
    const std::string folder = TestProgramFolder() + "Autorun";
    const std::wstring exeFolder = ExecutableFolder();
    int failures = 0;
    for (int i = Settings.First; i < Settings.First + Settings.Count && failures < 10; ++i) {
        Current = i;
        WriteTextFile(folder + "\\Autorun_en.ini", GenerateConfig(Settings.Seed, i, TTargets::Any));
        TApplication app;
        std::vector<std::string> escaped;
        const TExceptionHandlerScope recording(FailureRecorder(escaped));
        app.CreateForm(frmAutoRun);
        const TfrmAutoRun& f = *frmAutoRun;
        std::vector<std::pair<const char*, size_t>> lengths = {
            {"window caption", f.Caption().size()},
            {"welcome", f.lblWelcome1->Caption().size()},
            {"copyright", f.lblCopyright->Caption().size()},
            {"refusal", f.NoAdminMessage().size()},
        };
        for (const TCustomElPopupButton* b :
             {static_cast<const TCustomElPopupButton*>(f.btnInstall),
              static_cast<const TCustomElPopupButton*>(f.btnExit),
              static_cast<const TCustomElPopupButton*>(f.btnViewSystemRequirements),
              static_cast<const TCustomElPopupButton*>(f.btnViewDocumentation)}) {
            lengths.emplace_back("button caption", b->Caption().size());
            // What a click reads.
            lengths.emplace_back("target", f.IniFile()->ReadText(b->Name(), "PATH", "").size());
            f.IniFile()->ReadFlag(b->Name(), "ADMIN", false);
            f.IniFile()->ReadFlag(b->Name(), "CLOSE", false);
        }
        for (int p = 0; p < f.WebPackages()->Count(); ++p)
            lengths.emplace_back(
                "web package",
                f.WebPackages()->Strings(p).size() -
                    (f.WebPackages()->Strings(p).rfind(exeFolder, 0) == 0 ? exeFolder.size() : 0));
        bool wrong = !escaped.empty();
        for (const auto& [what, length] : lengths)
            if (length > TextLimit) {
                ADD_FAILURE() << what << " of " << length << " characters in file " << i;
                wrong = true;
            }
        if (!escaped.empty())
            ADD_FAILURE() << "file " << i << ": " << escaped.front();
        if (wrong) {
            ++failures;
            std::printf("replay: AUTORUN_FUZZ_SEED=%u AUTORUN_FUZZ_FIRST=%d AUTORUN_FUZZ_COUNT=1\n",
                        Settings.Seed, i);
        }
    }
    RemoveTree(folder);
    std::printf("configuration fuzz: %d files, %d failing, no crash, no hang\n", Settings.Count,
                failures);
}

} // namespace
