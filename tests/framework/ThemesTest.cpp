// The platform's visual styles: which systems have them, and where their
// library comes from.

#include <gtest/gtest.h>

#include <windows.h>

#include "framework/Themes.h"

namespace {

// The cases put NT below, at and above version 5.1 beside two other platforms whose versions would
// pass on NT, so the platform must count as much as the version.
TEST(Themes, OnlyNTFromVersion51HasThemes) {
    struct Case {
        DWORD Platform, Major, Minor;
        bool Themes;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 4, 0, false},      {VER_PLATFORM_WIN32_NT, 5, 0, false},
        {VER_PLATFORM_WIN32_NT, 5, 1, true},       {VER_PLATFORM_WIN32_NT, 5, 2, true},
        {VER_PLATFORM_WIN32_NT, 6, 0, true},       {VER_PLATFORM_WIN32_NT, 10, 0, true},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 1, false}, {VER_PLATFORM_WIN32s, 6, 0, false},
    };
    for (const Case& c : cases) {
        // Zero-filled, so every field but the size, platform and version stays zero.
        OSVERSIONINFOA v{};
        v.dwOSVersionInfoSize = sizeof v;
        v.dwPlatformId = c.Platform;
        v.dwMajorVersion = c.Major;
        v.dwMinorVersion = c.Minor;
        EXPECT_EQ(Themes::PlatformHasThemes(v), c.Themes)
            << c.Platform << " " << c.Major << "." << c.Minor;
    }
}

TEST(Themes, LibraryComesFromTheSystemFolder) {
    ASSERT_TRUE(Themes::ThemesAvailable());
    char module[MAX_PATH], system[MAX_PATH];
    // Asserted, because a zero module handle would make GetModuleFileNameA give the test program's
    // own path.
    ASSERT_TRUE(GetModuleFileNameA(GetModuleHandleA("uxtheme.dll"), module, MAX_PATH));
    UINT n = GetSystemDirectoryA(system, MAX_PATH);
    // Only the first n characters are compared, n being the length of the system folder, so any
    // module path that starts with that folder matches, case ignored.
    EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, module, n, system, n),
              CSTR_EQUAL)
        << module;
}

} // namespace
