// The sound map: what each name plays from the registry's sound scheme and
// from an INI file, muting, names and files that are not there, where the
// table is stored, and the platform's own sound API.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/ElSndMap.h"
#include "core/Handles.h"
#include "tests/common/TestSupport.h"

namespace {

// Each test gets an application key of its own and removes it afterwards.
class ElSoundMap : public testing::Test {
protected:
    // The key joins the process id and the test's name, so tests in one run, and runs in other
    // processes, write under different subkeys of AppEvents\Schemes\Apps.
    void SetUp() override {
        FKey = "AutoRunTest" + std::to_string(GetCurrentProcessId()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        // Labels are kept per name under AppEvents\EventLabels, outside the application key, so
        // deleting the key's tree leaves them behind and they are deleted one by one, by the names
        // these tests use.
        RegDeleteTreeA(HKEY_CURRENT_USER, ("AppEvents\\Schemes\\Apps\\" + FKey).c_str());
        for (const char* name : {"Down", "Up", "Click", "Arrow"})
            RegDeleteTreeA(HKEY_CURRENT_USER,
                           (std::string("AppEvents\\EventLabels\\") + name).c_str());
    }

    std::string FKey;
    std::vector<std::string> Played;
    // While this scope lives, Play hands each name and file to this lambda rather than to a sound
    // device, so a test sees what would play as "Name=File" entries in Played.
    const TSoundOutputScope Recording{[this](const TElSoundName& Name, const std::string& File) {
        Played.push_back(Name + "=" + File);
        return true;
    }};
    TempFolder Folder;
};

// Reads a key's default value under HKEY_CURRENT_USER. RRF_NOEXPAND keeps REG_EXPAND_SZ text as
// stored, so %SystemRoot% comes back unexpanded. A missing key or a value longer than MAX_PATH
// gives "(none)", which no expected value equals.
std::string RegistryDefault(const std::string& Key, DWORD* Type = nullptr) {
    char value[MAX_PATH] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, Key.c_str(), nullptr, RRF_RT_ANY | RRF_NOEXPAND, Type,
                     value, &size) != ERROR_SUCCESS)
        return "(none)";
    return value;
}

TEST_F(ElSoundMap, EachNamePlaysItsFileFromEitherStorageAndNothingElsePlays) {
    const std::string down = Folder.Write("down.wav", "RIFF");
    const std::string up = Folder.Write("up.wav", "RIFF");
    // A folder whose name looks like a sound file, so the test can check that Play turns down a
    // path that exists but is not a file.
    Folder.MakeFolder("folder.wav");
    SetEnvironmentVariableA("AUTORUN_SOUNDS", Folder.Path().c_str());

    // Both storages get the same files and must give the same results.
    for (TElSoundStorage storage : {TElSoundStorage::ssRegistry, TElSoundStorage::ssIniFile}) {
        SCOPED_TRACE(storage == TElSoundStorage::ssRegistry ? "registry" : "INI file");
        TElSoundMap map(nullptr);
        map.SetApplicationKey(FKey);
        map.SetStorage(storage);
        map.SetIniFileName(Folder.Path() + "sounds.ini");
        map.SetSoundFile("Down", down);
        map.SetSoundFile("Up", "%AUTORUN_SOUNDS%up.wav"); // expanded as it is read
        map.SetSoundFile("Click", Folder.Path() + "missing.wav");
        map.SetSoundFile("Arrow", Folder.Path() + "folder.wav");

        struct Case {
            const char* Name;
            bool Mute;
            std::string Played; // empty: nothing
        } cases[] = {
            {"Down", false, "Down=" + down},
            {"down", false, "down=" + down}, // names ignore case, as keys do
            {"Up", false, "Up=" + up},
            {"Click", false, ""}, // its file is missing
            {"Arrow", false, ""}, // a folder is no sound
            {"Unregistered", false, ""},
            {"", false, ""},
            {"Bad\\Name", false, ""},
            {"Down", true, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            Played.clear();
            // Mute is set on every case, so only the last case plays muted.
            map.SetMute(c.Mute);
            // Play must return true exactly when one "Name=File" entry was recorded, and false
            // when nothing was recorded.
            EXPECT_EQ(map.Play(c.Name), !c.Played.empty());
            EXPECT_EQ(Played, c.Played.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.Played});
        }
    }
    // Reached even after failed checks, because EXPECT does not end the test.
    SetEnvironmentVariableA("AUTORUN_SOUNDS", nullptr);
}

TEST_F(ElSoundMap, TheTableLivesInTheSoundSchemeOrTheIniFile) {
    TElSoundMap map(nullptr);
    map.SetApplicationKey(FKey);
    map.SetApplicationName("AutoRun test");
    map.SetSoundFile("Down", "C:\\Sounds\\down.wav");
    map.SetSoundFile("Up", "%SystemRoot%\\Media\\up.wav");
    map.SetLabel("Down", "Button pressed");
    // The application's sound scheme key, whose default value is the application name.
    const std::string app = "AppEvents\\Schemes\\Apps\\" + FKey;
    DWORD type = 0;
    EXPECT_EQ(RegistryDefault(app), "AutoRun test");
    EXPECT_EQ(RegistryDefault(app + "\\Down\\.Current", &type), "C:\\Sounds\\down.wav");
    // A plain path is stored as REG_SZ, and one with a %...% variable as REG_EXPAND_SZ.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(RegistryDefault(app + "\\Up\\.Current", &type), "%SystemRoot%\\Media\\up.wav");
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(RegistryDefault("AppEvents\\EventLabels\\Down"), "Button pressed");
    EXPECT_EQ(map.Label("Down"), "Button pressed");
    // A name with no label gives an empty label.
    EXPECT_EQ(map.Label("Up"), "");

    map.SetStorage(TElSoundStorage::ssIniFile);
    EXPECT_THROW(map.SetSoundFile("Down", "x.wav"), Exception); // no INI file named
    const std::string ini = Folder.Path() + "sounds.ini";
    map.SetIniFileName(ini);
    map.SetSoundFile("Down", "C:\\Sounds\\down.wav");
    map.SetLabel("Down", "Button pressed");
    char value[MAX_PATH];
    // In the INI file the section is the application key and the entry is the sound name. Labels
    // go in an EventLabels section. A missing entry reads as "", so the checks fail.
    GetPrivateProfileStringA(FKey.c_str(), "Down", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "C:\\Sounds\\down.wav");
    GetPrivateProfileStringA("EventLabels", "Down", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "Button pressed");
    // Names that Play merely turns down with false make a setter throw.
    EXPECT_THROW(map.SetSoundFile("Bad\\Name", "x.wav"), Exception);
    EXPECT_THROW(map.SetLabel("", "x"), Exception);
}

TEST_F(ElSoundMap, ThePlatformsSoundApiIsAskedOnlyForFilesThatExist) {
    // As the newest scope, with no handler, it sends sounds to the platform's own API instead of
    // the fixture's recorder.
    const TSoundOutputScope platform(nullptr);
    const std::string click = Folder.Write("click.wav", "RIFF"); // no sound the device can play
    TElSoundMap map(nullptr);
    map.SetApplicationKey(FKey);
    map.SetSoundFile("Click", click);
    map.SetSoundFile("Missing", Folder.Path() + "missing.wav");
    // Both return false, with no request made.
    EXPECT_FALSE(map.Play("Missing"));
    EXPECT_FALSE(map.Play("Unregistered"));
    // Whether a sound starts depends on the file and the machine's sound
    // device; the request comes back at once either way.
    const DWORD start = GetTickCount();
    map.Play("Click");
    // Unsigned subtraction stays right across a tick-count wraparound, e.g. 5 - 0xFFFFFFFB gives
    // 10.
    EXPECT_LT(GetTickCount() - start, 1000u);
    // The platform's sound API comes from winmm.dll, so that library is loaded by now.
    EXPECT_NE(GetModuleHandleA("winmm.dll"), nullptr);
}

} // namespace
