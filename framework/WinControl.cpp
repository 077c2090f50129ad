// The windowed control: one window procedure for every framework window,
// creation and recreation, painting, mouse routing to windowless children,
// focus and key routing.

#include "framework/Controls.h"

#include <windowsx.h>

#include <algorithm>

#include "core/DoubleBuffer.h"
#include "core/WindowClass.h"
#include "framework/Layout.h"

namespace {
// Stored in GWLP_USERDATA to cut a window off from its object; ControlWndProc then hands that
// window's messages straight to DefWindowProcA.
void* const NoObject = nullptr;
}

// The object arrives as CreateWindowExA's last argument and is bound at WM_NCCREATE. Messages that
// come before it, or after the window is detached, find no object and get the default handling.
LRESULT CALLBACK ControlWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(LParam);
        auto* control = static_cast<TWinControl*>(cs->lpCreateParams);
        control->FHandle = Wnd;
        SetWindowLongPtrA(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    }
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
    if (!control)
        return DefWindowProcA(Wnd, Msg, WParam, LParam);
    // Kept here, before any handler moves the focus on: asking the system
    // costs a round trip to its server at every paint that shows the focus.
    if (Msg == WM_SETFOCUS || Msg == WM_KILLFOCUS)
        control->FFocused = Msg == WM_SETFOCUS;
    TMessage m{Msg, WParam, LParam, 0};
    // An exception must not unwind through the system's dispatch, so it is reported here; the
    // Result returned is whatever was set before the throw, 0 if nothing was.
    try {
        control->WindowProc(m);
    } catch (...) {
        HandleException(std::current_exception());
    }
    // WM_NCDESTROY is the window's last message; clearing FHandle lets a later Handle() call
    // create a fresh window for the same object.
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrA(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(NoObject));
        control->FHandle = nullptr;
        control->FFocused = false;
        control->FAccessible.reset(); // it spoke for this window
    }
    return m.Result;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Children are freed from the back; the loop ends only if each Free takes its control out of
// FControls.
TWinControl::~TWinControl() {
    FAccessible.reset();
    Destroying();
    DestroyComponents();
    while (!FControls.empty())
        Free(FControls.back());
    if (FHandle) {
        // Detach first: nothing may reach an object that is half destroyed.
        SetWindowLongPtrA(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(NoObject));
        DestroyWindow(FHandle);
        FHandle = nullptr;
    }
}

// Creating the parent's window also creates its windowed children (see CreateWnd), so FHandle is
// checked again to avoid making a second window.
HWND TWinControl::Handle() {
    if (!FHandle) {
        if (Parent())
            Parent()->HandleNeeded(); // creates this window too
        if (!FHandle)
            CreateWnd();
    }
    return FHandle;
}

// Overrides start from these defaults and adjust them. The object's ClassName becomes the window
// class name, so each class registers a window class of its own; WS_CLIPCHILDREN keeps a parent's
// painting off its windowed children.
void TWinControl::CreateParams(TCreateParams& Params) {
    Params.WinClassName = ClassName();
    Params.Caption = Caption();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (Visible())
        Params.Style |= WS_VISIBLE;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    if (Parent())
        Params.WndParent = Parent()->Handle();
}

// The class is registered on every creation, so RegisterWindowClass must accept one already
// registered. Children are created only after this window exists, because their CreateParams asks
// for this window as their parent.
void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.style = params.ClassStyle;
    wc.lpfnWndProc = ControlWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = params.WinClassName.c_str();
    RegisterWindowClass(wc);
    if (!CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                         params.Style, params.X, params.Y, params.Width, params.Height,
                         params.WndParent, nullptr, instance, this))
        RaiseLastError({"Cannot create window ", Name()});
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->HandleNeeded();
}

// FHandle is cleared later by ControlWndProc at WM_NCDESTROY, not here.
void TWinControl::DestroyWnd() {
    if (FHandle)
        DestroyWindow(FHandle); // the children's windows go with it
}

// Focus is read before destroying, since Focused() is false once the handle is gone; FRecreating
// stops a nested recreate from running while the window is down.
void TWinControl::RecreateWnd() {
    if (!FHandle || FRecreating)
        return;
    FRecreating = true;
    bool focused = Focused();
    DestroyWnd();
    CreateWnd();
    FRecreating = false;
    if (focused)
        SetFocus();
}

// A child window belongs to its parent's window, so it is destroyed first and recreated at once
// only if the new parent already has a window; otherwise it waits for Handle().
void TWinControl::SetParent(TWinControl* AParent) {
    if (AParent == Parent())
        return;
    if (FHandle)
        DestroyWnd();
    TControl::SetParent(AParent);
    if (AParent && AParent->HandleAllocated())
        HandleNeeded();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Read before the base call, which replaces Width and Height.
    bool resized = AWidth != Width() || AHeight != Height();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // SetWindowPos runs only when the window differs from the stored bounds. WM_WINDOWPOSCHANGED
    // calls back into SetBounds, and this check ends that round trip after one step.
    if (FHandle) {
        RECT r;
        GetWindowRect(FHandle, &r);
        MapWindowPoints(nullptr, GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
        if (r.left != Left() || r.top != Top() || r.right - r.left != Width() ||
            r.bottom - r.top != Height())
            SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The system keeps what a grown window showed; a fill laid over the whole
    // client area has changed everywhere, beneath the children too.
    if (resized && FBackgroundFill && FHandle)
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    // Only a change of size moves aligned or anchored children; a pure move leaves them where they
    // are.
    if (resized)
        AlignControls();
}

void TWinControl::SetVisible(bool Value) {
    TControl::SetVisible(Value);
    // Only child windows are shown or hidden here; SW_SHOWNA shows without activating.
    if (FHandle && Parent())
        ShowWindow(FHandle, Value ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool Value) {
    TControl::SetEnabled(Value);
    if (FHandle)
        EnableWindow(FHandle, Value);
}

void TWinControl::Update() {
    if (FHandle)
        UpdateWindow(FHandle);
}

void TWinControl::Invalidate() {
    if (FHandle)
        InvalidateRect(FHandle, nullptr, FALSE);
}

// Realigning is needed only when the new control takes part in alignment.
void TWinControl::InsertControl(TControl* AControl) {
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (AControl->Align() != TAlign::alNone)
        AlignControls();
}

void TWinControl::RemoveControl(TControl* AControl) {
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end())
        return;
    // A windowless control invalidates its area while still attached, so its parent repaints what
    // it covered.
    if (!AControl->IsWindowed())
        AControl->Invalidate();
    FControls.erase(it);
    // Otherwise mouse routing could go on sending messages to a control that is no longer a child.
    if (FMouseControl == AControl)
        FMouseControl = nullptr;
    AControl->FParent = nullptr;
    // The notice goes to the topmost ancestor, found by walking Parent().
    TWinControl* top = this;
    while (top->Parent())
        top = top->Parent();
    top->ControlRemoved(AControl);
}

// The free rectangle shrinks as each edge-aligned control takes its strip, in FControls order. In
// a 200 x 100 client, an alTop 20 high gets (0,0,200,20); an alLeft 50 wide then gets
// (0,20,50,80); an alClient gets the rest, (50,20,150,80).
void TWinControl::AlignControls() {
    if (FScaling)
        return;
    RECT r = ClientRect();
    int pw = r.right - r.left, ph = r.bottom - r.top;
    for (TControl* c : FControls) {
        switch (c->Align()) {
        case TAlign::alNone:
            // Only controls anchored other than top-left need moving; they get the parent's new
            // client size.
            if (c->Anchors() != (akLeft | akTop))
                c->AnchorTo(pw, ph);
            break;
        case TAlign::alTop:
            c->SetBounds(r.left, r.top, r.right - r.left, c->Height());
            r.top += c->Height();
            break;
        case TAlign::alBottom:
            c->SetBounds(r.left, r.bottom - c->Height(), r.right - r.left, c->Height());
            r.bottom -= c->Height();
            break;
        case TAlign::alLeft:
            c->SetBounds(r.left, r.top, c->Width(), r.bottom - r.top);
            r.left += c->Width();
            break;
        case TAlign::alRight:
            c->SetBounds(r.right - c->Width(), r.top, c->Width(), r.bottom - r.top);
            r.right -= c->Width();
            break;
        case TAlign::alClient:
            break;
        }
    }
    // alClient controls are placed in a second pass, so they get what is left after all edges
    // wherever they stand in the list.
    for (TControl* c : FControls)
        if (c->Align() == TAlign::alClient)
            c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TWinControl::SetTabOrder(int Value) {
    FTabOrder = Value;
}

std::vector<TWinControl*> TWinControl::TabList() const {
    std::vector<TWinControl*> list;
    // Each goes after those of the same tab order: a few controls, sorted as they come.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            list.insert(std::upper_bound(list.begin(), list.end(), w,
                                         [](TWinControl* a, TWinControl* b) {
                                             return a->TabOrder() < b->TabOrder();
                                         }),
                        w);
    return list;
}

// A control can take focus only if it and every ancestor are both visible and enabled.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const {
    // FFocused is kept by ControlWndProc from WM_SETFOCUS and WM_KILLFOCUS; without a window there
    // is no focus.
    return FHandle && FFocused;
}

void TWinControl::SetFocus() {
    ::SetFocus(Handle());
}

void TWinControl::SetTextBuf(const std::string& Value) {
    TControl::SetTextBuf(Value);
    if (FHandle)
        SetWindowTextA(FHandle, Value.c_str());
}

// Each windowless child paints in its own coordinates, clipped to its size. Later children paint
// over earlier ones, which matches ControlAtPos searching from the back. Windowed children paint
// themselves and are skipped.
void TWinControl::PaintControls(HDC DC) {
    for (TControl* c : FControls) {
        RECT bounds = c->BoundsRect();
        // A control outside the area being painted costs nothing.
        if (c->IsWindowed() || !c->Visible() || !RectVisible(DC, &bounds))
            continue;
        TSaveDCScope saved(DC);
        OffsetViewportOrgEx(DC, c->Left(), c->Top(), nullptr);
        IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
        TCanvas canvas(DC);
        c->PaintTo(canvas);
    }
}

// Both paths paint the window's face first and the windowless children over it.
void TWinControl::PaintHandler(HDC DC) {
    if (!FDoubleBuffered) {
        PaintWindow(DC);
        PaintControls(DC);
        return;
    }
    TDoubleBuffer buffer(DC, ClientRect());
    PaintWindow(buffer.DC());
    PaintControls(buffer.DC());
}

// Searched from the back so the control painted on top wins. Pos is in this client area, as the
// bounds are; PtInRect leaves out the right and bottom edges.
TControl* TWinControl::ControlAtPos(POINT Pos) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        RECT r = c->BoundsRect();
        if (!c->IsWindowed() && c->Visible() && c->Enabled() && PtInRect(&r, Pos))
            return c;
    }
    return nullptr;
}

bool TWinControl::RouteMouseToControl(TMessage& Message) {
    const TMouseButtonMessage* button = FindMouseButtonMessage(Message.Msg);
    bool down = button && button->Down;
    bool up = button && !button->Down;
    POINT pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    // While a button is held, the control it went down on keeps every mouse message, even off its
    // bounds.
    TControl* target = FMouseControl ? FMouseControl : ControlAtPos(pt);
    if (!target)
        return false;
    if (down && !FMouseControl) {
        FMouseControl = target;
        // Capture on this window keeps moves and the release arriving when the pointer leaves it.
        SetCapture(FHandle);
    }
    // Coordinates become the target's own: a point at (30, 40) over a child at (10, 20) arrives as
    // (20, 20).
    LPARAM local = MAKELPARAM(pt.x - target->Left(), pt.y - target->Top());
    Message.Result = target->Perform(Message.Msg, Message.WParam, local);
    // The handler may have released the mouse (a window move does).
    constexpr WPARAM anyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
    // WParam carries the buttons still down after this release; routing ends only when none
    // remain.
    if (up && FMouseControl && !(Message.WParam & anyButton)) {
        FMouseControl = nullptr;
        if (GetCapture() == FHandle)
            ReleaseCapture();
    }
    // True tells WndProc the message was handled, so this window does no tracking or default
    // handling for it.
    return true;
}

// A windowless child under the pointer gives its cursor instead of this control's. crDefault
// returns false, so WM_SETCURSOR goes on to the default handling.
bool TWinControl::ApplyCursor() {
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(FHandle, &pt);
    TControl* c = ControlAtPos(pt);
    TCursor cursor = c ? c->Cursor() : Cursor();
    if (cursor == crDefault)
        return false;
    ::SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(cursor == crHandPoint ? 32649 : 32512)));
    return true;
}

// The viewport moves by -Origin, so this client point Origin lands on the DC's (0, 0): with Origin
// (10, 5), client point (10, 5) draws at (0, 0). Windowed children are not drawn.
void TWinControl::PaintRectTo(HDC DC, POINT Origin) {
    TSaveDCScope saved(DC);
    OffsetViewportOrgEx(DC, -Origin.x, -Origin.y, nullptr);
    PaintWindow(DC);
    PaintControls(DC);
}

// Draws this control and every visible windowed descendant into one DC. Each level saves the DC
// and adds its offset and clip, so a child lands at its parent's offset plus its own and is
// clipped to both.
void TWinControl::PaintAllTo(HDC DC, int X, int Y) {
    TSaveDCScope saved(DC);
    OffsetViewportOrgEx(DC, X, Y, nullptr);
    IntersectClipRect(DC, 0, 0, Width(), Height());
    PaintHandler(DC);
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible())
            w->PaintAllTo(DC, w->Left(), w->Top());
}

void TWinControl::Broadcast(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // A copy: a handler may add or remove controls. Windowed children pass
    // the message on to their own children as they handle it.
    std::vector<TControl*> controls = FControls;
    for (TControl* c : controls)
        c->Perform(Msg, WParam, LParam);
}

// Returns true only when the root takes the key or character. A navigation key goes to the root as
// CM_DIALOGKEY only when this control's WM_GETDLGCODE does not claim it, and never when this
// control is the root itself.
bool TWinControl::HandleKeyNotification(TMessage& Message) {
    WPARAM key = Message.WParam;
    TWinControl* root = this;
    while (root->Parent())
        root = root->Parent();
    if (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) {
        LRESULT mask = 0;
        switch (key) {
        case VK_TAB:
            mask = DLGC_WANTTAB;
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            mask = DLGC_WANTARROWS;
            break;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL:
            mask = DLGC_WANTALLKEYS;
            break;
        }
        // A key with no mask, such as a letter, is never offered here.
        if (mask && !(Perform(WM_GETDLGCODE) & mask) && root != this &&
            root->Perform(CM_DIALOGKEY, key, Message.LParam))
            return true;
        return false;
    }
    // Characters the control does not take are offered as accelerators.
    if (Message.Msg == CN_SYSCHAR || !(Perform(WM_GETDLGCODE) & DLGC_WANTCHARS))
        return root->Perform(CM_DIALOGCHAR, key, Message.LParam) != 0;
    return false;
}

// TME_LEAVE asks for one WM_MOUSELEAVE. FMouseInside stops a new request on every move and is
// cleared at WM_MOUSELEAVE, so the next move asks again and sends CM_MOUSEENTER once more.
void TWinControl::TrackMouse(UINT Msg, WPARAM Keys) {
    if (Msg == WM_MOUSEMOVE && !FMouseInside) {
        FMouseInside = true;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, FHandle, 0};
        TrackMouseEvent(&tme);
        Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
    }
    const TMouseButtonMessage* button = FindMouseButtonMessage(Msg);
    if (!button)
        return;
    if (button->Down) {
        // Capture is taken on a button press only for controls with csCaptureMouse; it is released
        // once no button is left down and this window still holds it.
        if (ControlStyle() & csCaptureMouse)
            SetCapture(FHandle);
    } else if (!(Keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && GetCapture() == FHandle)
        ReleaseCapture();
}

TWinControl* FindControl(HWND Wnd) {
    // Only windows running ControlWndProc have an object in GWLP_USERDATA. A foreign window, or
    // one whose procedure has been replaced, gives nullptr rather than a misread pointer.
    if (!Wnd || GetWindowLongPtrA(Wnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(ControlWndProc))
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
}

// ChildWindowFromPointEx looks one level down at a time, so the loop descends until no deeper
// visible child holds the point. A deepest window that is not a framework window gives nullptr,
// not its framework parent.
TWinControl* FindControlAtPos(POINT ScreenPos) {
    HWND wnd = WindowFromPoint(ScreenPos);
    // Hit testing passes over disabled children; look for them too.
    for (HWND child = wnd; child;) {
        POINT p = ScreenPos;
        ScreenToClient(child, &p);
        HWND inner = ChildWindowFromPointEx(child, p, CWP_SKIPINVISIBLE);
        if (!inner || inner == child)
            break;
        wnd = child = inner;
    }
    return FindControl(wnd);
}

void TWinControl::WindowProc(TMessage& Message) {
    // When hooks are set, the message goes to their Dispatch instead of straight to WndProc.
    if (FMessageHooks)
        FMessageHooks->Dispatch(*this, Message);
    else
        WndProc(Message);
}

void TWinControl::SetBackgroundFill(TBackgroundFill* Value) {
    if (Value == FBackgroundFill)
        return;
    FBackgroundFill = Value;
    // Children that show their parent beneath them show the new fill too.
    if (FHandle)
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The fill is laid out over the whole client rectangle and drawn only within Rect, so a partial
// paint lines up with the rest.
void TWinControl::FillBackground(HDC DC, const RECT& Rect) {
    if (FBackgroundFill)
        FBackgroundFill->PaintFill(DC, ClientRect(), Rect);
    else
        TCanvas(DC).FillRect(Rect, Color());
}

void TWinControl::WndProc(TMessage& Message) {
    // Mouse messages go first to a windowless child under the pointer or holding the mouse; a
    // routed message gets no further handling here.
    if (Message.Msg == WM_MOUSEMOVE || FindMouseButtonMessage(Message.Msg)) {
        if (RouteMouseToControl(Message))
            return;
        TrackMouse(Message.Msg, Message.WParam);
    }
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // Only the topmost ancestor, the one without a parent, is told. A control with no parent
        // tells no one.
        for (TWinControl* p = Parent(); p; p = p->Parent())
            if (!p->Parent())
                p->SetFocusedControl(this);
        break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
    case CN_CHAR:
    case CN_SYSCHAR:
        // The caller sets Result to 1 when the key or character was taken and 0 when not; the base
        // handler never sees these messages.
        Message.Result = HandleKeyNotification(Message);
        return;
    case WM_MOUSELEAVE:
        FMouseInside = false;
        Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
        break;
    case WM_PAINT: {
        TPaintDC dc(FHandle);
        PaintHandler(dc.get());
        return;
    }
    case WM_PRINTCLIENT:
        PaintHandler(reinterpret_cast<HDC>(Message.WParam));
        return;
    case WM_ERASEBKGND:
        // The window's own erase is left to the paint, which covers
        // everything. A child composing its picture off screen asks with a
        // DC of its own and gets the surface beneath it there.
        if (HDC dc = reinterpret_cast<HDC>(Message.WParam); dc && WindowFromDC(dc) != FHandle)
            PaintWindow(dc);
        // Nonzero marks the background erased, so the system does not erase it either.
        Message.Result = 1;
        return;
    case WM_NCPAINT: {
        // A window without frame or scroll bars has nothing outside its
        // client area to paint; the system would still take its time.
        RECT window, client;
        GetWindowRect(FHandle, &window);
        GetClientRect(FHandle, &client);
        // A client area as large as the whole window leaves no frame; a window of 100 x 50 with a
        // client of 100 x 50 skips the call.
        if (window.right - window.left == client.right &&
            window.bottom - window.top == client.bottom)
            return;
        break;
    }
    case WM_SETCURSOR:
        // Only for this window itself, not a child asking through it, and only over the client
        // area.
        if (reinterpret_cast<HWND>(Message.WParam) == FHandle &&
            LOWORD(Message.LParam) == HTCLIENT && ApplyCursor()) {
            Message.Result = TRUE;
            return;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
        // The window was moved or sized from outside; the stored bounds follow it. Top-level
        // windows keep screen coordinates, and child windows are mapped to their parent's client
        // area.
        if (!(wp->flags & SWP_NOSIZE) || !(wp->flags & SWP_NOMOVE)) {
            RECT r;
            GetWindowRect(FHandle, &r);
            if (HWND parent = GetParent(FHandle);
                parent && (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD))
                MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            if (r.left != Left() || r.top != Top() || r.right - r.left != Width() ||
                r.bottom - r.top != Height())
                TWinControl::SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        break;
    }
    case WM_CAPTURECHANGED:
        // Once capture is lost, the release may never come, so mouse routing ends here.
        FMouseControl = nullptr;
        break;
    case CM_CHANGESCALE:
        // The font goes after the children, so that those that follow it
        // measure their texts where they now stand.
        for (TControl* c : FControls)
            c->ChangeScale(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
        break;
    case WM_COMMAND:
        // A child's command goes back to the child that sent it.
        if (TWinControl* child = FindControl(reinterpret_cast<HWND>(Message.LParam));
            child && child != this) {
            Message.Result = child->Perform(CN_COMMAND, Message.WParam, Message.LParam);
            return;
        }
        break;
    case WM_GETOBJECT:
        // The cast compares the low 32 bits, since OBJID_CLIENT is negative and LParam need not be
        // sign-extended. A Result of 0 means no object was given, and the base handler runs.
        if (static_cast<LONG>(Message.LParam) == OBJID_CLIENT &&
            (Message.Result = AccessibleClientObject(*this, FAccessible, Message.WParam)) != 0)
            return;
        break;
    }
    TControl::WndProc(Message);
}

void TWinControl::NotifyAccessible(DWORD Event) {
    if (FHandle)
        NotifyWinEvent(Event, FHandle, OBJID_CLIENT, CHILDID_SELF);
}

void TWinControl::EnabledChanged() {
    // The window is disabled or enabled before the base class passes the change on.
    if (FHandle)
        EnableWindow(FHandle, Enabled());
    TControl::EnabledChanged();
}

void TWinControl::FontChanged() {
    // Children hear of the new font before this control handles it itself.
    for (TControl* c : FControls)
        c->Perform(CM_PARENTFONTCHANGED);
    TControl::FontChanged();
}

void TWinControl::ColorChanged() {
    for (TControl* c : FControls)
        c->Perform(CM_PARENTCOLORCHANGED);
    TControl::ColorChanged();
}

void TWinControl::SysColorChanged() {
    Broadcast(CM_SYSCOLORCHANGE, 0, 0);
}

void TWinControl::FocusChanged(TWinControl* NewFocused) {
    Broadcast(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(NewFocused));
}

void TWinControl::DefaultHandler(TMessage& Message) {
    // Framework messages, at CM_BASE and above, never reach the system; without a window, nothing
    // runs and Result is left unchanged.
    if (FHandle && Message.Msg < CM_BASE)
        Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Names in this table are tried first, then the base class's; false means neither knows the name.
bool TWinControl::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TWinControl;
    static constexpr TLayoutProperty<T> properties[] = {
        IntegerProperty<T, &T::SetTabOrder>("TabOrder"),
        BooleanProperty<T, &T::SetTabStop>("TabStop"),
        BooleanProperty<T, &T::SetDoubleBuffered>("DoubleBuffered"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TControl::SetProperty(PropName, Value);
}
