#include "framework/Forms.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/RuntimeTable.h"
#include "core/WindowClass.h"
#include "framework/Layout.h"

TApplication* Application() {
    const auto* current = TApplicationScope::Current();
    return current ? *current : nullptr;
}

namespace {
// The application whose main form Form is; nullptr for any other form.
TApplication* ApplicationOf(const TForm* Form) {
    TApplication* application = Application();
    return application && application->MainForm() == Form ? application : nullptr;
}
} // namespace

// ------------------------------------------------------------------- TForm

// Windows 10 (1607) and later: declared for its run-time entry's type only.
extern "C" UINT WINAPI GetDpiForWindow(HWND);

namespace {

void FormStyles(TFormBorderStyle Border, DWORD& Style, DWORD& ExStyle) {
    Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_MINIMIZEBOX;
    ExStyle = 0;
    switch (Border) {
    case TFormBorderStyle::bsNone:
        Style |= WS_POPUP;
        break;
    case TFormBorderStyle::bsSingle:
        Style |= WS_CAPTION | WS_SYSMENU;
        break;
    case TFormBorderStyle::bsSizeable:
        Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
        break;
    case TFormBorderStyle::bsDialog:
        Style = (Style & ~WS_MINIMIZEBOX) | WS_CAPTION | WS_SYSMENU;
        ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    }
}

// The pixels per inch of the monitor Wnd is on; the system's where a window
// cannot have its own.
int WindowDpi(HWND Wnd) {
    const struct {
        HMODULE Module = GetModuleHandleA("user32.dll");
        RUNTIME_ENTRY(Module, GetDpiForWindow);
    } user;
    if (user.GetDpiForWindow)
        return static_cast<int>(user.GetDpiForWindow(Wnd));
    return GetDeviceCaps(TUniqueWindowDC(ClientDC(nullptr)).get(), LOGPIXELSY);
}

SIZE FrameSize(TFormBorderStyle Border) {
    DWORD style, exStyle;
    FormStyles(Border, style, exStyle);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
}

TForm::~TForm() {
    // Owned components go while the form's window still exists.
    Destroying();
    DestroyComponents();
}

void TForm::AfterConstruction() {
    if (const char* name = LayoutResourceName())
        ReadLayout(this, LoadTextResource(name));
    DoCreate();
}

void TForm::BeforeDestruction() {
    // The owner may already have marked the form as being destroyed.
    DoDestroy();
    TWinControl::BeforeDestruction();
}

void TForm::DoCreate() {
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TForm::DoDestroy() {
    if (!OnDestroy)
        return;
    try {
        OnDestroy(this);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    RECT client = ClientRect();
    FBorderStyle = Value;
    SetClientSize(client.right, client.bottom);
    RecreateWnd();
}

RECT TForm::ClientRect() const {
    SIZE frame = FrameSize(FBorderStyle);
    return {0, 0, std::max<int>(Width() - frame.cx, 0), std::max<int>(Height() - frame.cy, 0)};
}

void TForm::SetClientSize(int AWidth, int AHeight) {
    SIZE frame = FrameSize(FBorderStyle);
    SetBounds(Left(), Top(), AWidth + frame.cx, AHeight + frame.cy);
}

void TForm::SetWindowState(TWindowState Value) {
    if (Value == FWindowState)
        return;
    FWindowState = Value;
    if (HandleAllocated() && Visible())
        ShowWindow(Handle(), Value == TWindowState::wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void TForm::SetActiveControl(TWinControl* Control) {
    FActiveControl = Control;
    if (Control && Visible() && Control->CanFocus())
        Control->SetFocus();
}

void TForm::SetFocusedControl(TWinControl* Control) {
    if (Control == FFocusedControl)
        return;
    TWinControl* old = FFocusedControl;
    FFocusedControl = Control;
    FActiveControl = Control;
    if (old)
        old->Perform(CM_EXIT);
    Control->Perform(CM_ENTER);
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
}

void TForm::ControlRemoved(TControl* Control) {
    // Neither may point to a control that is gone, whoever owned it.
    auto within = [Control](TWinControl* c) {
        while (c && c != Control)
            c = c->Parent();
        return c != nullptr;
    };
    if (within(FFocusedControl))
        FFocusedControl = nullptr;
    if (within(FActiveControl))
        FActiveControl = nullptr;
}

namespace {
// Focusable controls below Parent in tab order, depth first.
void CollectTabStops(const TWinControl* Parent, std::vector<TWinControl*>& List) {
    for (TWinControl* c : Parent->TabList()) {
        if (c->TabStop() && c->CanFocus())
            List.push_back(c);
        CollectTabStops(c, List);
    }
}
} // namespace

void TForm::SelectNext(TWinControl* Current, bool Forward) {
    std::vector<TWinControl*> list;
    CollectTabStops(this, list);
    if (list.empty())
        return;
    auto it = std::find(list.begin(), list.end(), Current);
    size_t n = list.size(), i;
    if (it == list.end())
        i = Forward ? 0 : n - 1;
    else
        i = (static_cast<size_t>(it - list.begin()) + (Forward ? 1 : n - 1)) % n;
    list[i]->SetFocus();
}

void TForm::SetIconResource(const std::string& Name) {
    // Only looked up here: the pictures are made when the window takes them,
    // which a window being built waits for until after its first paint.
    if (!FindResourceA(ResourceInstance(), Name.c_str(), RT_GROUP_ICON))
        RaiseLastError({"Icon resource ", Name, " not found"});
    FIconResource = Name;
    FSmallIcon.reset();
    FLargeIcon.reset();
    ApplyIcons();
}

void TForm::ApplyIcons() {
    if (!HandleAllocated() || FIconResource.empty())
        return;
    if (!FSmallIcon || !FLargeIcon) {
        auto load = [&](TUniqueIcon& Icon, int Width, int Height) {
            Icon.reset(static_cast<HICON>(LoadImageA(ResourceInstance(), FIconResource.c_str(),
                                                     IMAGE_ICON, GetSystemMetrics(Width),
                                                     GetSystemMetrics(Height), 0)));
            if (!Icon)
                RaiseLastError({"Icon resource ", FIconResource, " cannot be read"});
        };
        load(FSmallIcon, SM_CXSMICON, SM_CYSMICON);
        load(FLargeIcon, SM_CXICON, SM_CYICON);
    }
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon.get()));
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FLargeIcon.get()));
    if (TApplication* application = ApplicationOf(this))
        application->SetIcons(FSmallIcon.get(), FLargeIcon.get());
}

bool TForm::DialogKey(WORD Key, TKeyData KeyData) {
    const TShiftState keys = KeyShiftState();
    bool shift = (keys & ssShift) != 0;
    bool alt = KeyData.AltDown() || (keys & ssAlt);
    bool ctrl = (keys & ssCtrl) != 0;
    switch (Key) {
    case VK_TAB:
        if (alt || ctrl)
            break;
        SelectNext(FFocusedControl ? FFocusedControl : FActiveControl, !shift);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (alt || ctrl)
            break;
        SelectNext(FFocusedControl ? FFocusedControl : FActiveControl,
                   Key == VK_RIGHT || Key == VK_DOWN);
        return true;
    }
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)))
            if (c->Perform(CM_DIALOGKEY, Key, KeyData.Raw))
                return true;
    return false;
}

bool TForm::DialogChar(unsigned Char, TKeyData KeyData) {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)))
            if (c->Perform(CM_DIALOGCHAR, Char, KeyData.Raw))
                return true;
    return false;
}

TForm* GetParentForm(TControl* Control) {
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TForm*>(Control);
}

void SetWideWindowText(HWND Wnd, const std::wstring& Text) {
    DefWindowProcW(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
}

void TForm::ScaleForDpi(int Dpi) {
    if (Dpi == FPixelsPerInch)
        return;
    // From the layout's 96 each time, which a scale above it returns to
    // exactly: rounding never adds up over several changes.
    ChangeScale(USER_DEFAULT_SCREEN_DPI, FPixelsPerInch);
    ChangeScale(Dpi, USER_DEFAULT_SCREEN_DPI);
    FPixelsPerInch = Dpi;
}

void TForm::SetVisible(bool Value) {
    if (Value && !FShown && FPosition == TPosition::poScreenCenter) {
        // Made first, still hidden: it lays itself out for its monitor, and
        // is centred at that size.
        HandleNeeded();
        SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2,
                  (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(), Height());
    }
    TControl::SetVisible(Value);
    TApplication* const main = ApplicationOf(this);
    if (!Value) {
        if (HandleAllocated())
            ShowWindow(Handle(), SW_HIDE);
        if (main)
            main->MainFormShown(false, false);
        return;
    }
    // Made before the form counts as shown, so that making it does not show
    // it a second time.
    HandleNeeded();
    FShown = true;
    const bool minimized = FWindowState == TWindowState::wsMinimized;
    if (main) {
        // A minimised application shows its task-bar button only; the main
        // form comes when the application is restored.
        if (!minimized)
            ShowWindow(Handle(), SW_SHOW);
        main->MainFormShown(true, minimized);
    } else
        ShowWindow(Handle(), minimized ? SW_SHOWMINNOACTIVE : SW_SHOW);
    if (minimized)
        return;
    SetForegroundWindow(Handle());
    if (FActiveControl && FActiveControl->CanFocus())
        FActiveControl->SetFocus();
}

void TForm::Close() {
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone)
        return;
    if (TApplication* application = ApplicationOf(this))
        application->Terminate();
    else if (action == TCloseAction::caMinimize)
        SetWindowState(TWindowState::wsMinimized);
    else
        Hide();
}

void TForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    FormStyles(FBorderStyle, Params.Style, Params.ExStyle);
    // Owned by the application's window, whose task-bar button stands for
    // them all.
    TApplication* application = Application();
    Params.WndParent = application ? application->Handle() : nullptr;
}

void TForm::CreateWnd() {
    TWinControl::CreateWnd();
    ScaleForDpi(WindowDpi(Handle()));
    // The icons reach the window after its first paint: the system makes its
    // task-bar pictures of them, which the first sight of the window does not
    // need. A timer's message comes only when nothing waits to be painted.
    if (!FIconResource.empty())
        SetTimer(Handle(), IconTimer, 0, nullptr);
    if (!FShown)
        return;
    // A window made again keeps showing as before.
    SetVisible(Visible());
}

void TForm::PaintWindow(HDC DC) {
    FillBackground(DC, ClientRect());
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
}

void TForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case WM_SYSCOLORCHANGE: // only top-level windows hear of it
        Perform(CM_SYSCOLORCHANGE);
        break;
    case WM_SETFOCUS:
        if (FActiveControl && FActiveControl->CanFocus()) {
            FActiveControl->SetFocus();
            return;
        }
        break;
    case WM_DPICHANGED: {
        // On a monitor of another scale: laid out for it, then placed where
        // the system says.
        ScaleForDpi(LOWORD(Message.WParam));
        const RECT& r = *reinterpret_cast<const RECT*>(Message.LParam);
        SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return;
    }
    case WM_TIMER:
        if (Message.WParam == IconTimer) {
            KillTimer(Handle(), IconTimer);
            ApplyIcons();
            return;
        }
        break;
    }
    TWinControl::WndProc(Message);
}

void TForm::AddMethod(const char* Name, std::unique_ptr<THandlerBase> Handler) {
    FMethods.push_back({Name, std::move(Handler)});
}

void TForm::AddField(const char* Name, void* Field, TBindField Bind) {
    FFields.push_back({Name, Field, Bind});
}

const THandlerBase* TForm::FindMethod(const std::string& MethodName) const {
    for (auto m = FMethods.rbegin(); m != FMethods.rend(); ++m)
        if (m->Name == MethodName)
            return m->Handler.get();
    return nullptr;
}

void TForm::BindField(TComponent* AComponent) {
    for (auto f = FFields.rbegin(); f != FFields.rend(); ++f)
        if (f->Name == AComponent->Name()) {
            if (!f->Bind(f->Field, AComponent))
                throw Exception("Component " + f->Name + " is of the wrong class");
            return;
        }
}

void TForm::Loaded() {
    TWinControl::Loaded();
    if (!FActiveControlName.empty()) {
        auto* c = dynamic_cast<TWinControl*>(FindComponent(FActiveControlName));
        if (!c)
            throw Exception("Active control " + FActiveControlName + " not found");
        FActiveControl = c;
    }
}

bool TForm::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static constexpr TIdent<TFormBorderStyle> borderStyles[] = {
        {"bsNone", TFormBorderStyle::bsNone},
        {"bsSingle", TFormBorderStyle::bsSingle},
        {"bsSizeable", TFormBorderStyle::bsSizeable},
        {"bsDialog", TFormBorderStyle::bsDialog}};
    static constexpr TIdent<TPosition> positions[] = {
        {"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}};
    static constexpr TLayoutProperty<TForm> properties[] = {
        EnumProperty<TForm, &TForm::SetBorderStyle, borderStyles>("BorderStyle"),
        EnumProperty<TForm, &TForm::SetPosition, positions>("Position"),
        IntegerProperty<TForm, [](TForm& F, int V) { F.SetClientSize(V, F.ClientHeight()); }>(
            "ClientWidth"),
        IntegerProperty<TForm, [](TForm& F, int V) { F.SetClientSize(F.ClientWidth(), V); }>(
            "ClientHeight"),
        TextProperty<TForm, &TForm::SetIconResource>("Icon.Resource"),
        // Resolved when loading ends: the control may come later in the layout.
        {"ActiveControl",
         [](TForm& F, const TLayoutValue& V) { F.FActiveControlName = V.AsIdent(); }},
        EventProperty<TForm, &TForm::OnCreate>("OnCreate"),
        EventProperty<TForm, &TForm::OnDestroy>("OnDestroy"),
        EventProperty<TForm, &TForm::OnClose>("OnClose"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TWinControl::SetProperty(PropName, Value);
}

// ------------------------------------------------------------ TApplication

std::string ErrorBoxText(const std::string& Message) {
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
        return Message + ".";
    return Message;
}

namespace {

// No control of this framework takes typed text, so the windows need no input
// method: without this, the system loads one (and the COM run-time it brings)
// when the first window is activated, 5 to 9 ms of the start-up under Wine.
// Only an input-method library already in the process is asked; none there,
// nothing to turn off.
void DisableInputMethods() {
    const struct {
        HMODULE Module = GetModuleHandleA("imm32.dll");
        RUNTIME_ENTRY(Module, ImmDisableIME);
    } imm;
    if (imm.ImmDisableIME)
        imm.ImmDisableIME(static_cast<DWORD>(-1)); // every thread of the process
}

} // namespace

TApplication::TApplication()
    : TComponent(nullptr), FErrorBox([this](std::exception_ptr e) { ShowException(e); }),
      FCurrent(this) {
    DisableInputMethods();
    // Without a buffer, the string is read where the resource stores it.
    const wchar_t* title = nullptr;
    const int length =
        LoadStringW(GetModuleHandleA(nullptr), TitleStringId, reinterpret_cast<LPWSTR>(&title), 0);
    FTitle = std::wstring(title, static_cast<size_t>(length));
}

TApplication::~TApplication() {
    Destroying();
    DestroyComponents();
    FHandle.reset(); // after the forms it owns
}

void TApplication::SetTitle(const std::wstring& Value) {
    FTitle = Value;
    if (FHandle)
        SetWideWindowText(FHandle.get(), FTitle);
}

HWND TApplication::Handle() {
    if (FHandle)
        return FHandle.get();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    constexpr const char* ClassName = "TApplication";
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = ClassName;
    RegisterWindowClass(wc);
    // No size and off the screen, so nothing of it shows and the display
    // has nothing to map for it: Wine maps a window without size on the
    // screen as one pixel, whose hiding and destruction then wait for a
    // window manager (1 to 2 s on a display without one). A caption and a
    // system menu, so the task bar offers to minimise, restore and close it.
    constexpr int OffScreen = -32000;
    FHandle.reset(
        CreateWindowExA(0, ClassName, nullptr,
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        OffScreen, OffScreen, 0, 0, nullptr, nullptr, instance, nullptr));
    if (!FHandle)
        RaiseLastError({"Cannot create window ", ClassName});
    SetWindowLongPtrA(FHandle.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWideWindowText(FHandle.get(), FTitle);
    return FHandle.get();
}

void TApplication::MainFormShown(bool Visible, bool Minimized) {
    ShowWindow(Handle(), !Visible ? SW_HIDE : Minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNA);
}

void TApplication::SetIcons(HICON Small, HICON Large) {
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Small));
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Large));
}

LRESULT CALLBACK TApplication::WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto* self = reinterpret_cast<TApplication*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    try {
        return self->HandleMessage(Msg, WParam, LParam);
    } catch (...) {
        self->ShowException(std::current_exception());
        return 0;
    }
}

LRESULT TApplication::HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    const HWND wnd = FHandle.get();
    switch (Msg) {
    case WM_SETFOCUS:
        // Activated by its task-bar button: the main form takes over.
        if (FMainForm && IsWindowVisible(FMainForm->Handle()) && FMainForm->Enabled()) {
            ::SetFocus(FMainForm->Handle());
            return 0;
        }
        break;
    case WM_SIZE:
        // Restored after a minimised start: the main form shows now.
        if (WParam == SIZE_RESTORED && FMainForm &&
            FMainForm->WindowState() == TWindowState::wsMinimized)
            FMainForm->SetWindowState(TWindowState::wsNormal);
        break;
    case WM_CLOSE:
        // Closed from the task bar: as the main form closes.
        if (FMainForm) {
            FMainForm->Close();
            return 0;
        }
        break;
    }
    return DefWindowProcA(wnd, Msg, WParam, LParam);
}

void TApplication::ShowException(const std::exception_ptr& Failure) noexcept {
    // Failure keeps the exception, and so its text, alive.
    const char* text = "Unknown failure";
    try {
        std::rethrow_exception(Failure);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    try {
        MessageBoxW(GetActiveWindow(), ToWide(ErrorBoxText(text)).c_str(), FTitle.c_str(),
                    MB_OK | MB_ICONSTOP);
    } catch (...) {
        // No memory for the text in wide characters with its full stop: the
        // text as it is, under the system's title of an error box.
        MessageBoxA(GetActiveWindow(), text, nullptr, MB_OK | MB_ICONSTOP);
    }
}

void TApplication::Run() {
    if (!FMainForm)
        return;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    // A layout is made for one size, which a maximised window would stretch
    // and, without a frame, keep with no way back: asked to start maximised,
    // the main form shows at its own size as a normal window, as it does for
    // every request but a minimised one.
    if ((si.dwFlags & STARTF_USESHOWWINDOW) && si.wShowWindow == SW_SHOWMINNOACTIVE)
        FMainForm->SetWindowState(TWindowState::wsMinimized);
    try {
        FMainForm->Show();
    } catch (...) {
        HandleException(std::current_exception());
        // Without its window there is nothing to run: the failure said, the
        // program ends.
        if (!FMainForm->HandleAllocated())
            return;
    }
    MSG msg;
    while (!FTerminated) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            FTerminated = true;
            break;
        }
        try {
            ProcessMessage(msg);
        } catch (...) {
            ShowException(std::current_exception());
        }
    }
}

bool TApplication::IsKeyMsg(const MSG& Msg) {
    UINT notification;
    switch (Msg.message) {
    case WM_KEYDOWN:
        notification = CN_KEYDOWN;
        break;
    case WM_SYSKEYDOWN:
        notification = CN_SYSKEYDOWN;
        break;
    case WM_CHAR:
        notification = CN_CHAR;
        break;
    case WM_SYSCHAR:
        notification = CN_SYSCHAR;
        break;
    default:
        return false;
    }
    TWinControl* control = FindControl(Msg.hwnd);
    return control && control->Perform(notification, Msg.wParam, Msg.lParam) != 0;
}

void TApplication::ProcessMessage(MSG& Msg) {
    if (Msg.message == WM_QUIT) {
        FTerminated = true;
        return;
    }
    if (IsKeyMsg(Msg))
        return;
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (!FTerminated && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ProcessMessage(msg);
}

void TApplication::Terminate() {
    if (!FTerminated)
        PostQuitMessage(0);
    FTerminated = true;
}
