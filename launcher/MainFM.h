#pragma once
// The launcher's one window.

#include <memory>
#include <string>
#include <vector>

#include "controls/ElPopBtn.h"
#include "controls/VESKHyperGraphicButton.h"
#include "framework/Classes.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/IniFiles.h"
#include "framework/StdCtrls.h"
#include "launcher/ProcessWaiter.h"

class TfrmAutoRun : public TForm {
public:
    // Components of the stored layout, in declaration order.
    TPanel* pnlBody = nullptr;
    TImage* imgBackground = nullptr;
    TLabel* lblWelcome1 = nullptr;
    TVESKHyperGraphicButton* btnViewDocumentation = nullptr;
    TVESKHyperGraphicButton* btnViewSystemRequirements = nullptr;
    TLabel* lblFullVersion = nullptr;
    TElPopupButton* btnExit = nullptr;
    TLabel* lblCopyright = nullptr;
    TElPopupButton* btnInstall = nullptr;

    // Without a ConfigFile the window picks its configuration by the user's
    // language; without a VersionFile it shows the running program's version.
    // The publisher's kit names both to show a medium's window in any of its
    // languages, whatever the system's locale.
    explicit TfrmAutoRun(TComponent* AOwner, std::string ConfigFile = {},
                         std::string VersionFile = {});

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void btnClick(TObject* Sender);
    void btnInstallClick(TObject* Sender);
    void imgBackgroundMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y);

    const std::string& NoAdminMessage() const { return FNoAdminMessage; }
    const TIniFile* IniFile() const { return FIniFile.get(); }
    const TStringList* WebPackages() const { return FWebPackages.get(); }
    int RunningPackages() const { return FRunningPackages; }

    void WndProc(TMessage& Message) override;

protected:
    const char* ClassName() const override { return "TfrmAutoRun"; }
    const char* LayoutResourceName() const override { return "TFRMAUTORUN"; }

private:
    void LoadTexts(TIniFile& IniFile);
    void LoadButtonCaption(TControl* Button, TIniFile& IniFile);
    std::string GetVersionString();
    // What every button does: its configuration section says it.
    void ButtonClick(TObject* Sender);
    bool IsWebAddress(const std::string& Path) const;
    std::string ResolvePath(const std::string& Path) const;
    void LaunchTarget(const std::string& Path, bool NeedsAdmin);
    void ShellOpen(const std::string& Path);
    void TrackProcess(const std::string& Path, TUniqueHandle Process);
    void LoadWebPackages();
    void WMProcessEnded(TMessage& Message);

    std::string FConfigFile;
    std::string FVersionFile;
    std::unique_ptr<TIniFile> FIniFile;
    std::string FNoAdminMessage;
    bool FHasWebPackages = false;
    std::unique_ptr<TStringList> FWebPackages;
    int FRunningPackages = 0;
    // Waiters whose end message has not been handled; each is released, and
    // its process handle closed, once its message has been.
    std::vector<std::unique_ptr<TProcessWaiter>> FWaiters;
};

// The one window, set before its creation handler runs.
extern TfrmAutoRun* frmAutoRun;

// Registers the classes the window's stored layout names, and only those.
void RegisterLayoutClasses();

// S with every occurrence of OldPattern replaced by NewPattern, case-sensitive.
// NewPattern must not contain OldPattern: each search starts from the front.
std::string ReplaceAll(const std::string& S, const std::string& OldPattern,
                       const std::string& NewPattern);

// The folder of the running program, ending in exactly one backslash.
std::string ExecutableFolder();
// The user's language as the platform abbreviates it (ENU, DEU, ...), or empty.
std::string UserLanguageAbbreviation();
// The configuration file for a language abbreviation: the language's own file
// below ExeFolder when it is one of ours and exists, the English one otherwise.
std::string ChooseConfigFile(const std::string& LanguageAbbreviation, const std::string& ExeFolder);
