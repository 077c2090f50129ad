#pragma once
// The launcher's own window built hidden on one configuration file: the kit
// measures its texts and paints it with the launcher's own layout, fonts and
// drawing code, whatever the system's locale.

#include <windows.h>

#include <string>
#include <vector>

#include "core/Handles.h"
#include "launcher/MainFM.h"

// Path (UTF-8) loaded as data, when it is a launcher: a 32-bit Windows
// program carrying the launcher's window. Raises saying what it is not.
HMODULE LoadLauncherFile(const std::string& Path);

// While an object lives, windows take their layout, picture and icon from
// the launcher file given, loaded as data; without one, from the kit's own
// copies of the stock launcher's.
class TLauncherResources {
public:
    // Raises when LauncherFile is no launcher (LoadLauncherFile); an empty
    // one stands for the kit's copies.
    explicit TLauncherResources(const std::string& LauncherFile);
    TLauncherResources(const TLauncherResources&) = delete;
    TLauncherResources& operator=(const TLauncherResources&) = delete;

    // The file whose version the window shows.
    const std::wstring& VersionFile() const { return FVersionFile; }

private:
    TUniqueModule FModule;
    // Ends before the module is freed.
    TResourceInstanceScope FResources;
    std::wstring FVersionFile;
};

class TMediumWindow {
public:
    // Builds the window as the launcher does at start-up on a display of Dpi
    // pixels per inch (96 for 100%, 144 for 150%), reading ConfigFile
    // (UTF-8), or none for an empty one: the layout's own texts. Raises with
    // the reason when that fails.
    TMediumWindow(const TLauncherResources& Resources, const std::string& ConfigFile,
                  int Dpi = USER_DEFAULT_SCREEN_DPI);
    ~TMediumWindow();
    TMediumWindow(const TMediumWindow&) = delete;
    TMediumWindow& operator=(const TMediumWindow&) = delete;

    TfrmAutoRun& Form() const { return *FForm; }
    // The window's buttons, in creation order.
    std::vector<TCustomElPopupButton*> Buttons() const;

    enum class TLook { Start, Hot, Focused, Plain };
    // The window as the screen shows it right after start-up, or with Button
    // under the pointer (Hot) or holding the focus (Focused), or with no
    // control holding it (Plain).
    TPixels Paint(TLook Look = TLook::Start, TCustomElPopupButton* Button = nullptr);

private:
    // Raises the first failure the window's handlers reported.
    void ThrowFailures();
    void Release();

    TfrmAutoRun* FForm = nullptr;
    // The failures of the window's handlers, recorded while the object lives.
    std::vector<std::string> FFailures;
    TExceptionHandlerScope FRecording;
};

// The part of Control that its window shows, in the window's client
// coordinates: its bounds cut to its parents' and the window's; empty when
// none of it shows.
RECT VisibleBounds(const TControl& Control);
// Control and its parents, up to the window, are visible: the window shows it
// when it shows itself.
bool ShownInWindow(const TControl& Control);
