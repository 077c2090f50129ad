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
#include "launcher/LauncherInstance.h"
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
    explicit TfrmAutoRun(TComponent* AOwner, std::wstring ConfigFile = {},
                         std::wstring VersionFile = {});

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void btnClick(TObject* Sender);
    void btnInstallClick(TObject* Sender);
    void imgBackgroundMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y);

    const std::string& NoAdminMessage() const { return FNoAdminMessage; }
    const TIniFile* IniFile() const { return FIniFile.get(); }
    const TWideStringList* WebPackages() const { return FWebPackages.get(); }
    // The code page of the configuration file's language, which its texts
    // are written in; 0 for the system's.
    UINT CodePage() const { return FCodePage; }
    int RunningPackages() const { return FRunningPackages; }

    // The launcher's registration as the one of its medium: the window is
    // published to later starts once it is made, and withdrawn when it
    // closes for good.
    void SetInstance(TLauncherInstance* Instance);

    void WndProc(TMessage& Message) override;

    // Registers the classes the window's stored layout names, and only those.
    static void RegisterLayoutClasses();
    // S with every occurrence of OldPattern replaced by NewPattern,
    // case-sensitive. NewPattern must not contain OldPattern: each search
    // starts from the front.
    static std::string ReplaceAll(const std::string& S, const std::string& OldPattern,
                                  const std::string& NewPattern);

protected:
    const char* ClassName() const override { return "TfrmAutoRun"; }
    // Gives the window its title in wide characters, from the file's code
    // page, and publishes it to later starts.
    void CreateWnd() override;
    const char* LayoutResourceName() const override { return "TFRMAUTORUN"; }

private:
    void LoadTexts(TIniFile& IniFile);
    void LoadButtonCaption(TControl* Button, TIniFile& IniFile);
    std::string GetVersionString();
    // What every button does: its configuration section says it.
    void ButtonClick(TObject* Sender);
    std::wstring ResolvePath(const std::string& Path) const;
    void LaunchTarget(const std::string& Path, bool NeedsAdmin);
    void ShellOpen(const std::wstring& Path);
    void TrackProcess(const std::wstring& Path, TUniqueHandle Process);
    // Every font of the window takes the character set.
    void SetTextCharset(BYTE Charset);
    void LoadWebPackages();
    void WMProcessEnded(TMessage& Message);

    std::wstring FConfigFile;
    std::wstring FVersionFile;
    UINT FCodePage = 0;
    std::unique_ptr<TIniFile> FIniFile;
    TLauncherInstance* FInstance = nullptr;
    std::string FNoAdminMessage;
    bool FHasWebPackages = false;
    std::unique_ptr<TWideStringList> FWebPackages;
    int FRunningPackages = 0;
    // Waiters whose end message has not been handled; each is released, and
    // its process handle closed, once its message has been.
    std::vector<std::unique_ptr<TProcessWaiter>> FWaiters;
};

// The one window, set before its creation handler runs.
extern TfrmAutoRun* frmAutoRun;
