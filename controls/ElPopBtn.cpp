/*
 * The popup button: a button with an optional arrow part and a pull-down menu. Every mouse, key,
 * focus, menu, loading and group event becomes a TElButtonEvent fed to one state machine, FStates,
 * whose Apply returns a set of effects that Carry then performs: sounds, image list choice, hover
 * checks, repaint, group broadcast, the menu-cancel post, Escape and clicks. A click ends in
 * DoButtonClick, which sets the modal result, plays a sound, raises OnArrowClick or Click and may
 * show the pull-down menu. ShowPullDownMenu feeds evMenuShown and evMenuTracked around the menu's
 * tracking, and the cancel message posted when the menu closes arrives in WndProc as
 * evMenuCancelled. Invalidate is overridden to also report accessible state changes, and
 * SetProperty maps layout names onto the setters.
 */
#include "controls/ElPopBtn.h"
#include "core/ScopeExit.h"

#include <atomic>
#include <utility>

#include <vssym32.h>

#include "framework/Forms.h"
#include "framework/Layout.h"

namespace {

// Posted by a closing pull-down menu so the button resets once the menu's
// own message loop has finished.
UINT CancelPullDownMessage() {
    // Registered at the first use: every thread gets the same number.
    static constinit std::atomic<UINT> message = 0;
    // Relaxed order is enough: two threads that race the first call both register the same name,
    // and RegisterWindowMessageA gives the same number for the same string, so either store is
    // right.
    UINT m = message.load(std::memory_order_relaxed);
    // 0 stands for not yet registered; RegisterWindowMessageA also returns 0 when it fails, so a
    // failed registration is tried again at the next call.
    if (m == 0)
        message.store(m = RegisterWindowMessageA("El - Cancel pulldown menu"),
                      std::memory_order_relaxed);
    return m;
}

// The menu messages a button receives as the owner of its pull-down menu;
// the menus' dispatch window turns them into item clicks.
bool IsMenuMessage(UINT Msg) {
    // WM_EXITMENULOOP is not among them: WndProc tests it on its own, since it also feeds the
    // state machine before being forwarded.
    switch (Msg) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HELP:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
        return true;
    }
    return false;
}

} // namespace

// The action link of the popup button: the button knows while the action
// sets it down, and follows the action's image index.
class TElPopupButtonActionLink : public TElButtonActionLink {
public:
    // FClient keeps the popup button's own type, not the base client's, so the link can reach
    // FActionChecking and SetCheckedState.
    explicit TElPopupButtonActionLink(TCustomElPopupButton* AClient)
        : TElButtonActionLink(AClient), FClient(AClient) {}

protected:
    // While FActionChecking is set, CommandReflected does not turn a BN_CLICKED into Click, so a
    // check set by the action is not taken as a click of the button.
    void SetChecked(bool Value) override {
        if (!IsCheckedLinked())
            return;
        FClient->FActionChecking = true;
        // Runs on every way out, so the flag is cleared even when SetCheckedState throws.
        TScopeExit done([this] { FClient->FActionChecking = false; });
        FClient->SetCheckedState(Value);
    }
    void SetImageIndex(int Value) override {
        if (IsImageIndexLinked())
            FClient->SetImageIndex(Value);
    }

private:
    TCustomElPopupButton* const FClient;
};

TCustomElPopupButton::TCustomElPopupButton(TComponent* AOwner)
    : TElButtonControl(AOwner), FGlyph(std::make_unique<TElButtonGlyph>()) {
    // Every click comes from the button's own logic, not from the framework.
    SetControlStyle(csCaptureMouse | csOpaque | csDoubleClicks);
    // Keeps the present position and gives the default size, 75 by 25.
    SetBounds(Left(), Top(), 75, 25);
    SetTabStop(true);
    Font().SetColor(clBtnText);
    SetParentFont(true);
    // Registers the cancel message while the button is made, ahead of the first WndProc call that
    // compares against it.
    CancelPullDownMessage();
    // The glyph, the four image list links, the image form link and the two backgrounds all report
    // here; a background passes itself as Sender, so ImageListChanged can tell which one changed.
    FGlyph->OnChange = [this] { GlyphChanged(); };
    for (TChangeLink* link :
         {&FImagesLink, &FHotImagesLink, &FDownImagesLink, &FDisabledImagesLink})
        link->OnChange = [this](TObject* Sender) { ImageListChanged(Sender); };
    FImageFormLink.OnChange = [this](TObject*) { Invalidate(); };
    for (TBitmap* background : {&FBackground, &FDownBackground})
        background->OnChange = [this, background] { ImageListChanged(background); };
}

TCustomElPopupButton::~TCustomElPopupButton() = default;

// A new window takes FFocusSeen from Default until the first FocusChanged sets it from the real
// focus.
void TCustomElPopupButton::CreateWnd() {
    TElButtonControl::CreateWnd();
    FFocusSeen = FDefault;
}

// ------------------------------------------------------------------ setters

void TCustomElPopupButton::SetDown(bool Value) {
    // While loading, Down goes in as evLoadDown, so the state machine can tell a stored value from
    // a change at run time; Loaded later feeds evLoaded.
    Feed({.Kind = IsLoading() ? evLoadDown : evSetDown, .Value = Value});
}

void TCustomElPopupButton::SetGroupIndex(int Value) {
    // Both group settings travel together, the one not being set taken from its present value;
    // SetAllowAllUp does the same the other way round.
    Feed({.Kind = evSetGroup, .AllowAllUp = AllowAllUp(), .Group = Value});
}

void TCustomElPopupButton::SetAllowAllUp(bool Value) {
    Feed({.Kind = evSetGroup, .AllowAllUp = Value, .Group = GroupIndex()});
}

// Only another popup button's press counts; any other control that reports a press to the group is
// ignored here.
void TCustomElPopupButton::GroupButtonPressed(int Group, TControl* Sender) {
    auto* other = dynamic_cast<TCustomElPopupButton*>(Sender);
    if (other && other != this)
        Feed({.Kind = evGroupDown,
              .Value = other->Down(),
              .AllowAllUp = other->AllowAllUp(),
              .Group = Group});
}

// At run time a menu turns auto popup on and clearing it turns it off; while loading,
// DisableAutoPopup keeps the value the layout gives.
void TCustomElPopupButton::SetPullDownMenu(TPopupMenu* Value) {
    ReferTo(FPullDownMenu, Value);
    if (!IsLoading())
        FDisableAutoPopup = !Value;
}

// The link leaves the old form before the new one is referred to, so it is never on two forms'
// lists.
void TCustomElPopupButton::SetImageForm(TElImageForm* Value) {
    if (Value == FImageForm)
        return;
    if (FImageForm)
        FImageForm->UnregisterChanges(&FImageFormLink);
    ReferTo(FImageForm, Value);
    if (Value)
        Value->RegisterChanges(&FImageFormLink);
    if (HandleAllocated())
        Invalidate();
}

void TCustomElPopupButton::Sound(const TElSoundName& Name) const {
    if (FSoundMap)
        FSoundMap->Play(Name);
}

// The themed width is measured once in OpenControlTheme; without a theme it is 13 pixels scaled to
// the DPI.
int TCustomElPopupButton::ArrowWidth() const {
    return FArrowTheme ? FArrowThemeWidth : Scaled(13);
}

void TCustomElPopupButton::OpenControlTheme() {
    TElButtonControl::OpenControlTheme();
    // The COMBOBOX class holds the drop-down arrow part the button draws its arrow from.
    if (Themes::ThemesAvailable() && HandleAllocated())
        FArrowTheme.reset(Themes::OpenThemeData(Handle(), L"COMBOBOX", PixelsPerInch()));
    else
        FArrowTheme.reset();
    // Asked once: the part's width changes only with the theme. A theme that
    // gives the part no width: as wide as a scroll bar.
    SIZE size{};
    // 13 stays when there is no theme or the size call fails. A part 17 wide gives 17; a part 0
    // wide gives the theme's scroll bar width.
    FArrowThemeWidth = 13;
    if (FArrowTheme &&
        SUCCEEDED(Themes::GetThemePartSize(FArrowTheme.get(), nullptr, CP_DROPDOWNBUTTON,
                                           CBXS_NORMAL, nullptr, Themes::tsTrue, &size)))
        FArrowThemeWidth =
            size.cx > 0 ? size.cx : Themes::GetThemeSysSize(FArrowTheme.get(), SM_CXVSCROLL);
}

void TCustomElPopupButton::CloseControlTheme() {
    TElButtonControl::CloseControlTheme();
    FArrowTheme.reset();
}

// Flat turns OldStyled off, and SetOldStyled refuses to turn it on while flat, so the two never
// hold together.
void TCustomElPopupButton::SetFlat(bool Value) {
    if (Value == FFlat)
        return;
    FFlat = Value;
    if (Value)
        SetOldStyled(false);
    Invalidate();
}

void TCustomElPopupButton::SetLayout(TButtonLayout Value) {
    SetAndRepaint(FLayout, Value);
}

// -1 is the least margin taken; smaller values are ignored without a word.
void TCustomElPopupButton::SetMargin(int Value) {
    if (Value >= -1)
        SetAndRepaint(FMargin, Value);
}

void TCustomElPopupButton::SetSpacing(int Value) {
    SetAndRepaint(FSpacing, Value);
}

// Capped at 4 (6 becomes 4) and kept in FPendingNumGlyphs; while loading it waits for Loaded,
// which applies it once.
void TCustomElPopupButton::SetNumGlyphs(int Value) {
    FPendingNumGlyphs = Value > 4 ? 4 : Value;
    if (IsLoading())
        return;
    FGlyph->SetNumGlyphs(FPendingNumGlyphs);
    Invalidate();
}

void TCustomElPopupButton::SetGlyph(const TBitmap& Value) {
    FGlyph->SetBitmap(Value);
    FGlyph->DeriveNumGlyphs();
    Invalidate();
}

// The glyph gets a copy, so the caller's handle stays the caller's: the Icon.Resource loader frees
// its own on return.
void TCustomElPopupButton::SetIcon(HICON Value) {
    FGlyph->SetIcon(Value ? CopyIcon(Value) : nullptr);
}

// With an image list in use the change is not repainted.
void TCustomElPopupButton::SetUseIcon(bool Value) {
    if (Value == UseIcon())
        return;
    FGlyph->SetUseIcon(Value);
    if (!UseImageList())
        Invalidate();
}

// Repaints only when an image list is both in use and set on the glyph.
void TCustomElPopupButton::SetImageIndex(int Value) {
    FGlyph->SetImageIndex(Value);
    if (UseImageList() && FGlyph->ImageList())
        Invalidate();
}

// No repaint while loading; Loaded repaints once at the end.
void TCustomElPopupButton::SetUseImageList(bool Value) {
    if (Value == UseImageList())
        return;
    FGlyph->SetUseImageList(Value);
    if (!IsLoading())
        Invalidate();
}

// Shared by all four lists. Field already holds the new list when the four fields are checked, so
// the free notification stays while another field still names the old list: with Images and
// HotImages both L, clearing HotImages keeps L's notification for Images.
void TCustomElPopupButton::SetImageList(TCustomImageList*& Field, TChangeLink& Link,
                                        TCustomImageList* List) {
    if (TCustomImageList* old = std::exchange(Field, List)) {
        old->UnRegisterChanges(&Link);
        // The same list may serve another look too.
        if (old != FImages && old != FHotImages && old != FDownImages && old != FDisabledImages)
            old->RemoveFreeNotification(this);
    }
    if (List) {
        List->RegisterChanges(&Link);
        List->FreeNotification(this);
    }
    // The glyph's list is chosen again for the present hot state.
    UpdateGlyphImages(FStates.HotLook());
}

// The first list set at run time turns UseImageList on and clearing the list turns it off; while
// loading UseImageList keeps the layout's value.
void TCustomElPopupButton::SetImages(TCustomImageList* Value) {
    if (Value == FImages)
        return;
    const bool hadNone = !FImages;
    SetImageList(FImages, FImagesLink, Value);
    if (!Value)
        SetUseImageList(false);
    else if (hadNone && !IsLoading())
        SetUseImageList(true);
    Invalidate();
}

// Repaints only when the hot list can show, while the mouse is over the button; the down and
// disabled setters follow the same rule for pressed and disabled.
void TCustomElPopupButton::SetHotImages(TCustomImageList* Value) {
    if (Value == FHotImages)
        return;
    SetImageList(FHotImages, FHotImagesLink, Value);
    if (FStates.MouseInControl)
        Invalidate();
}

void TCustomElPopupButton::SetDownImages(TCustomImageList* Value) {
    if (Value == FDownImages)
        return;
    SetImageList(FDownImages, FDownImagesLink, Value);
    if (FStates.Pressed())
        Invalidate();
}

void TCustomElPopupButton::SetDisabledImages(TCustomImageList* Value) {
    if (Value == FDisabledImages)
        return;
    SetImageList(FDisabledImages, FDisabledImagesLink, Value);
    if (!Enabled())
        Invalidate();
}

// The border matters only with a background picture.
void TCustomElPopupButton::SetBackgroundDrawBorder(bool Value) {
    if (Value == FBackgroundDrawBorder)
        return;
    FBackgroundDrawBorder = Value;
    if (!FBackground.Empty())
        Invalidate();
}

// Disabled wins over hot: disabled and hot with both lists gives DisabledImages; disabled without
// DisabledImages but hot with HotImages gives HotImages. DownImages is never handed to the glyph
// here.
void TCustomElPopupButton::UpdateGlyphImages(bool Hot) {
    TCustomImageList* list = FImages;
    if (!Enabled() && FDisabledImages)
        list = FDisabledImages;
    else if (Hot && FHotImages)
        list = FHotImages;
    FGlyph->SetImageList(list);
}

void TCustomElPopupButton::GlyphChanged() {
    // Pictures from an icon or image list are not the glyph's own to tell of.
    if (!IsLoading() && !UseIcon() && !UseImageList())
        Invalidate();
}

// The normal background always shows; the down one only while pressed.
void TCustomElPopupButton::ImageListChanged(TObject* Sender) {
    const bool background =
        Sender == &FBackground || (Sender == &FDownBackground && FStates.Pressed());
    // Not for HotImages alone: the hot look waits for the next repaint.
    const bool images =
        UseImageList() && (Sender == FImages || (Sender == FDisabledImages && !Enabled()) ||
                           (Sender == FDownImages && FStates.Pressed()));
    if (background || images)
        Invalidate();
}

// Each removed component is cleared through its setter, so its link, free notification,
// UseImageList or auto popup are undone too; a list serving in two roles is cleared in each.
void TCustomElPopupButton::Notification(TComponent* AComponent, TOperation Operation) {
    TElButtonControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FImages)
        SetImages(nullptr);
    if (AComponent == FHotImages)
        SetHotImages(nullptr);
    if (AComponent == FDownImages)
        SetDownImages(nullptr);
    if (AComponent == FDisabledImages)
        SetDisabledImages(nullptr);
    if (AComponent == FSoundMap)
        SetSoundMap(nullptr);
    if (AComponent == FPullDownMenu)
        SetPullDownMenu(nullptr);
    if (AComponent == FImageForm)
        SetImageForm(nullptr);
}

// Applies the count held back while loading, makes the picture for the present enabled state, ends
// loading in the state machine and repaints once.
void TCustomElPopupButton::Loaded() {
    TElButtonControl::Loaded();
    FGlyph->SetNumGlyphs(FPendingNumGlyphs); // 0: none in the layout
    FGlyph->StateImage(Enabled() ? TElButtonState::bsUp : TElButtonState::bsDisabled);
    Feed(evLoaded);
    Invalidate();
}

// The form is made to run its focus change again with its present active control, so FocusChanged
// sets FFocusSeen and the default style anew.
void TCustomElPopupButton::SetDefault(bool Value) {
    FDefault = Value;
    TellStateChange();
    if (TForm* form = GetParentForm(this); form && HandleAllocated())
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    if (FDrawDefaultFrame)
        Invalidate();
}

void TCustomElPopupButton::SetThinFrame(bool Value) {
    if (Value == FThinFrame)
        return;
    FThinFrame = Value;
    // An old-styled button shows full edges in every state; it loses them here.
    const bool wasOldStyled = FOldStyled;
    if (Value)
        FOldStyled = false;
    // At rest the inner ring has the face's colour: only full edges show a change.
    bool pressed = FStates.State == bsDown || FStates.State == bsExclusive;
    // Not old-styled, with the mouse away and no focus, nothing visible changes and no repaint is
    // asked for.
    if (wasOldStyled || ((FStates.MouseInControl || Focused()) && !pressed))
        Invalidate();
}

void TCustomElPopupButton::SetOldStyled(bool Value) {
    if (Value == FOldStyled || (Value && FFlat))
        return;
    FOldStyled = Value;
    Repaint();
}

void TCustomElPopupButton::SetDrawDefaultFrame(bool Value) {
    if (Value == FDrawDefaultFrame)
        return;
    FDrawDefaultFrame = Value;
    if (FDefault)
        Invalidate();
}

// No window, nothing to change. The low four bits of the style are the button type, 1 for
// BS_DEFPUSHBUTTON and 0 for BS_PUSHBUTTON; BM_SETSTYLE is sent only when they differ, with 1 in
// lParam to redraw.
void TCustomElPopupButton::SetDefaultStyle(bool Value) {
    if (!HandleAllocated())
        return;
    LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    if ((style & 0xF) != (Value ? 1 : 0))
        SendMessageA(Handle(), BM_SETSTYLE, Value ? 1 : 0, 1);
}

// ------------------------------------------------------------------ states

TElButtonZone TCustomElPopupButton::ZoneAt(int X, int Y) const {
    const RECT r = ClientRect();
    // Without an arrow the arrow width passed is 0.
    return ButtonZoneAt(X, Y, r.right, r.bottom, UseArrow() ? ArrowWidth() : 0);
}

// For events that bring no mouse coordinates: the mouse entering and the end of the menu loop.
TElButtonZone TCustomElPopupButton::ZoneAtCursor() {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(Handle(), &p);
    return ZoneAt(p.x, p.y);
}

// Every state change goes this way: the state machine decides, Carry acts.
void TCustomElPopupButton::Feed(const TElButtonEvent& Event) {
    Carry(FStates.Apply(Event));
}

void TCustomElPopupButton::Feed(TElButtonEventKind Kind) {
    Feed(TElButtonEvent{.Kind = Kind});
}

// Order counts: sounds, images and hover come before the repaint, and clicks come last, since
// DoButtonClick may run the pull-down menu's message loop; after an efPressArrowClick,
// evArrowReturned is fed through Feed and Carry again once the click returns.
void TCustomElPopupButton::Carry(TElButtonEffects Effects) {
    if (Effects & efDownSound)
        Sound(FDownSound);
    if (Effects & efUpSound)
        Sound(FUpSound);
    if (Effects & (efImages | efHotImages))
        UpdateGlyphImages(Effects & efHotImages);
    // Only flat buttons check the hover: the control under the cursor decides between
    // CM_MOUSEENTER and CM_MOUSELEAVE.
    if ((Effects & efHoverCheck) && FFlat) {
        POINT p;
        GetCursorPos(&p);
        Perform(FindControlAtPos(p) == this ? CM_MOUSEENTER : CM_MOUSELEAVE);
    }
    if (Effects & efRepaint)
        Invalidate();
    // The siblings hear the group index and this button as LParam; other popup buttons take it in
    // GroupButtonPressed.
    if ((Effects & efNotifyGroup) && Parent())
        Parent()->Broadcast(CM_BUTTONPRESSED, FStates.GroupIndex, reinterpret_cast<LPARAM>(this));
    if (Effects & efPostMenuCancel)
        PostMessageA(Handle(), CancelPullDownMessage(), 0, 0);
    // The parent form handles Escape as a dialog key, as for a Cancel button.
    if (TForm* form = (Effects & efEscape) ? GetParentForm(this) : nullptr)
        form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
    // efClick alone or with an arrow effect clicks the main part; an arrow effect without efClick
    // clicks the arrow part.
    if (Effects & (efClick | efArrowClick | efPressArrowClick))
        DoButtonClick(!(Effects & efClick));
    if (Effects & efPressArrowClick)
        Feed(evArrowReturned);
}

// ------------------------------------------------------------------ mouse

void TCustomElPopupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TElButtonControl::MouseDown(Button, Shift, X, Y);
    Feed({.Kind = evPress,
          .Zone = ZoneAt(X, Y),
          .LeftButton = Button == TMouseButton::mbLeft,
          .Disabled = !Enabled()});
}

void TCustomElPopupButton::MouseMove(TShiftState Shift, int X, int Y) {
    TElButtonControl::MouseMove(Shift, X, Y);
    Feed({.Kind = evMove, .Zone = ZoneAt(X, Y), .Disabled = !Enabled()});
}

void TCustomElPopupButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TElButtonControl::MouseUp(Button, Shift, X, Y);
    // OnClient tells whether the release is inside the client area, apart from which zone it is
    // in.
    const RECT r = ClientRect();
    const POINT p{X, Y};
    Feed({.Kind = evRelease,
          .Zone = ZoneAt(X, Y),
          .LeftButton = Button == TMouseButton::mbLeft,
          .OnClient = PtInRect(&r, p) != 0});
}

// The modal result is set for arrow clicks too.
void TCustomElPopupButton::DoButtonClick(bool ArrowPart) {
    // On a modal form, a result other than 0 ends it.
    if (TForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    if (ArrowPart) {
        Sound(FArrowClickSound);
        if (OnArrowClick)
            OnArrowClick(this);
    } else {
        Sound(FClickSound);
        TElButtonControl::Click();
        Invalidate();
    }
    // The menu shows on an arrow click, or on any click when there is no arrow, and never with
    // DisableAutoPopup.
    if (FPullDownMenu && !FDisableAutoPopup && (ArrowPart || !UseArrow()))
        ShowPullDownMenu();
}

void TCustomElPopupButton::ShowPullDownMenu() {
    TPopupMenu* const menu = FPullDownMenu;
    menu->SetPopupComponent(this);
    menu->SetAutoPopup(true);
    POINT p{0, 0};
    ClientToScreen(Handle(), &p);
    // For a button at screen (100, 200), 75 by 25: ppRight gives (175, 199), ppDown (99, 225);
    // ppTop with 3 items, SM_CYMENU 19 and SM_CXEDGE 2 gives y = 200 - 57 - 2 = 141.
    switch (FPopupPlace) {
    case ppRight:
        p.x += Width();
        p.y -= 1;
        break;
    case ppDown:
        p.x -= 1;
        p.y += Height();
        break;
    case ppTop:
        // A menu bar's height for each item above the button.
        p.x -= 1;
        p.y -= GetSystemMetrics(SM_CYMENU) * menu->Items()->Count() + GetSystemMetrics(SM_CXEDGE);
        break;
    }
    Feed(evMenuShown);
    // A menu that closes resets the button by the message its loop's end
    // posts. One that never showed (its OnPopup freed it, put another in its
    // place or failed) posts none.
    TScopeExit tracked([this] { Feed(evMenuTracked); });
    menu->DoPopup();
    // menu is the copy taken at the start; OnPopup inside DoPopup may have changed FPullDownMenu.
    if (FPullDownMenu == menu)
        menu->Track(p.x, p.y, Handle());
}

// Double clicks pass on only while the button is down.
void TCustomElPopupButton::DblClick() {
    if (Down())
        TElButtonControl::DblClick();
}

void TCustomElPopupButton::CommandReflected(WORD Code) {
    if (Code == BN_CLICKED && !FActionChecking)
        Click();
}

void TCustomElPopupButton::MouseEnter() {
    // Without an arrow the zone is always the main part and the cursor is not asked.
    Feed({.Kind = evEnter, .Zone = UseArrow() ? ZoneAtCursor() : bzMain, .Disabled = !Enabled()});
}

void TCustomElPopupButton::MouseLeave() {
    Feed(evLeave);
}

// --------------------------------------------------------------- keyboard

namespace {

// Any other key is bkOther.
TElButtonKey ButtonKey(WORD Key) {
    switch (Key) {
    case VK_SPACE:
        return bkSpace;
    case VK_RETURN:
        return bkEnter;
    case VK_ESCAPE:
        return bkEscape;
    case VK_DOWN:
        return bkDown;
    }
    return bkOther;
}

TElKeyModifiers KeyModifiers(TShiftState Shift) {
    // Alt alone is kmAlt; Alt with Shift or Ctrl is kmOther.
    return Shift == 0 ? kmNone : Shift == ssAlt ? kmAlt : kmOther;
}

} // namespace

bool TCustomElPopupButton::KeyDown(WORD Key, TShiftState Shift, TKeyData KeyData) {
    // Apply is called directly, not through Feed, because the effects also decide the return
    // value.
    const TElButtonEffects effects =
        FStates.Apply({.Kind = evKeyDown,
                       .Key = ButtonKey(Key),
                       .Modifiers = KeyModifiers(Shift),
                       .Disabled = !Enabled(),
                       .Repeated = KeyData.Repeated(),
                       .Focused = Focused() && CanFocus(),
                       .MenuReady = FPullDownMenu && FPullDownMenu->AutoPopup()});
    Carry(effects);
    // Handled here unless the effects ask for key events; then the base handler decides.
    return !(effects & efKeyEvents) || TElButtonControl::KeyDown(Key, Shift, KeyData);
}

bool TCustomElPopupButton::KeyUp(WORD Key, TShiftState Shift) {
    Feed({.Kind = evKeyUp,
          .Key = ButtonKey(Key),
          .Modifiers = KeyModifiers(Shift),
          .Focused = Focused() && CanFocus()});
    // Every released key counts as handled: these buttons have no key-up event.
    return true;
}

void TCustomElPopupButton::DoExit() {
    Feed(evFocusLost);
}

bool TCustomElPopupButton::DialogKey(WORD Key, TKeyData KeyData) {
    // Enter clicks a default button and Escape a cancel button only with no Alt, Shift or Ctrl
    // held and when it can take the focus.
    bool modifier = KeyData.AltDown() || (KeyShiftState() & (ssShift | ssCtrl));
    if (((Key == VK_RETURN && FDefault) || (Key == VK_ESCAPE && FCancel)) && !modifier &&
        CanFocus()) {
        Click();
        return true;
    }
    return TElButtonControl::DialogKey(Key, KeyData);
}

// ---------------------------------------------------------- accessibility

namespace {
// The state bits the button answers for itself.
constexpr long OwnStates = STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PRESSED |
                           STATE_SYSTEM_CHECKED | STATE_SYSTEM_HOTTRACKED | STATE_SYSTEM_DEFAULT |
                           STATE_SYSTEM_FOCUSABLE;
} // namespace

long TCustomElPopupButton::AccessibleState(long Standard) const {
    // Bits the button does not own pass through from Standard; its own are worked out afresh.
    long state = Standard & ~OwnStates;
    // Drawn disabled, and so told, when its parent is disabled too.
    if (!Enabled() || (Parent() && !Parent()->Enabled()))
        state |= STATE_SYSTEM_UNAVAILABLE;
    if (CanFocus())
        state |= STATE_SYSTEM_FOCUSABLE;
    if (Focused())
        state |= STATE_SYSTEM_FOCUSED;
    // Pressed for a down button and while the main or arrow part is held down.
    if (FStates.Down || FStates.State == bsDown || FStates.State == bsArrowDown)
        state |= STATE_SYSTEM_PRESSED;
    if (FStates.IsSwitch && FStates.Down)
        state |= STATE_SYSTEM_CHECKED;
    if (FStates.Hot())
        state |= STATE_SYSTEM_HOTTRACKED;
    if (FDefault)
        state |= STATE_SYSTEM_DEFAULT;
    return state;
}

std::string TCustomElPopupButton::AccessibleShortcut() const {
    char key = AcceleratorOf(Caption());
    // No accelerator in the caption gives an empty shortcut.
    return key ? std::string("Alt+") + key : std::string();
}

bool TCustomElPopupButton::DoAccessibleAction() {
    // Refused without a window, which the post needs, or while shown unavailable.
    if (!HandleAllocated() || (AccessibleState(0) & STATE_SYSTEM_UNAVAILABLE))
        return false;
    // Clicked once the client's call has returned: what the click starts
    // (a message box, a program) must not hold the screen reader.
    PostMessageA(Handle(), CM_ACCESSIBLEACTION, 0, 0);
    return true;
}

// Every repaint request also checks the accessible state, so state changes are told from this one
// place.
void TCustomElPopupButton::Invalidate() {
    TElButtonControl::Invalidate();
    TellStateChange();
}

void TCustomElPopupButton::TellStateChange() {
    long state = AccessibleState(0);
    // Told only when the state differs from the last one told.
    if (state == FToldState)
        return;
    FToldState = state;
    NotifyAccessible(EVENT_OBJECT_STATECHANGE);
}

// ---------------------------------------------------------- notifications

void TCustomElPopupButton::ApplyEnabled() {
    // The picture of the new state is made ahead of the paint that shows it.
    FGlyph->StateImage(Enabled() ? TElButtonState::bsUp : TElButtonState::bsDisabled);
    // The state machine hears the new enabled state after the picture is ready.
    Feed({.Kind = evEnabledChanged, .Disabled = !Enabled()});
}

void TCustomElPopupButton::EnabledChanged() {
    TElButtonControl::EnabledChanged();
    ApplyEnabled();
}

void TCustomElPopupButton::CaptionChanged() {
    // Only a CR LF pair makes it multi-line; a lone "\n" does not.
    FMultiLine = Caption().find("\r\n") != std::string::npos;
    Invalidate();
    NotifyAccessible(EVENT_OBJECT_NAMECHANGE);
}

void TCustomElPopupButton::TextChanged() {
    TElButtonControl::TextChanged();
    CaptionChanged();
}

void TCustomElPopupButton::FocusChanged(TWinControl* NewFocused) {
    bool old = FFocusSeen;
    FFocusSeen = NewFocused == this;
    // Sets the default push style only while the button has the focus; without a window nothing
    // happens.
    SetDefaultStyle(FFocusSeen);
    if (old != FFocusSeen)
        Invalidate();
    // Whether it can take the focus changes too as its window shows.
    TellStateChange();
    TElButtonControl::FocusChanged(NewFocused);
}

void TCustomElPopupButton::WndProc(TMessage& Message) {
    // Consumed here, never passed on.
    if (Message.Msg == CancelPullDownMessage()) {
        Feed(evMenuCancelled);
        return;
    }
    if (IsMenuMessage(Message.Msg) || Message.Msg == WM_EXITMENULOOP) {
        // Forwarded menu messages go on through the switch and the base handler; an exception from
        // them is handled here, not let out of the window procedure.
        try {
            if (Message.Msg == WM_EXITMENULOOP)
                Feed({.Kind = evMenuLoopEnded,
                      .Zone = ZoneAtCursor(),
                      .LeftButton = GetAsyncKeyState(VK_LBUTTON) < 0});
            ForwardMenuMessage(Message);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    switch (Message.Msg) {
    case WM_QUERYENDSESSION:
        // 1 lets the session end.
        Message.Result = 1;
        return;
    case ImageFormChangeMessage:
        // As the header asks of a control on an image form: handled, repainted, then passed to its
        // own children.
        TElButtonControl::WndProc(Message);
        Invalidate();
        Broadcast(Message.Msg, Message.WParam, Message.LParam);
        return;
    case WM_GETDLGCODE:
        // Enter, Escape and the space bar come to the focused button itself.
        Message.Result = DLGC_BUTTON | DLGC_WANTALLKEYS;
        return;
    case CM_CHANGESCALE:
        // The glyph's margin and spacing are pixels of the layout too; -1
        // (centred) stays.
        for (int* v : {&FMargin, &FSpacing})
            if (*v > 0)
                *v = MulDiv(*v, static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
        break;
    case CM_ACCESSIBLEACTION: {
        // A press and a release of the left button on the main part, as the
        // mouse gives them, then the hover as the pointer really is.
        LPARAM at = MAKELPARAM((Width() - (UseArrow() ? ArrowWidth() : 0)) / 2, Height() / 2);
        Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Perform(WM_LBUTTONUP, 0, at);
        Feed({.Kind = evHoverCheck, .Disabled = !Enabled()});
        return;
    }
    }
    TElButtonControl::WndProc(Message);
}

void TCustomElPopupButton::ForwardMenuMessage(const TMessage& Message) {
    // Sent, not posted, so the item's click runs before the button's own handling goes on; the
    // dispatch window's result is not kept.
    SendMessageA(PopupDispatchWindow(), Message.Msg, Message.WParam, Message.LParam);
}

void TCustomElPopupButton::ActionChange(TObject* Sender, bool CheckDefaults) {
    TElButtonControl::ActionChange(Sender, CheckDefaults);
    // A TCustomAction also gives the image index and the down state.
    if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
        SetImageIndex(action->ImageIndex());
        SetDown(action->Checked());
    }
}

std::unique_ptr<TControlActionLink> TCustomElPopupButton::CreateActionLink() {
    // The popup link lets the action set the down state and the image index.
    return std::make_unique<TElPopupButtonActionLink>(this);
}

bool TCustomElPopupButton::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TCustomElPopupButton;
    static constexpr TIdent<TButtonLayout> layouts[] = {{"blGlyphLeft", blGlyphLeft},
                                                        {"blGlyphRight", blGlyphRight},
                                                        {"blGlyphTop", blGlyphTop},
                                                        {"blGlyphBottom", blGlyphBottom}};
    static constexpr TIdent<TPopupPlace> places[] = {
        {"ppDown", ppDown}, {"ppRight", ppRight}, {"ppTop", ppTop}};
    // Looked up by name; each entry calls its setter, so loading goes through the same rules as
    // run-time changes.
    static constexpr TLayoutProperty<T> properties[] = {
        BooleanProperty<T, &T::SetDown>("Down"),
        IntegerProperty<T, &T::SetGroupIndex>("GroupIndex"),
        BooleanProperty<T, &T::SetAllowAllUp>("AllowAllUp"),
        BooleanProperty<T, &T::SetIsSwitch>("IsSwitch"),
        BooleanProperty<T, &T::SetFlat>("Flat"),
        EnumProperty<T, &T::SetLayout, layouts>("Layout"),
        IntegerProperty<T, &T::SetMargin>("Margin"),
        IntegerProperty<T, &T::SetSpacing>("Spacing"),
        IntegerProperty<T, &T::SetNumGlyphs>("NumGlyphs"),
        BooleanProperty<T, &T::SetUseImageList>("UseImageList"),
        // Pictures are resources of the module, as the window's background is.
        TextProperty<T,
                     [](T& B, const std::string& Name) {
                         // Loaded into a local bitmap and set as the glyph through SetGlyph, which
                         // repaints.
                         TBitmap picture;
                         picture.LoadFromResource(Name);
                         B.SetGlyph(picture);
                     }>("Glyph.Resource"),
        TextProperty<T,
                     [](T& B, const std::string& Name) {
                         // LoadImageA with size 0 and no flags loads the icon's own size; a
                         // missing resource raises with the system's last error.
                         TUniqueIcon icon(static_cast<HICON>(
                             LoadImageA(ResourceInstance(), Name.c_str(), IMAGE_ICON, 0, 0, 0)));
                         if (!icon)
                             RaiseLastError({"Icon resource ", Name, " not found"});
                         B.SetIcon(icon.get());
                     }>("Icon.Resource"),
        BooleanProperty<T, &T::SetUseIcon>("UseIcon"),
        ComponentProperty<T, TCustomImageList, &T::SetImages>("Images"),
        ComponentProperty<T, TCustomImageList, &T::SetHotImages>("HotImages"),
        ComponentProperty<T, TCustomImageList, &T::SetDownImages>("DownImages"),
        ComponentProperty<T, TCustomImageList, &T::SetDisabledImages>("DisabledImages"),
        IntegerProperty<T, &T::SetImageIndex>("ImageIndex"),
        TextProperty<T,
                     [](T& B, const std::string& Name) { B.FBackground.LoadFromResource(Name); }>(
            "Background.Resource"),
        TextProperty<T, [](T& B,
                           const std::string& Name) { B.FDownBackground.LoadFromResource(Name); }>(
            "DownBackground.Resource"),
        BooleanProperty<T, &T::SetBackgroundDrawBorder>("BackgroundDrawBorder"),
        BooleanProperty<T, &T::SetShowGlyph>("ShowGlyph"),
        BooleanProperty<T, &T::SetShowText>("ShowText"),
        BooleanProperty<T, &T::SetShowFocus>("ShowFocus"),
        BooleanProperty<T, &T::SetShowBorder>("ShowBorder"),
        BooleanProperty<T, &T::SetAdjustSpaceForGlyph>("AdjustSpaceForGlyph"),
        BooleanProperty<T, &T::SetUseArrow>("UseArrow"),
        BooleanProperty<T, &T::SetDefault>("Default"),
        BooleanProperty<T, &T::SetCancel>("Cancel"),
        IntegerProperty<T, &T::SetModalResult>("ModalResult"),
        BooleanProperty<T, &T::SetThinFrame>("ThinFrame"),
        BooleanProperty<T, &T::SetOldStyled>("OldStyled"),
        BooleanProperty<T, &T::SetDrawDefaultFrame>("DrawDefaultFrame"),
        BooleanProperty<T, &T::SetShadowFollowsColor>("ShadowFollowsColor"),
        ComponentProperty<T, TPopupMenu, &T::SetPullDownMenu>("PullDownMenu"),
        EnumProperty<T, &T::SetPopupPlace, places>("PopupPlace"),
        BooleanProperty<T, &T::SetDisableAutoPopup>("DisableAutoPopup"),
        EventProperty<T, &T::OnArrowClick>("OnArrowClick"),
        ComponentProperty<T, TElSoundMap, &T::SetSoundMap>("SoundMap"),
        TextProperty<T, &T::SetDownSound>("DownSound"),
        TextProperty<T, &T::SetUpSound>("UpSound"),
        TextProperty<T, &T::SetClickSound>("ClickSound"),
        TextProperty<T, &T::SetArrowClickSound>("ArrowClickSound"),
        ComponentProperty<T, TElImageForm, &T::SetImageForm>("ImageForm"),
        BooleanProperty<T, &T::SetShadowsUseCustom>("ShadowsUseCustom"),
        ColorProperty<T, &T::SetShadowBtnHighlight>("ShadowBtnHighlight"),
        ColorProperty<T, &T::SetShadowBtnShadow>("ShadowBtnShadow"),
        ColorProperty<T, &T::SetShadowBtnDkShadow>("ShadowBtnDkShadow"),
    };
    // A name the table does not take goes to the base class.
    return ApplyProperty(*this, properties, PropName, Value) ||
           TElButtonControl::SetProperty(PropName, Value);
}

void TElPopupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Takes the focus, when it can and is a tab stop, before the state machine sees the press.
    if (CanFocus() && TabStop())
        SetFocus();
    TCustomElPopupButton::MouseDown(Button, Shift, X, Y);
}
