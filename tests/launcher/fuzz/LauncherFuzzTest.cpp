// Generated configuration files given to the real launcher under Wine, each
// driven by random keys and clicks on its buttons: no crash, no failure box,
// no hang, and the window answers after every step.
//
// A sample runs with every test run; AUTORUN_FUZZ=full runs 200 launches.
// The seed is printed; AUTORUN_FUZZ_SEED, AUTORUN_FUZZ_FIRST and
// AUTORUN_FUZZ_COUNT replay any part of a run.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <random>

#include "tests/common/LauncherProcess.h"
#include "tests/launcher/fuzz/ConfigGenerator.h"

namespace {

void Keys(std::initializer_list<WORD> Down) {
    std::vector<INPUT> in;
    for (WORD vk : Down) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        in.push_back(i);
    }
    for (auto vk = std::rbegin(Down); vk != std::rend(Down); ++vk) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *vk;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// One random step: a click on a button or elsewhere on the window, or a key.
void RandomStep(std::mt19937& Random, const TLauncherWindow& App) {
    const POINT buttons[] = {InstallButton, ExitButton, RequirementsLink, DocumentationLink};
    switch (Random() % 3) {
    case 0:
        App.Click(buttons[Random() % 4]);
        return;
    case 1:
        App.Click({static_cast<LONG>(Random() % 420), static_cast<LONG>(200 + Random() % 118)});
        return;
    default: {
        static const WORD keys[] = {VK_TAB,    VK_LEFT,  VK_RIGHT,  VK_UP, VK_DOWN,
                                    VK_RETURN, VK_SPACE, VK_ESCAPE, 'X',   'I'};
        const WORD key = keys[Random() % std::size(keys)];
        if (Random() % 4 == 0)
            Keys({static_cast<WORD>(Random() % 2 ? VK_SHIFT : VK_MENU), key});
        else
            Keys({key});
    }
    }
}

TEST(LauncherFuzz, RandomConfigurationsKeysAndClicks) {
    const TFuzzSettings run = FuzzSettings(3, 200);
    std::printf("launcher fuzz: seed %u, launches %d to %d\n", run.Seed, run.First,
                run.First + run.Count - 1);
    std::fflush(stdout);
    // Web addresses go to a probe, never to a browser.
    TMedium web(AUTORUN_EXE);
    ASSERT_TRUE(
        CopyFileA(WindowsPath(PROBE_EXE).c_str(), (web.Path() + "Probe.exe").c_str(), FALSE));
    TWebAddressHandler handler(web.Path() + "Probe.exe");
    int crashes = 0, hangs = 0, boxes = 0, starts = 0, closes = 0;
    for (int i = run.First; i < run.First + run.Count; ++i) {
        SCOPED_TRACE("launch " + std::to_string(i) + " of seed " + std::to_string(run.Seed));
        TProbeMedium m(AUTORUN_EXE, PROBE_EXE);
        m.Config(GenerateConfig(run.Seed, i, TTargets::Safe));
        std::seed_seq seeds{run.Seed, static_cast<uint32_t>(i), 1u};
        std::mt19937 random(seeds);
        TLauncherWindow app(m.Exe());
        bool failed = false;
        for (int step = 0; step < 12 && !app.Ended() && !failed; ++step) {
            RandomStep(random, app);
            // Boxes the step opened are answered; the launcher's failure box is a fault.
            for (HWND box; app.Settle() && (box = app.MessageBox());) {
                ++boxes;
                if (WindowText(box) == "Corvane") {
                    ADD_FAILURE() << "a failure box at step " << step;
                    failed = true;
                }
                app.CloseBox(box);
            }
            // A window that does not answer must be going away with its launcher.
            if (!app.Settle() && !app.EndsWithin(20000)) {
                ADD_FAILURE() << "the window stopped answering at step " << step;
                ++hangs;
                failed = true;
            }
        }
        starts += static_cast<int>(m.Started().size() + m.Started("").size());
        closes += app.Ended();
        // What it started ends; then a close request ends it, hidden or not.
        m.ReleaseAll();
        if (!app.Ended())
            PostMessageA(app.Window(), WM_CLOSE, 0, 0);
        if (!app.EndsWithin(20000)) {
            ADD_FAILURE() << "no end";
            ++hangs;
            failed = true;
        } else if (app.ExitCode() != 0) {
            ADD_FAILURE() << "ended with " << std::hex << app.ExitCode();
            ++crashes;
            failed = true;
        }
        EXPECT_TRUE(m.ProbesEnd("") && m.ProbesEnd());
        if (failed)
            std::printf("replay: AUTORUN_FUZZ_SEED=%u AUTORUN_FUZZ_FIRST=%d AUTORUN_FUZZ_COUNT=1\n",
                        run.Seed, i);
    }
    web.Write("release-all", "");
    std::printf("launcher fuzz: %d launches, %d crashes, %d hangs; %d boxes answered, %d targets "
                "started, %d closed by a button\n",
                run.Count, crashes, hangs, boxes, starts, closes);
}

} // namespace
