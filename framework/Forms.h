#pragma once
// Top-level windows and the application object that runs them.

#include <windows.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/Controls.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };
// The state a form is shown in. None is shown maximised: a layout is made
// for one size.
enum class TWindowState { wsNormal, wsMinimized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Reads the layout stored under the form's resource name, if any, then fires OnCreate.
    // Runs once the whole object is constructed, so layouts may bind its fields.
    virtual void AfterConstruction();
    void BeforeDestruction() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    RECT ClientRect() const override;
    int ClientWidth() const { return ClientRect().right; }
    int ClientHeight() const { return ClientRect().bottom; }
    void SetClientSize(int AWidth, int AHeight);

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    void SetFocusedControl(TWinControl* Control) override;
    void ControlRemoved(TControl* Control) override;
    // Moves the focus to the next (or previous) control in tab order, wrapping.
    void SelectNext(TWinControl* Current, bool Forward);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // The small and large icons come from the module's icon resource of this name.
    void SetIconResource(const std::string& Name);
    // The display's pixels per inch the form is laid out for: 96, at which
    // layouts are stored, until its window is made on a monitor of another
    // (or moves to one).
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Lays the form out anew for Dpi pixels per inch.
    void ScaleForDpi(int Dpi);

    void SetVisible(bool Value) override;
    // Asks the form to close: OnClose decides what happens.
    void Close();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;
    void Loaded() override;
    void WndProc(TMessage& Message) override;
    const THandlerBase* FindMethod(const std::string& MethodName) const override;
    void BindField(TComponent* AComponent) override;

protected:
    const char* ClassName() const override { return "TForm"; }
    // The name under which the layout is stored in the module's resources;
    // none for a form built in code.
    virtual const char* LayoutResourceName() const { return nullptr; }
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Tab and arrows move the focus; other keys are offered to the
    // components in creation order until one takes them.
    bool DialogKey(WORD Key, TKeyData KeyData) override;
    bool DialogChar(unsigned Char, TKeyData KeyData) override;

    // Publishes a handler under the name a layout uses for it: a member
    // function of the form, whose event type follows from its parameters.
    template <class T, class... Args>
    void PublishMethod(const char* MethodName, void (T::*Handler)(Args...)) {
        T* self = static_cast<T*>(this);
        using F = std::function<void(Args...)>;
        AddMethod(MethodName,
                  std::make_unique<TEventHandler<F>>(F([self, Handler](Args... Arguments) {
                      (self->*Handler)(std::forward<Args>(Arguments)...);
                  })));
    }
    // Publishes a field the layout fills with the component of the same name.
    template <class T> void PublishField(const char* FieldName, T*& Field) {
        AddField(FieldName, &Field, [](void* Stored, TComponent* Component) {
            return (*static_cast<T**>(Stored) = dynamic_cast<T*>(Component)) != nullptr;
        });
    }

private:
    void DoCreate();
    void DoDestroy();
    void ApplyIcons();
    // The timer that hands the icons to a window made anew.
    static constexpr UINT_PTR IconTimer = 1;

    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TPosition FPosition = TPosition::poDesigned;
    TWindowState FWindowState = TWindowState::wsNormal;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    int FModalResult = 0;
    int FPixelsPerInch = USER_DEFAULT_SCREEN_DPI;
    std::string FIconResource;
    TUniqueIcon FSmallIcon, FLargeIcon; // made when the window first takes them
    std::string FActiveControlName;     // resolved when loading ends
    bool FShown = false;
    // Stores the component in the field; false when it is of another class.
    using TBindField = bool (*)(void* Field, TComponent* Component);
    void AddMethod(const char* Name, std::unique_ptr<THandlerBase> Handler);
    void AddField(const char* Name, void* Field, TBindField Bind);

    // Published under a name; of two of the same name, the later counts.
    struct TMethod {
        std::string Name;
        std::unique_ptr<THandlerBase> Handler;
    };
    struct TField {
        std::string Name;
        void* Field;
        TBindField Bind;
    };
    std::vector<TMethod> FMethods;
    std::vector<TField> FFields;
};

// The program's string resource of this number is the application's title
// until the program sets one: a built program's resources can change it.
constexpr UINT TitleStringId = 1;

class TApplication;
// The application of the program, a setting of the whole process: each
// application object is current while it lives, the newest of them first.
using TApplicationScope = TSettingScope<struct TApplicationTag, TApplication*>;
// The current application; nullptr while there is none.
TApplication* Application();

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // What the task bar and the error boxes show, in wide characters: a
    // title in any script, whatever the system's code page.
    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& Value);
    // The application's own window, made on first use: it owns the forms and
    // carries the application's button on the task bar (and in Alt+Tab),
    // titled Title, while the main form shows; itself it is never seen. A
    // person's click on that button comes to the main form.
    HWND Handle();
    TForm* MainForm() const { return FMainForm; }
    bool Terminated() const { return FTerminated; }

    // Makes a form owned by the application: Reference points to the new object
    // before its construction starts, and is emptied again when construction
    // fails. Arguments follow the owner to the form's constructor. The first
    // form made becomes the main form.
    template <class T, class... Args> void CreateForm(T*& Reference, Args&&... Arguments) {
        void* memory = ::operator new(sizeof(T));
        Reference = static_cast<T*>(memory);
        T* form;
        try {
            form = new (memory) T(this, std::forward<Args>(Arguments)...);
        } catch (...) {
            Reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        try {
            form->AfterConstruction();
        } catch (...) {
            Reference = nullptr;
            Free(form);
            throw;
        }
        if (!FMainForm)
            FMainForm = form;
    }

    // Shows the main form as the platform's start-up request asks and runs the
    // message loop until Terminate; returns at once, the failure handled, when
    // the main form's window cannot be made.
    void Run();
    void Terminate();
    // Handles the messages waiting in the queue, then returns.
    void ProcessMessages();
    // Offers a key message to the control it is for: keys that control does
    // not want become dialog keys of its form. True when it was handled.
    bool IsKeyMsg(const MSG& Msg);
    // The error box for a failure that escaped a handler; called from catch
    // blocks, so it never throws.
    void ShowException(const std::exception_ptr& Failure) noexcept;

    // The main form was shown or hidden (minimised when Minimized): the
    // task-bar button follows it.
    void MainFormShown(bool Visible, bool Minimized);
    // The main form's icons go to the task-bar button too.
    void SetIcons(HICON Small, HICON Large);

private:
    void ProcessMessage(MSG& Msg);
    static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    LRESULT HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

    TUniqueWindow FHandle;
    std::wstring FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    // Failures go to the error box while the application lives.
    TExceptionHandlerScope FErrorBox;
    TApplicationScope FCurrent;
};

// The form a control sits on, or nullptr.
TForm* GetParentForm(TControl* Control);

// Gives a window a title in wide characters. Straight to the default
// procedure, it is kept wide: through an 8-bit window's own procedure, it
// would pass through the system's code page.
void SetWideWindowText(HWND Wnd, const std::wstring& Text);

// The text of an error box: the failure's text, with a full stop added when
// its last character sorts after ".".
std::string ErrorBoxText(const std::string& Message);
