/*
 * Maps sound names to sound files kept either under the current user's AppEvents keys in the
 * registry or in an INI file, and plays them without waiting. The readers (SoundFile, Label)
 * answer empty on an invalid name, a missing application key or INI file name, or any registry
 * failure, while the writers (SetSoundFile, SetLabel) raise. Play goes from SoundFile through a
 * check that the file exists to the output of the current TSoundOutputScope, or to PlaySoundA when
 * none is set. Storage, application key and INI file name are read afresh on every call, so a
 * change takes effect on the next one.
 */
#include "controls/ElSndMap.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>

#include "core/CodePage.h"
#include "core/ExecutablePath.h"
#include "core/Handles.h"
#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"
#include "framework/IniFiles.h"
#include "framework/Layout.h"

namespace {

// A sound's file is the default value of SchemeRoot + application key + "\" + name + "\.Current";
// the application key's own default value carries the application's name.
const char* const SchemeRoot = "AppEvents\\Schemes\\Apps\\";
const char* const LabelRoot = "AppEvents\\EventLabels\\";
// The INI file's section of the labels; the sounds have the application's.
const char* const LabelSection = "EventLabels";

// The platform's sound API, loaded from the system folder on the first
// sound: a program that plays none never loads it.
struct TSoundApi {
    // Kept for the process's life: a sound may still be playing.
    HMODULE Module = LoadSystemLibrary("winmm.dll");
    RUNTIME_ENTRY(Module, PlaySoundA);
};

// The name is not used here. SND_ASYNC returns before the sound ends, and SND_NODEFAULT means a
// file that cannot be played gives no system default sound instead; false when the entry was not
// found.
bool PlayThroughPlatform(const TElSoundName&, const std::string& FileName) {
    const TSoundApi& winmm = RuntimeTable<TSoundApi>();
    return winmm.PlaySoundA &&
           winmm.PlaySoundA(FileName.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}

bool PlayThroughOutput(const TElSoundName& Name, const std::string& FileName) {
    // An output that is set but holds no function counts as none and falls back to the platform.
    const TElSoundOutput* output = TSoundOutputScope::Current();
    return output && *output ? (*output)(Name, FileName) : PlayThroughPlatform(Name, FileName);
}

// A name is one registry key and one INI key.
bool ValidName(const TElSoundName& Name) {
    // A backslash would split the registry key, '=' would split an INI line and brackets mark INI
    // sections.
    return !Name.empty() && Name.size() <= 255 && Name.find_first_of("\\=[]") == std::string::npos;
}

void CheckName(const TElSoundName& Name) {
    if (!ValidName(Name))
        throw Exception("Invalid sound name '" + Name + "'");
}

// Text with its environment references (%SystemRoot%, ...) replaced.
std::string Expanded(const std::string& Text) {
    // The first call answers the size with its terminating null, so an expansion of 12 characters
    // gives 13 and the resize to 12 drops the null; a failure of either call gives empty.
    const DWORD needed = ExpandEnvironmentStringsA(Text.c_str(), nullptr, 0);
    std::string expanded(needed, '\0');
    if (needed == 0 || ExpandEnvironmentStringsA(Text.c_str(), expanded.data(), needed) == 0)
        return {};
    expanded.resize(needed - 1);
    return expanded;
}

// The default value of a key of the user's registry, references expanded
// when it is stored as such; empty when missing.
std::string ReadDefault(const std::string& Key) {
    TUniqueRegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return {};
    // This query learns only the type and the size in bytes; a value that is not a string, or is
    // empty, answers empty.
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
        return {};
    std::string value(size, '\0');
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS)
        return {};
    // The stored text may or may not end in its null, so it is cut at the first null it holds.
    value.resize(std::min<size_t>(size, value.size()));
    if (const size_t end = value.find('\0'); end != std::string::npos)
        value.resize(end);
    return type == REG_EXPAND_SZ ? Expanded(value) : value;
}

// Sets the default value of a key of the user's registry, making the key.
void WriteDefault(const std::string& Key, const std::string& Value) {
    TUniqueRegKey key;
    // Opens the key when it exists, else creates it together with any missing keys above it.
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr);
    if (result == ERROR_SUCCESS) {
        // Paths such as %SystemRoot%\Media\... stay references.
        const DWORD type = Value.find('%') != std::string::npos ? REG_EXPAND_SZ : REG_SZ;
        // The size counts the terminating null, as string values are stored.
        result = RegSetValueExA(key.get(), nullptr, 0, type,
                                reinterpret_cast<const BYTE*>(Value.c_str()),
                                static_cast<DWORD>(Value.size() + 1));
    }
    // A failure to create the key or to set its value raises with the system's error code.
    if (result != ERROR_SUCCESS)
        RaiseError(result, {"Cannot write HKEY_CURRENT_USER\\", Key});
}

bool IsFile(const std::string& Path) {
    const DWORD attributes = GetFileAttributesA(Path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ProgramName() {
    // For "C:\Apps\Tool.exe" the folder goes, then the extension: "Tool". Without a backslash npos
    // + 1 is 0 and nothing is erased; without a dot the whole name stays.
    std::string path = ToAnsi(ExecutablePath());
    path.erase(0, path.find_last_of('\\') + 1);
    return path.substr(0, path.find_last_of('.'));
}

} // namespace

TElSoundMap::TElSoundMap(TComponent* AOwner) : TComponent(AOwner), FApplicationKey(ProgramName()) {}

std::string TElSoundMap::SchemeKey(const TElSoundName& Name) const {
    return SchemeRoot + FApplicationKey + "\\" + Name + "\\.Current";
}

std::string TElSoundMap::SoundFile(const TElSoundName& Name) const {
    // An empty application key would name a key right under Apps, so it answers empty.
    if (!ValidName(Name) || FApplicationKey.empty())
        return {};
    // The section is the application key and the key is the name; the value is expanded as in the
    // registry.
    if (FStorage == TElSoundStorage::ssIniFile)
        return FIniFileName.empty()
                   ? std::string()
                   : Expanded(TIniFile(FIniFileName).ReadText(FApplicationKey, Name, ""));
    return ReadDefault(SchemeKey(Name));
}

void TElSoundMap::SetSoundFile(const TElSoundName& Name, const std::string& FileName) {
    CheckName(Name);
    if (FApplicationKey.empty())
        throw Exception("The sound map has no application key");
    if (FStorage == TElSoundStorage::ssIniFile) {
        // The INI file keeps no application name.
        IniFile().WriteText(FApplicationKey, Name, FileName);
        return;
    }
    // Written on every store, so the system's sound settings list the application under its name.
    if (!FApplicationName.empty())
        WriteDefault(SchemeRoot + FApplicationKey, FApplicationName);
    WriteDefault(SchemeKey(Name), FileName);
}

std::string TElSoundMap::Label(const TElSoundName& Name) const {
    if (!ValidName(Name))
        return {};
    if (FStorage == TElSoundStorage::ssIniFile)
        return FIniFileName.empty() ? std::string()
                                    : TIniFile(FIniFileName).ReadText(LabelSection, Name, "");
    // Labels are keyed by the name alone, shared by every application's sounds, so no application
    // key is needed.
    return ReadDefault(LabelRoot + Name);
}

void TElSoundMap::SetLabel(const TElSoundName& Name, const std::string& Label) {
    CheckName(Name);
    if (FStorage == TElSoundStorage::ssIniFile)
        IniFile().WriteText(LabelSection, Name, Label);
    else
        WriteDefault(LabelRoot + Name, Label);
}

TIniFile TElSoundMap::IniFile() const {
    if (FIniFileName.empty())
        throw Exception("The sound map has no INI file");
    return TIniFile(FIniFileName);
}

bool TElSoundMap::Play(const TElSoundName& Name) const {
    // Muted, the storage is not even read.
    if (FMute)
        return false;
    const std::string file = SoundFile(Name);
    // Short-circuits: a missing or empty file never reaches the output.
    return !file.empty() && IsFile(file) && PlayThroughOutput(Name, file);
}

bool TElSoundMap::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TElSoundMap;
    static constexpr TIdent<TElSoundStorage> storages[] = {
        {"ssRegistry", TElSoundStorage::ssRegistry}, {"ssIniFile", TElSoundStorage::ssIniFile}};
    static constexpr TLayoutProperty<T> properties[] = {
        TextProperty<T, &T::SetApplicationKey>("ApplicationKey"),
        TextProperty<T, &T::SetApplicationName>("ApplicationName"),
        EnumProperty<T, &T::SetStorage, storages>("Storage"),
        TextProperty<T, &T::SetIniFileName>("IniFileName"),
        BooleanProperty<T, &T::SetMute>("Mute"),
    };
    // Names not in the table go to the component's own properties.
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}
