#include "launcher/MainFM.h"

#include <windows.h>

#include <shellapi.h>

#include "core/Platform.h"
#include "framework/Dialogs.h"
#include "framework/Layout.h"
#include "support/VESKNTSecurity.h"
#include "support/VESKStringManips.h"
#include "support/VESKVersionInfo.h"

TfrmAutoRun* frmAutoRun = nullptr;

namespace {
const char* const DefaultNoAdminMessage =
    "Administrator rights are required to install this product.";
const char* const ConfigLanguages[] = {"de", "fr", "it", "en", "pt", "es"};

// The shell, and the libraries it brings with it, would cost every start-up
// tens of milliseconds: it is loaded from the system folder at the first start
// of a target. nullptr when it cannot be had.
using TShellExecuteEx = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
TShellExecuteEx ShellExecuteEntry() {
    static const TShellExecuteEx entry = [] {
        TShellExecuteEx f = nullptr;
        if (HMODULE shell = LoadSystemLibrary("shell32.dll"))
            ResolveEntry(shell, "ShellExecuteExA", f);
        return f;
    }();
    return entry;
}

// Names the start of a target too long to open: the first characters that
// fit a line, whole characters of a multi-byte code page.
std::string TargetTooLongMessage(const std::string& Path) {
    constexpr size_t Shown = 80;
    const char* end = Path.c_str();
    while (*end && static_cast<size_t>(CharNextA(end) - Path.c_str()) <= Shown)
        end = CharNextA(end);
    return "This target cannot be opened: its path has " + std::to_string(Path.size()) +
           " characters, more than the " + std::to_string(MAX_PATH - 1) +
           " that a file path may have.\r\n\r\n" + std::string(Path.c_str(), end) + "...";
}

bool FileExists(const std::string& Path) {
    DWORD attributes = GetFileAttributesA(Path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

void RegisterLayoutClasses() {
    // Only what the window's layout names: every class registered is linked
    // into the launcher, and the others (menus, image lists, sound maps,
    // image forms) would add to it for nothing.
    RegisterComponentClass<TPanel>("TPanel");
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TLabel>("TLabel");
    RegisterComponentClass<TElPopupButton>("TElPopupButton");
    RegisterComponentClass<TVESKHyperGraphicButton>("TVESKHyperGraphicButton");
}

std::string ReplaceAll(const std::string& S, const std::string& OldPattern,
                       const std::string& NewPattern) {
    std::string result = S;
    if (OldPattern.empty())
        return result;
    for (size_t p; (p = result.find(OldPattern)) != std::string::npos;)
        result.replace(p, OldPattern.size(), NewPattern);
    return result;
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    size_t slash = path.find_last_of("\\:");
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::string UserLanguageAbbreviation() {
    char buffer[1025] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, buffer, sizeof buffer);
    return buffer;
}

std::string ChooseConfigFile(const std::string& LanguageAbbreviation,
                             const std::string& ExeFolder) {
    std::string code = LanguageAbbreviation.substr(0, 2);
    for (char& c : code)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    const std::string english = ExeFolder + "Autorun\\Autorun_en.ini";
    for (const char* language : ConfigLanguages) {
        if (code != language)
            continue;
        std::string candidate = ExeFolder + "Autorun\\Autorun_" + code + ".ini";
        return FileExists(candidate) ? candidate : english;
    }
    return english;
}

TfrmAutoRun::TfrmAutoRun(TComponent* AOwner, std::string ConfigFile, std::string VersionFile)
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
    FIniFile = std::make_unique<TIniFile>(
        FConfigFile.empty() ? ChooseConfigFile(UserLanguageAbbreviation(), ExecutableFolder())
                            : FConfigFile);
    FNoAdminMessage = FIniFile->ReadText("ADMIN_MSG", "NOADMIN", DefaultNoAdminMessage);
    LoadTexts(*FIniFile);
    LoadWebPackages();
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
    std::string path = FIniFile->ReadText(section, "PATH", "");
    if (!path.empty()) {
        path = ResolvePath(path);
        bool needsAdmin = FIniFile->ReadFlag(section, "ADMIN", false);
        LaunchTarget(path, needsAdmin);
    }
    ::SetCursor(cursor);
    if (FIniFile->ReadFlag(section, "CLOSE", false))
        Close();
}

void TfrmAutoRun::LaunchTarget(const std::string& Path, bool NeedsAdmin) {
    // No shell opens a file path longer than the platform allows, and Wine's
    // crashes inside the launcher on one of about a thousand characters: such
    // a target is refused here, as the administrator gate refuses a start.
    if (!IsWebAddress(Path) && Path.size() >= MAX_PATH) {
        ShowMessageDlg(TargetTooLongMessage(Path), TMsgDlgType::mtError);
        return;
    }
    if (NeedsAdmin && IsWinNT() && !IsAdmin(true)) {
        ShowMessageDlg(FNoAdminMessage, TMsgDlgType::mtInformation);
        return;
    }
    ShellOpen(Path);
}

void TfrmAutoRun::ShellOpen(const std::string& Path) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS; // the shell's own error boxes stay on
    info.hwnd = Handle();
    info.lpFile = Path.c_str();
    info.nShow = SW_SHOWNORMAL;
    TShellExecuteEx shellExecute = ShellExecuteEntry();
    if (!shellExecute)
        throw Exception("The system's shell (shell32.dll) cannot be loaded");
    if (!shellExecute(&info))
        return; // the shell has told the user
    TrackProcess(info.lpFile, TUniqueHandle(info.hProcess));
}

void TfrmAutoRun::TrackProcess(const std::string& Path, TUniqueHandle Process) {
    if (!FHasWebPackages || FWebPackages->IndexOf(Path) < 0)
        return; // nothing will wait on it: the handle closes here
    FWaiters.push_back(std::make_unique<TProcessWaiter>(std::move(Process), Handle()));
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
    }
}

void TfrmAutoRun::WndProc(TMessage& Message) {
    if (Message.Msg == WM_PROCESSENDED) {
        WMProcessEnded(Message);
        return;
    }
    TForm::WndProc(Message);
}

void TfrmAutoRun::imgBackgroundMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // Moves the borderless window as if its title bar had been grabbed.
    ReleaseCapture();
    SendMessageA(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void TfrmAutoRun::LoadTexts(TIniFile& IniFile) {
    std::string product = IniFile.ReadText("WELCOME", "PRODUCT", "");
    frmAutoRun->SetCaption(ReplaceAll(product, "%CRLF%", "\r\n"));
    lblCopyright->SetCaption(IniFile.ReadText("COPYRIGHT", "CAPTION", lblCopyright->Caption()));
    LoadButtonCaption(btnViewDocumentation, IniFile);
    LoadButtonCaption(btnInstall, IniFile);
    LoadButtonCaption(btnExit, IniFile);
    LoadButtonCaption(btnViewSystemRequirements, IniFile);
    lblWelcome1->SetCaption(IniFile.ReadText("WELCOME", "WELCOME1", lblWelcome1->Caption()));
}

void TfrmAutoRun::LoadButtonCaption(TControl* Button, TIniFile& IniFile) {
    Button->SetCaption(IniFile.ReadText(Button->Name(), "CAPTION", Button->Name()));
}

std::string TfrmAutoRun::GetVersionString() {
    // Owned by the window, which frees it.
    auto* info = new TVESKVersionInfo(this, FVersionFile.empty());
    if (!FVersionFile.empty())
        info->SetFileName(FVersionFile);
    return info->VersionString();
}

bool TfrmAutoRun::IsWebAddress(const std::string& Path) const {
    return TStringManips::StartsWith(Path, "http://");
}

std::string TfrmAutoRun::ResolvePath(const std::string& Path) const {
    return IsWebAddress(Path) ? Path : ExecutableFolder() + Path;
}

void TfrmAutoRun::LoadWebPackages() {
    FWebPackages = std::make_unique<TStringList>();
    for (int n = 1;; ++n) {
        std::string path = FIniFile->ReadText("PackageForTheWeb", "PATH" + std::to_string(n), "");
        if (path.empty())
            break;
        FWebPackages->Add(ResolvePath(path));
    }
    FHasWebPackages = FWebPackages->Count() > 0;
    FRunningPackages = 0;
}
