/*
 * Implements the base control: it keeps bounds, anchor distances, font, colour, caption and an
 * action link, and turns window and control messages into virtual hooks and events. Setters change
 * a field and then Perform a CM_ message, so every change passes through WindowProc, which a
 * windowed control may wrap with hooks, and on to WndProc, which calls the matching hook. Mouse
 * button messages are decoded through a table into MouseButton, which pairs a left press with its
 * release to fire Click. SetProperty maps layout property names onto the setters. Windowless
 * controls paint on a canvas lent for one Paint; custom windowed controls attach the window's DC
 * for one Paint.
 */
#include "framework/Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "framework/Layout.h"

// GetKeyState reports a key as down through the high bit of its SHORT result, so a negative value
// means held; it gives the state as of the message being handled, not at this instant.
TShiftState KeyShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        s |= ssAlt;
    return s;
}

TShiftState MouseShiftState(WPARAM Keys) {
    // The mask keeps only ssAlt from the keyboard state; Shift, Ctrl and the buttons come from
    // wParam instead.
    TShiftState s = KeyShiftState() & ssAlt; // a mouse message does not carry Alt
    if (Keys & MK_SHIFT)
        s |= ssShift;
    if (Keys & MK_CONTROL)
        s |= ssCtrl;
    if (Keys & MK_LBUTTON)
        s |= ssLeft;
    if (Keys & MK_RBUTTON)
        s |= ssRight;
    if (Keys & MK_MBUTTON)
        s |= ssMiddle;
    return s;
}

// A linear search of nine entries; the returned pointer points into a static array, so it stays
// valid for the whole run. For example, WM_RBUTTONDBLCLK gives mbRight with Down and DoubleClick
// both true.
const TMouseButtonMessage* FindMouseButtonMessage(UINT Msg) {
    using enum TMouseButton;
    static constexpr TMouseButtonMessage Messages[] = {
        {WM_LBUTTONDOWN, mbLeft, true, false},   {WM_LBUTTONDBLCLK, mbLeft, true, true},
        {WM_LBUTTONUP, mbLeft, false, false},    {WM_RBUTTONDOWN, mbRight, true, false},
        {WM_RBUTTONDBLCLK, mbRight, true, true}, {WM_RBUTTONUP, mbRight, false, false},
        {WM_MBUTTONDOWN, mbMiddle, true, false}, {WM_MBUTTONDBLCLK, mbMiddle, true, true},
        {WM_MBUTTONUP, mbMiddle, false, false},
    };
    for (const TMouseButtonMessage& m : Messages)
        if (m.Msg == Msg)
            return &m;
    return nullptr;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // The lambda captures this; FFont is a member, so the callback cannot outlive the control.
    FFont.OnChange = [this] { OwnFontChanged(); };
}

TControl::~TControl() {
    // Leaving the parent's list here keeps the parent from holding a pointer to a destroyed
    // control.
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetName(const std::string& Value) {
    // Read before TComponent::SetName changes Name(). A caption "Button1" follows a rename to
    // "OK", but a caption "Save" stays as it is.
    bool follows = (FControlStyle & csSetCaption) && FText == Name();
    TComponent::SetName(Value);
    if (follows)
        SetCaption(Value);
}

void TControl::SetParentComponent(TComponent* AParent) {
    if (auto* p = dynamic_cast<TWinControl*>(AParent))
        SetParent(p);
}

void TControl::SetParent(TWinControl* AParent) {
    // An unchanged parent returns early, so the control is not removed and inserted again.
    if (AParent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
    // FParent is set by InsertControl and cleared by RemoveControl.
    if (FParent) {
        // Once it has a new parent, the control takes on that parent's font and colour where it
        // follows them, then measures its anchor distances against the parent's client area.
        if (FParentFont)
            Perform(CM_PARENTFONTCHANGED);
        if (FParentColor)
            Perform(CM_PARENTCOLORCHANGED);
        UpdateAnchorRules();
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Unchanged bounds return without invalidating anything.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    Invalidate(); // the area it leaves
    FLeft = ALeft;
    FTop = ATop;
    // Sizes below zero are clamped to 0; positions may still be negative.
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
    UpdateAnchorRules();
    Invalidate();
}

void TControl::UpdateAnchorRules() {
    if (!FParent)
        return;
    RECT pr = FParent->ClientRect();
    // For example, a parent client width of 200 with left 50 and width 100 gives FAnchorRight =
    // 50.
    FAnchorRight = pr.right - (FLeft + FWidth);
    FAnchorBottom = pr.bottom - (FTop + FHeight);
}

// With both left and right anchors the width stretches; with right alone the control moves. For
// example, a parent width of 300 with FAnchorRight 50, left 50 and width 100 gives w = 200 when
// both are set, or l = 150 when only right is set.
void TControl::AnchorTo(int ParentWidth, int ParentHeight) {
    int l = FLeft, t = FTop, w = FWidth, h = FHeight;
    if (FAnchors & akRight) {
        if (FAnchors & akLeft)
            w = ParentWidth - FAnchorRight - l;
        else
            l = ParentWidth - FAnchorRight - w;
    }
    if (FAnchors & akBottom) {
        if (FAnchors & akTop)
            h = ParentHeight - FAnchorBottom - t;
        else
            t = ParentHeight - FAnchorBottom - h;
    }
    // SetBounds calls UpdateAnchorRules, which would measure again against the parent's present
    // client rect. That rect need not yet match ParentWidth and ParentHeight, so the old distances
    // are put back.
    int keepRight = FAnchorRight, keepBottom = FAnchorBottom;
    SetBounds(l, t, w, h);
    FAnchorRight = keepRight;
    FAnchorBottom = keepBottom;
}

void TControl::ChangeScale(int M, int D) {
    FScaling = true;
    // Edges, not sizes: where one control ends and the next begins, both
    // meet again. A window of its own keeps its place on the screen.
    const int x = FParent ? 0 : FLeft, y = FParent ? 0 : FTop;
    // Each edge is scaled on its own. For M = 3 and D = 2, left 10 and width 15 have edges 10 and
    // 25, which become 15 and 38 (MulDiv rounds 37.5 up). The result is width 23, and a neighbour
    // that starts at 25 also starts at 38.
    int e[] = {FLeft - x, FTop - y, FLeft - x + FWidth, FTop - y + FHeight};
    for (int& v : e)
        v = MulDiv(v, M, D);
    SetBounds(e[0] + x, e[1] + y, e[2] - e[0], e[3] - e[1]);
    // WndProc then scales the font, unless the control follows its parent's font. FScaling stays
    // set through both steps.
    Perform(CM_CHANGESCALE, M, D);
    FScaling = false;
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    // Invalidate does nothing for an invisible control, so hiding invalidates while the control is
    // still visible, and showing invalidates after FVisible is set.
    if (!Value)
        Invalidate();
    FVisible = Value;
    Invalidate();
    Perform(CM_VISIBLECHANGED, Value);
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetParentFont(bool Value) {
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    if (Value && FParent)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::OwnFontChanged() {
    // FApplyingParentFont marks a font change that comes from the parent; any other change to the
    // font stops the control from following its parent's font.
    if (!FApplyingParentFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetColor(TColor Value) {
    // Every call stops the control from following its parent's colour, even when the value is
    // unchanged.
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    if (Value && FParent)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor Value) {
    if (Value == FCursor)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign)
        return;
    FAlign = Value;
    // The parent places its aligned children again.
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetCaption(const std::string& Value) {
    // Equal text returns early, so no CM_TEXTCHANGED is sent.
    if (Value == FText)
        return;
    SetTextBuf(Value);
    Perform(CM_TEXTCHANGED);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Result starts at 0 and stays 0 unless a handler sets it.
    TMessage m{Msg, WParam, LParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) {
    const WPARAM w = Message.WParam;
    const LPARAM l = Message.LParam;
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(MouseShiftState(w), GET_X_LPARAM(l), GET_Y_LPARAM(l));
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A handled key returns before DefaultHandler, which keeps the platform's default handling
        // away; unhandled keys fall through to it.
        if (KeyDown(static_cast<WORD>(w), KeyShiftState(), TKeyData{l}))
            return;
        break;
    case WM_KEYUP:
        if (KeyUp(static_cast<WORD>(w), KeyShiftState()))
            return;
        break;
    case WM_CHAR:
        // Only the low byte of the character code reaches KeyPress.
        if (KeyPress(static_cast<char>(w)))
            return;
        break;
    case CM_MOUSEENTER:
        MouseEnter();
        break;
    case CM_MOUSELEAVE:
        MouseLeave();
        break;
    case CM_ENABLEDCHANGED:
        EnabledChanged();
        break;
    case CM_TEXTCHANGED:
        TextChanged();
        break;
    case CM_FONTCHANGED:
        FontChanged();
        break;
    case CM_COLORCHANGED:
        ColorChanged();
        break;
    case CM_SYSCOLORCHANGE:
        SysColorChanged();
        break;
    case CM_FOCUSCHANGED:
        // lParam carries the newly focused control's pointer, or 0 for none.
        FocusChanged(reinterpret_cast<TWinControl*>(l));
        break;
    case CM_ENTER:
        DoEnter();
        break;
    case CM_EXIT:
        DoExit();
        break;
    case CM_DIALOGKEY:
        Message.Result = DialogKey(static_cast<WORD>(w), TKeyData{l});
        break;
    case CM_DIALOGCHAR:
        Message.Result = DialogChar(static_cast<unsigned>(w), TKeyData{l});
        break;
    case CN_COMMAND:
        CommandReflected(HIWORD(w));
        break;
    case CM_BUTTONPRESSED:
        GroupButtonPressed(static_cast<int>(w), reinterpret_cast<TControl*>(l));
        break;
    case CM_CHANGESCALE:
        // One that follows its parent's font takes it scaled.
        if (!FParentFont)
            FFont.SetHeight(MulDiv(FFont.Height(), static_cast<int>(w), static_cast<int>(l)));
        break;
    case CM_PARENTFONTCHANGED:
        if (FParentFont && FParent) {
            // Assign fires the font's OnChange; with this flag set, OwnFontChanged leaves
            // FParentFont as it is.
            FApplyingParentFont = true;
            FFont.Assign(FParent->Font());
            FApplyingParentFont = false;
        }
        break;
    case CM_PARENTCOLORCHANGED:
        if (FParentColor && FParent) {
            FColor = FParent->Color();
            Perform(CM_COLORCHANGED);
            // Set again after CM_COLORCHANGED, because a SetColor call during that handling would
            // have cleared it.
            FParentColor = true;
        }
        break;
    default:
        // The key and named messages are handled by the cases above; mouse button messages are
        // found through the table.
        if (const TMouseButtonMessage* m = FindMouseButtonMessage(Message.Msg))
            MouseButton(*m, MouseShiftState(w), GET_X_LPARAM(l), GET_Y_LPARAM(l));
        break;
    }
    DefaultHandler(Message);
}

void TControl::MouseButton(const TMouseButtonMessage& M, TShiftState Shift, int X, int Y) {
    if (!M.Down) {
        MouseUp(M.Button, Shift, X, Y);
        // std::exchange clears FClicking on every left release. Click fires only for a release
        // inside the bounds: with width 80, X = 80 counts as outside.
        if (M.Button == TMouseButton::mbLeft && std::exchange(FClicking, false) && X >= 0 &&
            Y >= 0 && X < FWidth && Y < FHeight)
            Click();
        return;
    }
    // Without double clicks a second press is just a press.
    const bool doubleClick =
        M.Button == TMouseButton::mbLeft && M.DoubleClick && (FControlStyle & csDoubleClicks);
    if (M.Button == TMouseButton::mbLeft) {
        // Only a left press arms the click, and only when csClickEvents is set.
        FClicking = (FControlStyle & csClickEvents) != 0;
        if (doubleClick)
            Shift |= ssDouble;
    }
    MouseDown(M.Button, Shift, X, Y);
    if (doubleClick)
        DblClick();
}

// The base does nothing; TWinControl overrides this.
void TControl::DefaultHandler(TMessage&) {}

std::string TControl::AccessibleName() const {
    return WithoutAccessKeys(Caption());
}

// OnClick takes precedence, so the action runs only when no OnClick is set.
void TControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (FActionLink)
        FActionLink->Execute(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

namespace {
// Offers a key to a handler, which takes it by setting it to 0.
template <class Event, class Key, class... Args>
bool Offer(const Event& Handler, TObject* Sender, Key K, Args... Arguments) {
    if (!Handler)
        return false;
    // K is a local copy that the handler gets by reference, so setting it to 0 shows in the check
    // below and nowhere else.
    Handler(Sender, K, Arguments...);
    return K == 0;
}
} // namespace

bool TControl::KeyDown(WORD Key, TShiftState Shift, TKeyData) {
    return Offer(OnKeyDown, this, Key, Shift);
}

bool TControl::KeyUp(WORD Key, TShiftState Shift) {
    return Offer(OnKeyUp, this, Key, Shift);
}

bool TControl::KeyPress(char Key) {
    return Offer(OnKeyPress, this, Key);
}

void TControl::SetAction(TBasicAction* Value) {
    // A null action drops the link and leaves caption and enabled state as they are.
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) {
        // The link is created once and reused; its OnChange always updates the control without
        // checking defaults.
        FActionLink = CreateActionLink();
        FActionLink->OnChange = [this](TObject* Sender) { ActionChange(Sender, false); };
    }
    FActionLink->SetAction(Value);
    // While the control is loading, CheckDefaults keeps a caption or disabled state that the
    // layout has already set.
    ActionChange(Value, IsLoading());
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
    return std::make_unique<TControlActionLink>(this);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action)
        return;
    // With defaults checked, the caption is taken only when it is empty or equal to the name, and
    // the enabled state only while the control is still enabled.
    if (!CheckDefaults || Caption().empty() || Caption() == Name())
        SetCaption(action->Caption());
    if (!CheckDefaults || Enabled())
        SetEnabled(action->Enabled());
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Invalidate() {
    // A windowless control invalidates its area in the parent's window; FALSE leaves the
    // background unerased there.
    if (FParent && FParent->HandleAllocated() && FVisible) {
        RECT r = BoundsRect();
        InvalidateRect(FParent->Handle(), &r, FALSE);
    }
}

void TControl::Update() {
    // This repaints the parent window's whole invalid region, not just this control's area.
    if (FParent && FParent->HandleAllocated())
        UpdateWindow(FParent->Handle());
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::Loaded() {
    TComponent::Loaded();
    // Anchor distances are measured once loading has set the final bounds and parent.
    UpdateAnchorRules();
}

bool TControl::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TControl;
    static constexpr TIdent<TCursor> cursors[] = {
        {"crDefault", crDefault}, {"crArrow", crArrow}, {"crHandPoint", crHandPoint}};
    static constexpr TIdent<TAlign> aligns[] = {
        {"alNone", TAlign::alNone}, {"alTop", TAlign::alTop},     {"alBottom", TAlign::alBottom},
        {"alLeft", TAlign::alLeft}, {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient}};
    static constexpr TIdent<unsigned> anchors[] = {
        {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
    static constexpr TLayoutProperty<T> properties[] = {
        IntegerProperty<T, [](T& C, int V) { C.SetBounds(V, C.FTop, C.FWidth, C.FHeight); }>(
            "Left"),
        IntegerProperty<T, [](T& C, int V) { C.SetBounds(C.FLeft, V, C.FWidth, C.FHeight); }>(
            "Top"),
        IntegerProperty<T, [](T& C, int V) { C.SetBounds(C.FLeft, C.FTop, V, C.FHeight); }>(
            "Width"),
        IntegerProperty<T, [](T& C, int V) { C.SetBounds(C.FLeft, C.FTop, C.FWidth, V); }>(
            "Height"),
        BooleanProperty<T, &T::SetVisible>("Visible"),
        BooleanProperty<T, &T::SetEnabled>("Enabled"),
        TextProperty<T, &T::SetCaption>("Caption"),
        BooleanProperty<T, &T::SetParentFont>("ParentFont"),
        ColorProperty<T, &T::SetColor>("Color"),
        BooleanProperty<T, &T::SetParentColor>("ParentColor"),
        EnumProperty<T, &T::SetCursor, cursors>("Cursor"),
        EnumProperty<T, &T::SetAlign, aligns>("Align"),
        FlagsProperty<T, &T::SetAnchors, anchors>("Anchors"),
        EventProperty<T, &T::OnClick>("OnClick"),
        EventProperty<T, &T::OnDblClick>("OnDblClick"),
        EventProperty<T, &T::OnMouseDown>("OnMouseDown"),
        EventProperty<T, &T::OnMouseUp>("OnMouseUp"),
        EventProperty<T, &T::OnKeyDown>("OnKeyDown"),
        EventProperty<T, &T::OnKeyUp>("OnKeyUp"),
        EventProperty<T, &T::OnKeyPress>("OnKeyPress"),
    };
    // Font.Name, Font.Style, ...: the font's own properties.
    if (PropName.size() > 5 && SameText(std::string_view(PropName).substr(0, 5), "Font."))
        return FFont.SetProperty(PropName.substr(5), Value);
    // The control's table is tried first, then the base's properties; the result is false when
    // neither knows the name.
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}

// --------------------------------------------- TGraphicControl, TCustomControl

void TGraphicControl::PaintTo(TCanvas& ACanvas) {
    // The canvas is lent only for the duration of Paint, so Canvas() can be used only inside
    // Paint.
    FCanvas = &ACanvas;
    Paint();
    FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
    // The DC is attached for one Paint and detached afterwards, so the canvas never keeps it past
    // this call.
    FCanvas.SetHandle(DC);
    Paint();
    FCanvas.SetHandle(nullptr);
}
