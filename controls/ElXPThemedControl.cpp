#include "controls/ElXPThemedControl.h"

#include "framework/Layout.h"

TElXPThemedControl::TElXPThemedControl(TComponent* AOwner) : TCustomControl(AOwner) {}

void TElXPThemedControl::SetUseXPThemes(bool Value) {
    if (Value == FUseXPThemes)
        return;
    FUseXPThemes = Value;
    if (!Themes::ThemesAvailable() || !HandleAllocated())
        return;
    if (Value)
        OpenControlTheme();
    else
        CloseControlTheme();
    RecreateWnd();
}

void TElXPThemedControl::CloseControlTheme() {
    FTheme.reset();
}

void TElXPThemedControl::OpenControlTheme() {
    // Only an existing window: the theme belongs to it.
    if (Themes::ThemesAvailable() && HandleAllocated())
        FTheme.reset(Themes::OpenThemeData(Handle(), ThemeClassName()));
    else
        FTheme.reset();
}

void TElXPThemedControl::CreateWnd() {
    TCustomControl::CreateWnd();
    if (FUseXPThemes && !IsThemed())
        OpenControlTheme();
}

void TElXPThemedControl::DestroyWnd() {
    TCustomControl::DestroyWnd();
    if (FUseXPThemes && IsThemed())
        CloseControlTheme();
}

void TElXPThemedControl::PaintThemedBorder() {
    HWND wnd = Handle();
    TUniqueWindowDC windowDC = WindowDC(wnd);
    if (!windowDC)
        return;
    HDC dc = windowDC.get();

    RECT clientR, windowR;
    GetClientRect(wnd, &clientR);
    GetWindowRect(wnd, &windowR);
    MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&windowR), 2);
    OffsetRect(&clientR, -windowR.left, -windowR.top);
    ExcludeClipRect(dc, clientR.left, clientR.top, clientR.right, clientR.bottom);

    windowR = clientR;
    InflateRect(&windowR, FBorder.BorderWidth, FBorder.BorderWidth);
    if (FBorder.Kind != TElBorder::bkNone) {
        int edgeSize = 0;
        if (FBorder.Inner != TElBorder::cutNone)
            edgeSize += FBorder.BevelWidth;
        if (FBorder.Outer != TElBorder::cutNone)
            edgeSize += FBorder.BevelWidth;
        if (FBorder.Edges & TElBorder::beLeft)
            windowR.left -= edgeSize;
        if (FBorder.Edges & TElBorder::beTop)
            windowR.top -= edgeSize;
        if (FBorder.Edges & TElBorder::beRight)
            windowR.right += edgeSize;
        if (FBorder.Edges & TElBorder::beBottom)
            windowR.bottom += edgeSize;
        LONG style = GetWindowLongA(wnd, GWL_STYLE);
        if (style & WS_VSCROLL)
            windowR.right += GetSystemMetrics(SM_CYVSCROLL);
        if (style & WS_HSCROLL)
            windowR.bottom += GetSystemMetrics(SM_CXHSCROLL);

        auto cut = [](TElBorder::TCut c, UINT lowered, UINT raised) {
            return c == TElBorder::cutLowered ? lowered : c == TElBorder::cutRaised ? raised : 0u;
        };
        UINT edge = cut(FBorder.Inner, BDR_SUNKENINNER, BDR_RAISEDINNER) |
                    cut(FBorder.Outer, BDR_SUNKENOUTER, BDR_RAISEDOUTER);
        UINT flags = FBorder.Edges | BF_ADJUST;
        if (FBorder.Kind == TElBorder::bkSoft)
            flags |= BF_SOFT;
        else if (FBorder.Kind == TElBorder::bkFlat)
            flags |= BF_FLAT;
        if (!FBorder.Ctl3D)
            flags |= BF_MONO;
        Themes::DrawThemeEdge(FTheme.get(), dc, 0, 0, &windowR, edge, flags, &clientR);
    }
    IntersectClipRect(dc, windowR.left, windowR.top, windowR.right, windowR.bottom);
    Themes::DrawThemeBackground(FTheme.get(), dc, 0, 0, &clientR, nullptr);
}

void TElXPThemedControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCPAINT:
        if (IsThemed() && HandleAllocated() &&
            (FBorder.Kind != TElBorder::bkNone || FBorder.BorderWidth > 0))
            PaintThemedBorder();
        break; // the scroll bars and the rest of the frame as usual
    case WM_DESTROY:
        // However the window goes, its theme goes with it.
        CloseControlTheme();
        break;
    case WM_THEMECHANGED:
        if (Themes::ThemesAvailable() && FUseXPThemes && HandleAllocated()) {
            CloseControlTheme();
            OpenControlTheme();
            SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
            RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        }
        Message.Result = 1;
        return;
    }
    TCustomControl::WndProc(Message);
}

bool TElXPThemedControl::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static const TPropertyTable<TElXPThemedControl> properties = {
        BooleanProperty<TElXPThemedControl>("UseXPThemes", &TElXPThemedControl::SetUseXPThemes),
    };
    return properties.Apply(*this, PropName, Value) || TCustomControl::SetProperty(PropName, Value);
}
