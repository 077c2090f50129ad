#include "launcher/MainFM.h"

#include <windows.h>

#include <shellapi.h>

#include "core/CodePage.h"
#include "core/ExecutablePath.h"
#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"
#include "core/WindowsVersion.h"
#include "framework/Dialogs.h"
#include "framework/Layout.h"
#include "launcher/ConfigSchema.h"
#include "launcher/LanguageSelection.h"
#include "support/VESKNTSecurity.h"
#include "support/VESKVersionInfo.h"

TfrmAutoRun* frmAutoRun = nullptr;

namespace Schema = ConfigSchema;

namespace {
// The shell, and the libraries it brings with it, would cost every start-up
// tens of milliseconds: it is loaded from the system folder at the first start
// of a target. nullptr when it cannot be had.
struct TShellApi {
    TSystemLibrary Module{"shell32.dll"};
    RUNTIME_ENTRY(Module, ShellExecuteExW);
};

// Names the start of a target too long to open: the first characters that
// fit a line.
std::wstring TargetTooLongMessage(const std::wstring& Path) {
    static_assert(MAX_PATH - 1 == 259, "the limit the message names");
    std::wstring message =
        ToWide("This target cannot be opened: its path has " + std::to_string(Path.size()) +
               " characters, more than the 259 that a file path may have.\r\n\r\n");
    message.append(Path, 0, 80);
    message += L"...";
    return message;
}

} // namespace

void TfrmAutoRun::RegisterLayoutClasses() {
    // Only what the window's layout names: every class registered is linked
    // into the launcher, and the others (menus, image lists, sound maps,
    // image forms) would add to it for nothing.
    RegisterComponentClass<TPanel>("TPanel");
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TLabel>("TLabel");
    RegisterComponentClass<TElPopupButton>("TElPopupButton");
    RegisterComponentClass<TVESKHyperGraphicButton>("TVESKHyperGraphicButton");
}

std::string TfrmAutoRun::ReplaceAll(const std::string& S, const std::string& OldPattern,
                                    const std::string& NewPattern) {
    std::string result = S;
    if (OldPattern.empty())
        return result;
    for (size_t p; (p = result.find(OldPattern)) != std::string::npos;)
        result.replace(p, OldPattern.size(), NewPattern);
    return result;
}

TfrmAutoRun::TfrmAutoRun(TComponent* AOwner, std::wstring ConfigFile, std::wstring VersionFile)
    : TForm(AOwner), FConfigFile(std::move(ConfigFile)), FVersionFile(std::move(VersionFile)) {
    PublishField("pnlBody", pnlBody);
    PublishField("imgBackground", imgBackground);
    PublishField("lblWelcome1", lblWelcome1);
    PublishField("btnViewDocumentation", btnViewDocumentation);
    PublishField("btnViewSystemRequirements", btnViewSystemRequirements);
    PublishField("lblFullVersion", lblFullVersion);
    PublishField("btnExit", btnExit);
    PublishField("lblCopyright", lblCopyright);
    PublishField("btnInstall", btnInstall);
    PublishMethod("FormCreate", &TfrmAutoRun::FormCreate);
    PublishMethod("FormDestroy", &TfrmAutoRun::FormDestroy);
    PublishMethod("FormClose", &TfrmAutoRun::FormClose);
    PublishMethod("btnClick", &TfrmAutoRun::btnClick);
    PublishMethod("btnInstallClick", &TfrmAutoRun::btnInstallClick);
    PublishMethod("imgBackgroundMouseDown", &TfrmAutoRun::imgBackgroundMouseDown);
}

void TfrmAutoRun::FormCreate(TObject*) {
    std::wstring file =
        FConfigFile.empty() ? ChooseConfigFile(UserLocale(), ExecutableFolder()) : FConfigFile;
    // The file's texts are 8-bit text in the code page of its language, which
    // the fonts' character set makes the platform draw them in, whatever the
    // system's code page.
    FCodePage = LanguageCodePage(ConfigFileLanguage(file));
    SetTextCharset(CodePageCharset(FCodePage));
    FIniFile = std::make_unique<TIniFile>(std::move(file), FCodePage);
    {
        // One read of the file for all the texts; each click reads it anew.
        const TIniFile::THold held(*FIniFile);
        FNoAdminMessage = FIniFile->ReadText(Schema::NoAdmin.Section, Schema::NoAdmin.Name,
                                             Schema::NoAdmin.Default);
        LoadTexts(*FIniFile);
        LoadWebPackages();
    }
    lblFullVersion->SetCaption(GetVersionString());
    SetActiveControl(btnInstall);
}

void TfrmAutoRun::FormDestroy(TObject*) {
    FWebPackages.reset();
    FIniFile.reset();
    // Waiters still running wait for programs that outlive the launcher:
    // joining them would keep the ending process alive, so they are let go.
    for (auto& waiter : FWaiters)
        static_cast<void>(waiter.release());
    FWaiters.clear();
}

void TfrmAutoRun::btnClick(TObject* Sender) {
    ButtonClick(Sender);
}

void TfrmAutoRun::btnInstallClick(TObject* Sender) {
    ButtonClick(Sender);
}

void TfrmAutoRun::ButtonClick(TObject* Sender) {
    const std::string section = static_cast<TComponent*>(Sender)->Name();
    HCURSOR cursor = GetCursor();
    const std::string path = FIniFile->ReadText(section, Schema::Path.Name, "");
    if (!path.empty())
        LaunchTarget(path, FIniFile->ReadFlag(section, Schema::Admin.Name, false));
    ::SetCursor(cursor);
    if (FIniFile->ReadFlag(section, Schema::Close.Name, false))
        Close();
}

void TfrmAutoRun::LaunchTarget(const std::string& Path, bool NeedsAdmin) {
    const std::wstring target = ResolvePath(Path);
    // No shell opens a file path longer than the platform allows, and Wine's
    // crashes inside the launcher on one of about a thousand characters: such
    // a target is refused here, as the administrator gate refuses a start.
    if (!Schema::IsWebAddress(Path) && target.size() >= MAX_PATH) {
        ShowMessageDlg(TargetTooLongMessage(target), TMsgDlgType::mtError);
        return;
    }
    // Every system the launcher runs on (Windows 7 on) is of the NT family;
    // the check stays as the launcher's rule has it.
    if (NeedsAdmin && IsWinNT() && !IsAdmin(true)) {
        ShowMessageDlg(ToWide(FNoAdminMessage, FCodePage), TMsgDlgType::mtInformation);
        return;
    }
    ShellOpen(target);
}

void TfrmAutoRun::ShellOpen(const std::wstring& Path) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS; // the shell's own error boxes stay on
    info.hwnd = Handle();
    info.lpFile = Path.c_str();
    info.nShow = SW_SHOWNORMAL;
    const TShellApi& shell = RuntimeTable<TShellApi>();
    if (!shell.ShellExecuteExW)
        RaiseError(shell.Module.Error, {"The system's shell (shell32.dll) cannot be loaded"});
    if (!shell.ShellExecuteExW(&info))
        return; // the shell has told the user
    TrackProcess(info.lpFile, TUniqueHandle(info.hProcess));
}

void TfrmAutoRun::TrackProcess(const std::wstring& Path, TUniqueHandle Process) {
    if (!FHasWebPackages || FWebPackages->IndexOf(Path) < 0)
        return; // nothing will wait on it: the handle closes here
    // The waiter's place first: a waiter started and then not kept would
    // have to be waited for, until its program ends.
    FWaiters.emplace_back();
    try {
        FWaiters.back() = std::make_unique<TProcessWaiter>(std::move(Process), Handle());
    } catch (...) {
        FWaiters.pop_back();
        throw;
    }
    ++FRunningPackages;
}

void TfrmAutoRun::WMProcessEnded(TMessage& Message) {
    --FRunningPackages;
    HANDLE ended = reinterpret_cast<HANDLE>(Message.LParam);
    for (auto it = FWaiters.begin(); it != FWaiters.end(); ++it)
        if ((*it)->ProcessHandle() == ended) {
            (*it)->WaitFor(); // it has posted and is returning
            FWaiters.erase(it);
            break;
        }
    if (FHasWebPackages && !Visible() && FRunningPackages <= 0)
        Close();
}

void TfrmAutoRun::FormClose(TObject*, TCloseAction& Action) {
    if (FHasWebPackages && FRunningPackages > 0) {
        // Tracked programs still run: the launcher stays, out of sight.
        Hide();
        Action = TCloseAction::caNone;
    } else if (FInstance) {
        // Ending: a start from now on is a first one again.
        FInstance->Withdraw();
    }
}

void TfrmAutoRun::SetInstance(TLauncherInstance* Instance) {
    FInstance = Instance;
}

void TfrmAutoRun::WndProc(TMessage& Message) {
    if (Message.Msg == WM_PROCESSENDED) {
        WMProcessEnded(Message);
        return;
    }
    if (Message.Msg == WM_SHOWAGAIN) { // started again while hidden
        Show();
        return;
    }
    TForm::WndProc(Message);
}

void TfrmAutoRun::CreateWnd() {
    TForm::CreateWnd();
    // Task switchers and screen readers read the title whole in any code page.
    SetWideWindowText(Handle(), ToWide(Caption(), FCodePage));
    // Made when the message loop shows the window, inside its barrier, which
    // reports a window that cannot be made; later starts find it from now on.
    if (FInstance)
        FInstance->Publish(Handle());
}

void TfrmAutoRun::imgBackgroundMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // Moves the borderless window as if its title bar had been grabbed.
    ReleaseCapture();
    SendMessageA(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void TfrmAutoRun::LoadTexts(TIniFile& IniFile) {
    std::string product =
        IniFile.ReadText(Schema::Product.Section, Schema::Product.Name, Schema::Product.Default);
    SetCaption(ReplaceAll(product, Schema::LineBreak, "\r\n"));
    for (const char* button : Schema::Buttons)
        if (auto* control = dynamic_cast<TControl*>(FindComponent(button)))
            LoadButtonCaption(control, IniFile);
    // A label missing from its file keeps its layout's text.
    for (const Schema::TKey* key : Schema::WindowKeys)
        if (auto* label = key->Label ? dynamic_cast<TControl*>(FindComponent(key->Label)) : nullptr)
            label->SetCaption(IniFile.ReadText(key->Section, key->Name, label->Caption()));
}

void TfrmAutoRun::LoadButtonCaption(TControl* Button, TIniFile& IniFile) {
    Button->SetCaption(IniFile.ReadText(Button->Name(), Schema::Caption.Name, Button->Name()));
}

std::string TfrmAutoRun::GetVersionString() {
    // Owned by the window, which frees it.
    auto* info = new TVESKVersionInfo(this, FVersionFile.empty());
    if (!FVersionFile.empty())
        info->SetFileName(FVersionFile);
    return info->VersionString();
}

std::wstring TfrmAutoRun::ResolvePath(const std::string& Path) const {
    // Converted once, from the code page the file is written in, where it
    // meets the wide path.
    std::wstring target = ToWide(Path, FCodePage);
    return Schema::IsWebAddress(Path) ? target : ExecutableFolder().append(target);
}

void TfrmAutoRun::SetTextCharset(BYTE Charset) {
    // The window's font first: the controls that follow it take it on, and
    // then find theirs unchanged.
    Font().SetCharset(Charset);
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)))
            control->Font().SetCharset(Charset);
}

void TfrmAutoRun::LoadWebPackages() {
    FWebPackages = std::make_unique<TWideStringList>();
    for (int n = 1;; ++n) {
        std::string path =
            FIniFile->ReadText(Schema::PackageSection, Schema::PackageKey + std::to_string(n), "");
        if (path.empty())
            break;
        FWebPackages->Add(ResolvePath(path));
    }
    FHasWebPackages = FWebPackages->Count() > 0;
    FRunningPackages = 0;
}
