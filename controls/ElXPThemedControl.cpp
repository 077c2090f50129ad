/*
 * Draws a border and a bevel around a control's client area, in the non-client frame, either with
 * the visual-styles theme or with plain edges. TElBorder works out the widths; WM_NCCALCSIZE takes
 * its insets off the client rectangle and WM_NCPAINT paints the ring through PaintBorder. The
 * theme handle FTheme exists only with a window: it is opened when the window is made, when themes
 * are turned on, and on a theme or scale change, and closed when the window goes or themes are
 * turned off. Each border setter copies FBorder, changes one field and hands the copy to
 * SetBorder, which has the frame worked out anew.
 */
#include "controls/ElXPThemedControl.h"

#include <algorithm>

#include "framework/Layout.h"

// Lowered inner and raised outer cuts with BevelWidth 2 give 4; one cut gives 2; bkNone gives 0
// whatever the cuts. cutSpace takes its width too, though no line is drawn for it.
int TElBorder::EdgeSize() const {
    if (Kind == bkNone)
        return 0;
    return (Inner != cutNone ? BevelWidth : 0) + (Outer != cutNone ? BevelWidth : 0);
}

// BorderWidth on every side, the bevel only on the sides in Edges: BorderWidth 1, EdgeSize 4 and
// Edges left and top give {5, 5, 1, 1}.
RECT TElBorder::Insets() const {
    const int e = EdgeSize();
    return {BorderWidth + (Edges & beLeft ? e : 0), BorderWidth + (Edges & beTop ? e : 0),
            BorderWidth + (Edges & beRight ? e : 0), BorderWidth + (Edges & beBottom ? e : 0)};
}

TElXPThemedControl::TElXPThemedControl(TComponent* AOwner) : TCustomControl(AOwner) {}

// Client coordinates: a width of 4 with insets 5 and 1 gives 0, not -2.
RECT TElXPThemedControl::ClientRect() const {
    const RECT in = FBorder.Insets();
    // A border wider than the window leaves an empty client area.
    return {0, 0, std::max<int>(Width() - in.left - in.right, 0),
            std::max<int>(Height() - in.top - in.bottom, 0)};
}

POINT TElXPThemedControl::ClientOrigin() const {
    const RECT in = FBorder.Insets();
    return {in.left, in.top};
}

void TElXPThemedControl::SetUseXPThemes(bool Value) {
    // An unchanged value does nothing, so the window is not rebuilt.
    if (Value == FUseXPThemes)
        return;
    FUseXPThemes = Value;
    // Without a window only the choice is kept: a button told in its layout
    // to draw without the theme never loads the theme library.
    if (!HandleAllocated() || !Themes::ThemesAvailable())
        return;
    // The theme is opened or closed first, then the window is rebuilt so its frame and painting
    // follow the choice.
    if (Value)
        OpenControlTheme();
    else
        CloseControlTheme();
    RecreateWnd();
}

void TElXPThemedControl::CloseControlTheme() {
    FTheme.reset();
}

// The theme is opened for FPixelsPerInch; when it cannot be opened the control is left with none.
void TElXPThemedControl::OpenControlTheme() {
    // Only an existing window: the theme belongs to it.
    if (Themes::ThemesAvailable() && HandleAllocated())
        FTheme.reset(Themes::OpenThemeData(Handle(), ThemeClassName(), FPixelsPerInch));
    else
        FTheme.reset();
}

void TElXPThemedControl::CreateWnd() {
    // The base makes the window first: OpenControlTheme needs its handle.
    TCustomControl::CreateWnd();
    if (FUseXPThemes && !IsThemed())
        OpenControlTheme();
}

void TElXPThemedControl::DestroyWnd() {
    TCustomControl::DestroyWnd();
    if (FUseXPThemes && IsThemed())
        CloseControlTheme();
}

void TElXPThemedControl::SetBorder(const TElBorder& Value) {
    if (Value == FBorder)
        return;
    FBorder = Value;
    // SWP_FRAMECHANGED sends WM_NCCALCSIZE, so the new insets take effect; without a window the
    // border is only kept.
    if (HandleAllocated()) // the client area and the frame change
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TElXPThemedControl::SetBevelKind(TElBorder::TKind Value) {
    TElBorder b = FBorder;
    b.Kind = Value;
    SetBorder(b);
}

void TElXPThemedControl::SetBevelInner(TElBorder::TCut Value) {
    TElBorder b = FBorder;
    b.Inner = Value;
    SetBorder(b);
}

void TElXPThemedControl::SetBevelOuter(TElBorder::TCut Value) {
    TElBorder b = FBorder;
    b.Outer = Value;
    SetBorder(b);
}

void TElXPThemedControl::SetBevelEdges(unsigned Value) {
    TElBorder b = FBorder;
    // Only the four side bits are kept, since Edges goes on into the edge flags in PaintBorder.
    b.Edges =
        Value & (TElBorder::beLeft | TElBorder::beTop | TElBorder::beRight | TElBorder::beBottom);
    SetBorder(b);
}

void TElXPThemedControl::SetBevelWidth(int Value) {
    // A width below 1 is ignored and the bevel keeps its width.
    if (Value < 1) // a bevel is at least one pixel wide
        return;
    TElBorder b = FBorder;
    b.BevelWidth = Value;
    SetBorder(b);
}

void TElXPThemedControl::SetBorderWidth(int Value) {
    // A negative width is ignored; 0 means no border ring.
    if (Value < 0)
        return;
    TElBorder b = FBorder;
    b.BorderWidth = Value;
    SetBorder(b);
}

void TElXPThemedControl::SetCtl3D(bool Value) {
    TElBorder b = FBorder;
    b.Ctl3D = Value;
    SetBorder(b);
}

void TElXPThemedControl::PaintBorder(bool Themed) {
    HWND wnd = Handle();
    TUniqueWindowDC windowDC = WindowDC(wnd);
    if (!windowDC)
        return;
    HDC dc = windowDC.get();

    RECT clientR, windowR;
    // Maps the window's corners into client coordinates: a window starting 5 pixels left of the
    // client area gives windowR.left -5, and offsetting by +5 puts the client rectangle in
    // window-DC coordinates.
    GetClientRect(wnd, &clientR);
    GetWindowRect(wnd, &windowR);
    MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&windowR), 2);
    OffsetRect(&clientR, -windowR.left, -windowR.top);
    // Excluding the client area keeps every drawing below in the frame.
    ExcludeClipRect(dc, clientR.left, clientR.top, clientR.right, clientR.bottom);

    windowR = clientR;
    InflateRect(&windowR, FBorder.BorderWidth, FBorder.BorderWidth);
    // What the bevel leaves inside it, the border's ring, takes the background;
    // without a bevel that is the whole ring around the client area.
    RECT inside = windowR;
    if (FBorder.Kind != TElBorder::bkNone) {
        const int edgeSize = FBorder.EdgeSize();
        if (FBorder.Edges & TElBorder::beLeft)
            windowR.left -= edgeSize;
        if (FBorder.Edges & TElBorder::beTop)
            windowR.top -= edgeSize;
        if (FBorder.Edges & TElBorder::beRight)
            windowR.right += edgeSize;
        if (FBorder.Edges & TElBorder::beBottom)
            windowR.bottom += edgeSize;
        LONG style = GetWindowLongA(wnd, GWL_STYLE);
        // Scroll bars sit inside the bevel, so it is pushed out past them by the system metric.
        if (style & WS_VSCROLL)
            windowR.right += GetSystemMetrics(SM_CYVSCROLL);
        if (style & WS_HSCROLL)
            windowR.bottom += GetSystemMetrics(SM_CXHSCROLL);

        // cutNone and cutSpace give no edge bits: nothing is drawn for them.
        auto cut = [](TElBorder::TCut c, UINT lowered, UINT raised) {
            return c == TElBorder::cutLowered ? lowered : c == TElBorder::cutRaised ? raised : 0u;
        };
        UINT edge = cut(FBorder.Inner, BDR_SUNKENINNER, BDR_RAISEDINNER) |
                    cut(FBorder.Outer, BDR_SUNKENOUTER, BDR_RAISEDOUTER);
        // BF_ADJUST shrinks the rectangle to what lies within the edges, giving inside; DrawEdge
        // adjusts inside in place, DrawThemeEdge writes it as the content rectangle.
        UINT flags = FBorder.Edges | BF_ADJUST;
        if (FBorder.Kind == TElBorder::bkSoft)
            flags |= BF_SOFT;
        else if (FBorder.Kind == TElBorder::bkFlat)
            flags |= BF_FLAT;
        if (!FBorder.Ctl3D)
            flags |= BF_MONO;
        inside = windowR;
        if (Themed)
            Themes::DrawThemeEdge(FTheme.get(), dc, 0, 0, &windowR, edge, flags, &inside);
        else
            DrawEdge(dc, &inside, edge, flags);
    }
    // The fill stays within the outer rectangle, the client area still excluded.
    IntersectClipRect(dc, windowR.left, windowR.top, windowR.right, windowR.bottom);
    if (Themed)
        Themes::DrawThemeBackground(FTheme.get(), dc, 0, 0, &inside, nullptr);
    else
        TCanvas(dc).FillRect(inside, Color());
}

void TElXPThemedControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        // The base proposes the client rectangle first; the insets are then taken off rgrc[0], and
        // the return keeps the base from running twice.
        TCustomControl::WndProc(Message);
        if (FBorder.Shown()) {
            // The border and the bevel's edges lie outside the client area.
            RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
            // A border wider than the window leaves an empty client area
            // inside the window.
            const RECT in = FBorder.Insets();
            // A width of 8 with insets 5 and 5: left becomes min(5, 8) = 5 and right max(3, 5) =
            // 5, an empty area at 5.
            r.left = std::min(r.left + in.left, r.right);
            r.top = std::min(r.top + in.top, r.bottom);
            r.right = std::max(r.right - in.right, r.left);
            r.bottom = std::max(r.bottom - in.bottom, r.top);
        }
        return;
    case WM_NCPAINT:
        if (FBorder.Shown())
            PaintBorder(IsThemed());
        // The base then draws the scroll bars and the rest of the frame over the border.
        break; // the scroll bars and the rest of the frame as usual
    case WM_DESTROY:
        // However the window goes, its theme goes with it.
        CloseControlTheme();
        break;
    case CM_CHANGESCALE:
        // The theme is opened anew, for the new scale.
        FPixelsPerInch = MulDiv(FPixelsPerInch, static_cast<int>(Message.WParam),
                                static_cast<int>(Message.LParam));
        FLine = Scaled(1);
        if (IsThemed()) {
            CloseControlTheme();
            OpenControlTheme();
        }
        break;
    case WM_THEMECHANGED:
        if (Themes::ThemesAvailable() && FUseXPThemes && HandleAllocated()) {
            CloseControlTheme();
            OpenControlTheme();
            // The frame is recomputed and redrawn with the new theme.
            SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        }
        // Answered here; the base does not see the message.
        Message.Result = 1;
        return;
    }
    TCustomControl::WndProc(Message);
}

bool TElXPThemedControl::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TElXPThemedControl;
    using B = TElBorder;
    static constexpr TIdent<B::TKind> kinds[] = {
        {"bkNone", B::bkNone}, {"bkTile", B::bkTile}, {"bkSoft", B::bkSoft}, {"bkFlat", B::bkFlat}};
    // The layout names the cuts with the bv prefix.
    static constexpr TIdent<B::TCut> cuts[] = {{"bvNone", B::cutNone},
                                               {"bvLowered", B::cutLowered},
                                               {"bvRaised", B::cutRaised},
                                               {"bvSpace", B::cutSpace}};
    static constexpr TIdent<unsigned> edges[] = {{"beLeft", B::beLeft},
                                                 {"beTop", B::beTop},
                                                 {"beRight", B::beRight},
                                                 {"beBottom", B::beBottom}};
    static constexpr TLayoutProperty<T> properties[] = {
        BooleanProperty<T, &T::SetUseXPThemes>("UseXPThemes"),
        EnumProperty<T, &T::SetBevelKind, kinds>("BevelKind"),
        EnumProperty<T, &T::SetBevelInner, cuts>("BevelInner"),
        EnumProperty<T, &T::SetBevelOuter, cuts>("BevelOuter"),
        FlagsProperty<T, &T::SetBevelEdges, edges>("BevelEdges"),
        IntegerProperty<T, &T::SetBevelWidth>("BevelWidth"),
        IntegerProperty<T, &T::SetBorderWidth>("BorderWidth"),
        BooleanProperty<T, &T::SetCtl3D>("Ctl3D"),
    };
    // Names not in the table go to the base control's properties.
    return ApplyProperty(*this, properties, PropName, Value) ||
           TCustomControl::SetProperty(PropName, Value);
}
