#pragma once
// Controls: windowless graphic controls painted by their parent, and windowed
// controls that own an HWND and dispatch its messages to a virtual WndProc.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Accessibility.h"
#include "framework/ActnList.h"
#include "core/Component.h"
#include "framework/Graphics.h"
#include "framework/Messages.h"

class TWinControl;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = unsigned;
// How the framework treats a control.
enum TControlStyleFlag : unsigned {
    csCaptureMouse = 1, // holds the mouse while a button is down over it
    csClickEvents = 2,  // a left press and release inside fire Click
    csOpaque = 4,       // covers its whole area when painting
    csDoubleClicks = 8, // a double press arrives as a double-click
    csSetCaption = 16   // naming the control also sets its caption
};
// Mouse cursors by the platform's predefined cursor identifiers; 0 is the default.
enum TCursor : int { crDefault = 0, crArrow = -2, crHandPoint = -21 };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// A key went down or up; a handler that sets Key to 0 takes it.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// A character was typed; a handler that sets Key to 0 takes it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// The modifier keys (Shift, Ctrl, Alt) held as the message being handled was sent.
TShiftState KeyShiftState();
// The modifier keys and mouse buttons of a mouse message's wParam.
TShiftState MouseShiftState(WPARAM Keys);

// A mouse button message: its button, and whether it presses the button (a
// double click presses it too) or releases it.
struct TMouseButtonMessage {
    UINT Msg;
    TMouseButton Button;
    bool Down;
    bool DoubleClick;
};
// The entry for Msg, or nullptr when Msg is no mouse button message.
const TMouseButtonMessage* FindMouseButtonMessage(UINT Msg);

// The key data of a key message (its lParam).
struct TKeyData {
    LPARAM Raw = 0;
    // Alt was held as the key went down.
    bool AltDown() const { return (Raw & 0x20000000) != 0; }
    // The key was down already: the keyboard repeats a key held down.
    bool Repeated() const { return (Raw & 0x40000000) != 0; }
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    unsigned ControlStyle() const { return FControlStyle; }
    void SetControlStyle(unsigned Value) { FControlStyle = Value; }
    void SetName(const std::string& Value) override;
    void SetParentComponent(TComponent* AParent) override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    RECT BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    virtual RECT ClientRect() const { return {0, 0, FWidth, FHeight}; }
    // Lays the control out anew at M / D times its present scale: its edges,
    // each rounded on its own so that neighbours neither overlap nor part
    // (a control without a parent keeps its place), then what
    // CM_CHANGESCALE scales.
    void ChangeScale(int M, int D);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    unsigned Anchors() const { return FAnchors; }
    void SetAnchors(unsigned Value) { FAnchors = Value; }

    // The control's text: a label's or button's caption, a form's title.
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value);

    // Sends a message to the control synchronously, windowed or not.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // Where every message of the control comes in, its window's and those
    // sent by Perform: WndProc, with a windowed control's hooks around it.
    virtual void WindowProc(TMessage& Message) { WndProc(Message); }
    virtual void WndProc(TMessage& Message);

    virtual void Invalidate();
    // Paints what is invalid now.
    virtual void Update();
    void Repaint();

    // The action whose command, caption and enabled state the control takes on.
    TBasicAction* Action() const { return FActionLink ? FActionLink->Action() : nullptr; }
    void SetAction(TBasicAction* Value);

    // What a screen reader is told (framework/Accessibility.h). A role of its
    // own makes the control answer for its name, state,
    // keyboard shortcut and default action; 0 leaves a windowed control to the
    // system's standard answers and keeps a windowless one from screen readers.
    virtual long AccessibleRole() const { return 0; }
    virtual std::string AccessibleName() const;
    // Standard: the state the system reads from the window (for a windowless
    // control, read-only).
    virtual long AccessibleState(long Standard) const { return Standard; }
    virtual std::string AccessibleShortcut() const { return {}; }
    virtual std::string AccessibleAction() const { return {}; }
    // Starts the default action; false when the control has none to give.
    virtual bool DoAccessibleAction() { return false; }

    // Draws a windowless control on its parent's canvas, origin at its top left.
    virtual void PaintTo(TCanvas&) {}
    virtual bool IsWindowed() const { return false; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;
    void Loaded() override;

protected:
    // Fires OnClick, or runs the action when there is no OnClick.
    virtual void Click();
    // A left double-click, after its second press has arrived as a press.
    virtual void DblClick();
    // The link an action attaches through; descendants may return a subclass.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // Takes on the action's caption and enabled state; with CheckDefaults only
    // where the control still has its own defaults.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState, int, int) {}
    // The control messages, each decoded once by WndProc into its hook.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void EnabledChanged() { Invalidate(); }
    virtual void TextChanged() {}
    virtual void FontChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    // The system's colours changed.
    virtual void SysColorChanged() {}
    // The form's focused control is now NewFocused (nullptr for none).
    virtual void FocusChanged(TWinControl* /*NewFocused*/) {}
    // The control became, or stopped being, its form's focused control.
    virtual void DoEnter() {}
    virtual void DoExit() {}
    // A key the focused control does not take, offered to the form's
    // controls in turn; true when this one takes it.
    virtual bool DialogKey(WORD /*Key*/, TKeyData /*KeyData*/) { return false; }
    // A typed character offered as an access key; true when taken.
    virtual bool DialogChar(unsigned /*Char*/, TKeyData /*KeyData*/) { return false; }
    // Keys on the control's own window, and typed characters; true when
    // handled, which keeps the platform's default handling away. A key that
    // goes down with Alt held comes too (Alt+Down opens a pull-down), while
    // its release stays the platform's (menu keys). The base fires the key
    // events.
    virtual bool KeyDown(WORD Key, TShiftState Shift, TKeyData KeyData);
    virtual bool KeyUp(WORD Key, TShiftState Shift);
    virtual bool KeyPress(char Key);
    // Sender, a button of a group (GroupIndex) on this control's parent, went
    // down or changed how its group behaves.
    virtual void GroupButtonPressed(int /*GroupIndex*/, TControl* /*Sender*/) {}
    // A command this control's window sent its parent (WM_COMMAND), handed
    // back to it; Code is the notification, such as BN_CLICKED.
    virtual void CommandReflected(WORD /*Code*/) {}
    // Called when the control's own text changes, before CM_TEXTCHANGED.
    virtual void SetTextBuf(const std::string& Value) { FText = Value; }
    virtual void DefaultHandler(TMessage& Message);
    // Where the parent's size changes, anchored edges keep their distance.
    void UpdateAnchorRules();
    void AnchorTo(int ParentWidth, int ParentHeight);

private:
    TFont FFont;
    // The control's own font object changed.
    void OwnFontChanged();
    void MouseButton(const TMouseButtonMessage& M, TShiftState Shift, int X, int Y);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FApplyingParentFont = false;
    // Being scaled: a windowed control's children are placed by their own
    // scaling meanwhile, not aligned anew.
    bool FScaling = false;
    TColor FColor = clWindow;
    bool FParentColor = true;
    TCursor FCursor = crDefault;
    TAlign FAlign = TAlign::alNone;
    unsigned FAnchors = akLeft | akTop;
    int FAnchorRight = 0, FAnchorBottom = 0; // distances to the parent's edges
    std::string FText;
    bool FClicking = false;
    std::unique_ptr<TControlActionLink> FActionLink;
    unsigned FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csSetCaption;

    friend class TWinControl;
};

struct TCreateParams {
    std::string WinClassName;
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    UINT ClassStyle = CS_DBLCLKS;
};

// What stands around a windowed control's own handling of its messages, its
// window's and those sent by Perform (the hooks of controls/ElHook.h).
class TMessageHooks {
public:
    virtual ~TMessageHooks() = default;
    // Handles Message for Control: calls its WndProc, unless a hook takes
    // the message.
    virtual void Dispatch(TWinControl& Control, TMessage& Message) = 0;
};

// What a form or a panel paints its background with in place of its colour
// (the fills of controls/ElFill.h).
class TBackgroundFill {
public:
    // Paints the part Rect of the fill laid over Area, both in DC's
    // coordinates: a gradient runs across Area, a picture is placed in it.
    virtual void PaintFill(HDC DC, const RECT& Area, const RECT& Rect) const = 0;

protected:
    ~TBackgroundFill() = default;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window, created on first use (with its parent's, if need be).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    // Destroys and creates the window again, keeping the control's state.
    void RecreateWnd();

    void SetParent(TWinControl* AParent) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetVisible(bool Value) override;
    void SetEnabled(bool Value) override;
    void Invalidate() override;
    void Update() override;
    bool IsWindowed() const override { return true; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(Index); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    // Re-places the children that are aligned or anchored to this control.
    void AlignControls();

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value);
    // Composes each paint off screen and copies it in one transfer.
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value) { FTabStop = Value; }
    // Windowed children that take part in tab order, sorted by it.
    std::vector<TWinControl*> TabList() const;

    bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // Told by a child window that took the keyboard focus (a form tracks it).
    virtual void SetFocusedControl(TWinControl*) {}
    // Told that a control left this window's controls, being destroyed or
    // given another parent (a form lets go of it).
    virtual void ControlRemoved(TControl*) {}

    // Paints the visible windowless children (labels, pictures) onto a DC.
    void PaintControls(HDC DC);
    // Paints what this control shows, itself and its windowless children, into
    // DC with Origin (in client coordinates) at the DC's (0, 0): how a
    // transparent child gets the picture beneath it without reading the screen.
    void PaintRectTo(HDC DC, POINT Origin);
    // Paints the control with all its children, windowed ones too, into DC
    // with its top left at (X, Y): the picture the screen would show, taken
    // from a window that need not be visible.
    void PaintAllTo(HDC DC, int X, int Y);
    // Sends Msg to every child control, windowed or not.
    void Broadcast(UINT Msg, WPARAM WParam, LPARAM LParam);

    void WindowProc(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

    // The hooks around the control's messages, or nullptr. Given once, by
    // the first hook attached, and kept for the control's life.
    TMessageHooks* MessageHooks() const { return FMessageHooks.get(); }
    void SetMessageHooks(std::unique_ptr<TMessageHooks> Value) { FMessageHooks = std::move(Value); }
    // The fill a form or a panel paints its background with, or nullptr for
    // its colour. Whoever sets it takes it back before the fill goes.
    TBackgroundFill* BackgroundFill() const { return FBackgroundFill; }
    void SetBackgroundFill(TBackgroundFill* Value);

protected:
    virtual const char* ClassName() const = 0;
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // Paints the control's own surface; windowless children are painted after.
    virtual void PaintWindow(HDC) {}
    // Paints Rect of the client area with the background fill, or the colour.
    void FillBackground(HDC DC, const RECT& Rect);
    // Tells screen readers of a change to the control (EVENT_OBJECT_...).
    void NotifyAccessible(DWORD Event);
    void DefaultHandler(TMessage& Message) override;
    void SetTextBuf(const std::string& Value) override;
    void EnabledChanged() override;
    // The children that follow this control's font or colour take it on.
    void FontChanged() override;
    void ColorChanged() override;
    // Passed on to every child.
    void SysColorChanged() override;
    void FocusChanged(TWinControl* NewFocused) override;

private:
    friend LRESULT CALLBACK ControlWndProc(HWND, UINT, WPARAM, LPARAM);

    void PaintHandler(HDC DC);
    // The windowless child under a point in client coordinates, or nullptr.
    TControl* ControlAtPos(POINT Pos) const;
    bool RouteMouseToControl(TMessage& Message);
    bool ApplyCursor();
    // Key routing: keys the control does not want go to its form as dialog keys.
    bool HandleKeyNotification(TMessage& Message);
    void TrackMouse(UINT Msg, WPARAM Keys);

    HWND FHandle = nullptr;
    std::vector<TControl*> FControls;
    TControl* FMouseControl = nullptr; // windowless child holding the mouse
    bool FMouseInside = false;         // the pointer is over this window
    int FTabOrder = -1;
    bool FTabStop = false;
    bool FDoubleBuffered = false;
    bool FRecreating = false;
    bool FFocused = false; // the window has the keyboard focus
    TAccessibleObjectOwner FAccessible;
    TBackgroundFill* FBackgroundFill = nullptr;
    std::unique_ptr<TMessageHooks> FMessageHooks; // outlives the window
};

// A windowless control, painted by its parent.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    void PaintTo(TCanvas& Canvas) override;

protected:
    virtual void Paint() {}
    TCanvas& Canvas() { return *FCanvas; }

private:
    TCanvas* FCanvas = nullptr;
};

// A windowed control with a canvas and its own Paint.
class TCustomControl : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    void PaintWindow(HDC DC) override;
    virtual void Paint() {}
    TCanvas& Canvas() { return FCanvas; }

private:
    TCanvas FCanvas;
};

// The control object of one of the framework's windows, or nullptr.
TWinControl* FindControl(HWND Wnd);
// The framework control under a screen position, disabled ones included.
TWinControl* FindControlAtPos(POINT ScreenPos);
