#pragma once
// Named sounds for the buttons' events. Each name maps to a sound file, kept
// in the user's sound scheme in the registry (where the system's sound
// settings list and change it) or in an INI file, and is played without
// waiting through the platform's sound API.

#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/SettingScope.h"
#include "framework/IniFiles.h"

// A sound's name, at most 255 characters.
using TElSoundName = std::string;

enum class TElSoundStorage : uint8_t { ssRegistry, ssIniFile };

// Where a sound map's play requests go: the name and the sound file found
// for it; true when the sound starts. The platform's sound API by default.
using TElSoundOutput = std::function<bool(const TElSoundName& Name, const std::string& FileName)>;
// Puts an output in place for the life of a scope (nullptr: the platform's).
// Tests record here what would be played: no sound can be heard or observed on
// a test display.
using TSoundOutputScope = TSettingScope<struct TSoundOutputTag, TElSoundOutput>;

class TElSoundMap : public TComponent {
public:
    // The application key is the program's file name without its extension.
    explicit TElSoundMap(TComponent* AOwner);

    // The application's key in the sound scheme (AppEvents\Schemes\Apps\<key>),
    // or its section in the INI file.
    const std::string& ApplicationKey() const { return FApplicationKey; }
    void SetApplicationKey(const std::string& Value) { FApplicationKey = Value; }
    // The application's name as the system's sound settings show it.
    const std::string& ApplicationName() const { return FApplicationName; }
    void SetApplicationName(const std::string& Value) { FApplicationName = Value; }
    TElSoundStorage Storage() const { return FStorage; }
    void SetStorage(TElSoundStorage Value) { FStorage = Value; }
    // The INI file used with ssIniFile (a name without a folder is in the
    // Windows folder, as the platform's INI functions take it).
    const std::string& IniFileName() const { return FIniFileName; }
    void SetIniFileName(const std::string& Value) { FIniFileName = Value; }
    // A muted map plays nothing.
    bool Mute() const { return FMute; }
    void SetMute(bool Value) { FMute = Value; }

    // The sound file stored for Name, environment references expanded;
    // empty when there is none.
    std::string SoundFile(const TElSoundName& Name) const;
    // Stores the sound file for Name (in the registry together with the
    // application's name); raises when Name is not a valid name or the
    // storage cannot be written.
    void SetSoundFile(const TElSoundName& Name, const std::string& FileName);
    // The event's label, as the system's sound settings show it.
    std::string Label(const TElSoundName& Name) const;
    void SetLabel(const TElSoundName& Name, const std::string& Label);

    // Starts the sound stored for Name and returns at once. Nothing is
    // played, and false is answered, when the map is muted, or Name has no
    // sound, or its file is missing. Virtual, so that a program that makes
    // no sound map (the launcher) links none of the playing.
    virtual bool Play(const TElSoundName& Name) const;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

private:
    std::string SchemeKey(const TElSoundName& Name) const;
    // The INI file to write; raises when none is named.
    TIniFile IniFile() const;

    std::string FApplicationKey;
    std::string FApplicationName;
    TElSoundStorage FStorage = TElSoundStorage::ssRegistry;
    std::string FIniFileName;
    bool FMute = false;
};
