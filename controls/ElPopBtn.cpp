#include "controls/ElPopBtn.h"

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
    UINT m = message.load(std::memory_order_relaxed);
    if (m == 0)
        message.store(m = RegisterWindowMessageA("El - Cancel pulldown menu"),
                      std::memory_order_relaxed);
    return m;
}

// The menu messages a button receives as the owner of its pull-down menu;
// the menus' dispatch window turns them into item clicks.
bool IsMenuMessage(UINT Msg) {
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
    explicit TElPopupButtonActionLink(TCustomElPopupButton* AClient)
        : TElButtonActionLink(AClient), FClient(AClient) {}

protected:
    void SetChecked(bool Value) override {
        if (!IsCheckedLinked())
            return;
        FClient->FActionChecking = true;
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
    SetBounds(Left(), Top(), 75, 25);
    SetTabStop(true);
    Font().SetColor(clBtnText);
    SetParentFont(true);
    CancelPullDownMessage();
    FGlyph->OnChange = [this] { GlyphChanged(); };
    for (TChangeLink* link :
         {&FImagesLink, &FHotImagesLink, &FDownImagesLink, &FDisabledImagesLink})
        link->OnChange = [this](TObject* Sender) { ImageListChanged(Sender); };
    FImageFormLink.OnChange = [this](TObject*) { Invalidate(); };
    FBackground.OnChange = [this] { ImageListChanged(&FBackground); };
    FDownBackground.OnChange = [this] { ImageListChanged(&FDownBackground); };
}

TCustomElPopupButton::~TCustomElPopupButton() = default;

void TCustomElPopupButton::CreateWnd() {
    TElButtonControl::CreateWnd();
    FFocusSeen = FDefault;
}

// ------------------------------------------------------------------ setters

void TCustomElPopupButton::SetDown(bool Value) {
    if (IsLoading()) {
        FDown = Value;
        return;
    }
    if (FGroupIndex == 0 && !FIsSwitch)
        Value = false; // a plain button cannot be held down
    // A group's down button is released by another member, unless all may be up.
    if (FDown && !FAllowAllUp && !FIsSwitch)
        return;
    FDown = Value;
    if (Value) {
        Sound(FDownSound);
        FState = FIsSwitch ? TElButtonState::bsDown : TElButtonState::bsExclusive;
    } else {
        Sound(FUpSound);
        FState = TElButtonState::bsUp;
    }
    Invalidate();
    if (Value)
        NotifyGroup();
}

void TCustomElPopupButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    NotifyGroup();
}

void TCustomElPopupButton::SetAllowAllUp(bool Value) {
    if (Value == FAllowAllUp)
        return;
    FAllowAllUp = Value;
    NotifyGroup();
}

void TCustomElPopupButton::NotifyGroup() {
    if (FGroupIndex != 0 && Parent())
        Parent()->Broadcast(CM_BUTTONPRESSED, FGroupIndex, reinterpret_cast<LPARAM>(this));
}

void TCustomElPopupButton::GroupButtonPressed(int Group, TControl* Sender) {
    auto* other = dynamic_cast<TCustomElPopupButton*>(Sender);
    if (Group != FGroupIndex || !other || other == this)
        return;
    if (other->FDown && FDown) {
        FDown = false;
        Sound(FUpSound);
        FState = TElButtonState::bsUp;
        Invalidate();
    }
    FAllowAllUp = other->FAllowAllUp;
}

void TCustomElPopupButton::SetPullDownMenu(TPopupMenu* Value) {
    ReferTo(FPullDownMenu, Value);
    if (!IsLoading())
        FDisableAutoPopup = !Value;
}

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

int TCustomElPopupButton::ArrowWidth() const {
    return FArrowTheme ? FArrowThemeWidth : 13;
}

void TCustomElPopupButton::OpenControlTheme() {
    TElButtonControl::OpenControlTheme();
    if (Themes::ThemesAvailable() && HandleAllocated())
        FArrowTheme.reset(Themes::OpenThemeData(Handle(), L"COMBOBOX"));
    else
        FArrowTheme.reset();
    // Asked once: the part's width changes only with the theme.
    SIZE size{};
    FArrowThemeWidth =
        FArrowTheme &&
                SUCCEEDED(Themes::GetThemePartSize(FArrowTheme.get(), nullptr, CP_DROPDOWNBUTTON,
                                                   CBXS_NORMAL, nullptr, Themes::tsTrue, &size))
            ? size.cx
            : 13;
}

void TCustomElPopupButton::CloseControlTheme() {
    TElButtonControl::CloseControlTheme();
    FArrowTheme.reset();
}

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

void TCustomElPopupButton::SetMargin(int Value) {
    if (Value >= -1)
        SetAndRepaint(FMargin, Value);
}

void TCustomElPopupButton::SetSpacing(int Value) {
    SetAndRepaint(FSpacing, Value);
}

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

void TCustomElPopupButton::SetIcon(HICON Value) {
    FGlyph->SetIcon(Value ? CopyIcon(Value) : nullptr);
}

void TCustomElPopupButton::SetUseIcon(bool Value) {
    if (Value == UseIcon())
        return;
    FGlyph->SetUseIcon(Value);
    if (!UseImageList())
        Invalidate();
}

void TCustomElPopupButton::SetImageIndex(int Value) {
    FGlyph->SetImageIndex(Value);
    if (UseImageList() && FGlyph->ImageList())
        Invalidate();
}

void TCustomElPopupButton::SetUseImageList(bool Value) {
    if (Value == UseImageList())
        return;
    FGlyph->SetUseImageList(Value);
    if (!IsLoading())
        Invalidate();
}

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
    UpdateGlyphImages();
}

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

void TCustomElPopupButton::SetHotImages(TCustomImageList* Value) {
    if (Value == FHotImages)
        return;
    SetImageList(FHotImages, FHotImagesLink, Value);
    if (FMouseInControl)
        Invalidate();
}

void TCustomElPopupButton::SetDownImages(TCustomImageList* Value) {
    if (Value == FDownImages)
        return;
    SetImageList(FDownImages, FDownImagesLink, Value);
    if (PressedLook())
        Invalidate();
}

void TCustomElPopupButton::SetDisabledImages(TCustomImageList* Value) {
    if (Value == FDisabledImages)
        return;
    SetImageList(FDisabledImages, FDisabledImagesLink, Value);
    if (!Enabled())
        Invalidate();
}

void TCustomElPopupButton::SetBackgroundDrawBorder(bool Value) {
    if (Value == FBackgroundDrawBorder)
        return;
    FBackgroundDrawBorder = Value;
    if (!FBackground.Empty())
        Invalidate();
}

void TCustomElPopupButton::UpdateGlyphImages() {
    TCustomImageList* list = FImages;
    if (!Enabled() && FDisabledImages)
        list = FDisabledImages;
    else if ((FMouseInControl || FDragging) && FHotImages)
        list = FHotImages;
    FGlyph->SetImageList(list);
}

TElButtonState TCustomElPopupButton::RestState() const {
    if (!FDown)
        return TElButtonState::bsUp;
    return FIsSwitch ? TElButtonState::bsDown : TElButtonState::bsExclusive;
}

bool TCustomElPopupButton::PressedLook() const {
    return (FDown && FIsSwitch) || FState == TElButtonState::bsDown ||
           FState == TElButtonState::bsExclusive;
}

void TCustomElPopupButton::GlyphChanged() {
    // Pictures from an icon or image list are not the glyph's own to tell of.
    if (!IsLoading() && !UseIcon() && !UseImageList())
        Invalidate();
}

void TCustomElPopupButton::ImageListChanged(TObject* Sender) {
    const bool background = Sender == &FBackground || (Sender == &FDownBackground && PressedLook());
    // Not for HotImages alone: the hot look waits for the next repaint.
    const bool images =
        UseImageList() && (Sender == FImages || (Sender == FDisabledImages && !Enabled()) ||
                           (Sender == FDownImages && PressedLook()));
    if (background || images)
        Invalidate();
}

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

void TCustomElPopupButton::Loaded() {
    TElButtonControl::Loaded();
    FGlyph->SetNumGlyphs(FPendingNumGlyphs); // 0: none in the layout
    FGlyph->StateImage(Enabled() ? TElButtonState::bsUp : TElButtonState::bsDisabled);
    if (FDown) {
        // Now with its state, as if set at run time.
        FDown = false;
        SetDown(true);
    }
    Invalidate();
}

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
    bool pressed = FState == TElButtonState::bsDown || FState == TElButtonState::bsExclusive;
    if (wasOldStyled || ((FMouseInControl || Focused()) && !pressed))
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

void TCustomElPopupButton::SetDefaultStyle(bool Value) {
    if (!HandleAllocated())
        return;
    LONG style = GetWindowLongA(Handle(), GWL_STYLE);
    if ((style & 0xF) != (Value ? 1 : 0))
        SendMessageA(Handle(), BM_SETSTYLE, Value ? 1 : 0, 1);
}

// ------------------------------------------------------------------ mouse

bool TCustomElPopupButton::Inside(int X, int Y) const {
    // The bottom edge counts as inside, the right edge does not.
    RECT r = ClientRect();
    return X >= 0 && X < r.right && Y >= 0 && Y <= r.bottom;
}

bool TCustomElPopupButton::PressZone(int X) const {
    int a = FFlat ? 11 : 15;
    return FUseArrow && Width() - a <= X && X <= Width();
}

bool TCustomElPopupButton::HoverZone(int X) const {
    return X > ClientRect().right - ArrowWidth();
}

void TCustomElPopupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FArrowPressed = false;
    TElButtonControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) {
        FMenuClosedOnArrow = false;
        return;
    }
    if (!Enabled())
        return;
    if (!FDown && !PressZone(X)) {
        FState = TElButtonState::bsDown;
        Sound(FDownSound);
        Invalidate();
        FDragging = true;
        FMouseInControl = true;
    } else if (PressZone(X)) {
        Sound(FDownSound);
        if (FMenuClosedOnArrow) {
            // The press that closed the menu does not open it again.
            FMenuClosedOnArrow = false;
            return;
        }
        FState = TElButtonState::bsArrowDown;
        Invalidate();
        FArrowPressed = true;
        DoButtonClick(true);
        if (!FMenuShown)
            FDragging = true;
    } else {
        FDragging = true;
        FMouseInControl = true;
    }
}

void TCustomElPopupButton::MouseMove(TShiftState Shift, int X, int Y) {
    TElButtonControl::MouseMove(Shift, X, Y);
    if (FDragging) {
        TElButtonState next = FDown ? TElButtonState::bsExclusive : TElButtonState::bsUp;
        if (Inside(X, Y)) {
            if (!FDown)
                next = FUseArrow && Width() - ArrowWidth() <= X && X <= Width()
                           ? TElButtonState::bsArrowDown
                           : TElButtonState::bsDown;
        } else if (FUseArrow) {
            FMouseInArrow = false;
            Invalidate();
        }
        if (next != FState) {
            FState = next;
            if (next == TElButtonState::bsDown)
                Sound(FDownSound);
            else if (next == TElButtonState::bsUp)
                Sound(FUpSound);
            SyncHover();
            Invalidate();
        }
    } else if (FUseArrow) {
        bool wasIn = FMouseInControl;
        FMouseInArrow = HoverZone(X);
        FMouseInControl = !HoverZone(X);
        if (wasIn != FMouseInControl)
            Invalidate();
    }
}

void TCustomElPopupButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TElButtonControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging || Button != TMouseButton::mbLeft)
        return;
    FDragging = false;
    const bool onArrow = PressZone(X);
    // The arrow's click came with its press; its release only lets go.
    bool click = Inside(X, Y) && !(onArrow && (FMenuShown || FArrowPressed));
    if (FGroupIndex != 0) {
        if (click) {
            SetDown(!FDown);
            if (FDown)
                Invalidate();
        } else {
            FState = FDown ? TElButtonState::bsExclusive : TElButtonState::bsUp;
            Invalidate();
        }
    } else {
        if (FIsSwitch && !onArrow && !FArrowPressed) {
            // Toggled directly: a switch is in no group to tell.
            FDown = !FDown;
            FState = FDown ? TElButtonState::bsDown : TElButtonState::bsUp;
            Sound(FDown ? FDownSound : FUpSound);
        } else {
            FState = RestState();
            if (FState == TElButtonState::bsUp)
                Sound(FUpSound);
        }
        RECT r = ClientRect();
        POINT p{X, Y};
        FMouseInControl = PtInRect(&r, p) != 0;
        if (!FMouseInControl)
            MouseLeave();
        Invalidate();
    }
    if (click)
        DoButtonClick(onArrow);
}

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
    if (FPullDownMenu && !FDisableAutoPopup && (ArrowPart || !FUseArrow))
        ShowPullDownMenu();
}

void TCustomElPopupButton::ShowPullDownMenu() {
    TPopupMenu* const menu = FPullDownMenu;
    menu->SetPopupComponent(this);
    menu->SetAutoPopup(true);
    POINT p{0, 0};
    ClientToScreen(Handle(), &p);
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
    FMenuShown = true;
    FMenuLoopEnded = false;
    // A menu that closes resets the button by the message its loop's end
    // posts. One that never showed (its OnPopup freed it, put another in its
    // place or failed) posts none: the button lets go of it here.
    TScopeExit notShown([this] {
        if (!FMenuLoopEnded)
            MenuCancelled();
    });
    menu->DoPopup();
    if (FPullDownMenu == menu)
        menu->Track(p.x, p.y, Handle());
}

void TCustomElPopupButton::MenuCancelled() {
    FMenuShown = false;
    FDragging = false;
    FState = TElButtonState::bsUp;
    FMouseInControl = false;
    FMouseInArrow = false;
    UpdateGlyphImages();
    Invalidate();
}

void TCustomElPopupButton::DblClick() {
    if (FDown)
        TElButtonControl::DblClick();
}

void TCustomElPopupButton::CommandReflected(WORD Code) {
    if (Code == BN_CLICKED && !FActionChecking)
        Click();
}

void TCustomElPopupButton::MouseEnter() {
    if (Enabled()) {
        if (FUseArrow) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(Handle(), &p);
            FMouseInArrow = HoverZone(p.x);
            if (!FMouseInArrow)
                FMouseInControl = true;
        } else
            FMouseInControl = true;
    }
    UpdateGlyphImages();
    Invalidate();
}

void TCustomElPopupButton::MouseLeave() {
    FMouseInControl = false;
    FMouseInArrow = false;
    UpdateGlyphImages();
    Invalidate();
}

void TCustomElPopupButton::SyncHover() {
    if (!Enabled())
        FMouseInControl = false;
    if (FFlat && Enabled()) {
        POINT p;
        GetCursorPos(&p);
        Perform(FindControlAtPos(p) == this ? CM_MOUSEENTER : CM_MOUSELEAVE);
    }
}

// --------------------------------------------------------------- keyboard

bool TCustomElPopupButton::KeyDown(WORD Key, TShiftState Shift, TKeyData KeyData) {
    bool plain = Shift == 0 && Focused() && CanFocus();
    // The keyboard repeats a key held down; it acts on its first key-down only.
    const bool first = !KeyData.Repeated();
    if (Key == VK_SPACE && plain) {
        if (first)
            FSpacePressed = true;
        if (first && FState != TElButtonState::bsDown) {
            FState = TElButtonState::bsDown;
            Sound(FDownSound);
            Invalidate();
        }
        return true;
    }
    if (Key == VK_RETURN && plain) {
        if (first)
            ReleaseByKey();
        return true;
    }
    if (Key == VK_ESCAPE && Shift == 0) {
        if (TForm* form = GetParentForm(this); form && first)
            form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
        return true;
    }
    if (Key == VK_DOWN && Shift == ssAlt && Enabled() && FUseArrow && FPullDownMenu &&
        FPullDownMenu->AutoPopup()) {
        DoButtonClick(true);
        return true;
    }
    return TElButtonControl::KeyDown(Key, Shift, KeyData); // the key events
}

void TCustomElPopupButton::ReleaseByKey() {
    if (FIsSwitch)
        FDown = !FDown;
    FState = RestState();
    if (FState == TElButtonState::bsUp)
        Sound(FUpSound);
    Invalidate();
    Click();
}

bool TCustomElPopupButton::KeyUp(WORD Key, TShiftState Shift) {
    // Only the space bar's own press clicks: not its release after Alt+Space
    // (Alt let go first), nor one that went down elsewhere. A modifier taken
    // meanwhile lets the button go without a click.
    if (Key == VK_SPACE && std::exchange(FSpacePressed, false)) {
        if (Shift == 0 && Focused() && CanFocus())
            ReleaseByKey();
        else {
            FState = RestState();
            Invalidate();
        }
    }
    // Every released key counts as handled: these buttons have no key-up event.
    return true;
}

void TCustomElPopupButton::DoExit() {
    // The focus went while the space bar held the button down: no click.
    if (std::exchange(FSpacePressed, false))
        FState = RestState();
    Invalidate();
}

bool TCustomElPopupButton::DialogKey(WORD Key, TKeyData KeyData) {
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
    long state = Standard & ~OwnStates;
    // Drawn disabled, and so told, when its parent is disabled too.
    if (!Enabled() || (Parent() && !Parent()->Enabled()))
        state |= STATE_SYSTEM_UNAVAILABLE;
    if (CanFocus())
        state |= STATE_SYSTEM_FOCUSABLE;
    if (Focused())
        state |= STATE_SYSTEM_FOCUSED;
    if (FDown || FState == TElButtonState::bsDown || FState == TElButtonState::bsArrowDown)
        state |= STATE_SYSTEM_PRESSED;
    if (FIsSwitch && FDown)
        state |= STATE_SYSTEM_CHECKED;
    if (FMouseInControl || FMouseInArrow)
        state |= STATE_SYSTEM_HOTTRACKED;
    if (FDefault)
        state |= STATE_SYSTEM_DEFAULT;
    return state;
}

std::string TCustomElPopupButton::AccessibleShortcut() const {
    char key = AcceleratorOf(Caption());
    return key ? std::string("Alt+") + key : std::string();
}

bool TCustomElPopupButton::DoAccessibleAction() {
    if (!HandleAllocated() || (AccessibleState(0) & STATE_SYSTEM_UNAVAILABLE))
        return false;
    // Clicked once the client's call has returned: what the click starts
    // (a message box, a program) must not hold the screen reader.
    PostMessageA(Handle(), CM_ACCESSIBLEACTION, 0, 0);
    return true;
}

void TCustomElPopupButton::Invalidate() {
    TElButtonControl::Invalidate();
    TellStateChange();
}

void TCustomElPopupButton::TellStateChange() {
    long state = AccessibleState(0);
    if (state == FToldState)
        return;
    FToldState = state;
    NotifyAccessible(EVENT_OBJECT_STATECHANGE);
}

// ---------------------------------------------------------- notifications

void TCustomElPopupButton::ApplyEnabled() {
    // The picture of the new state is made ahead of the paint that shows it.
    FGlyph->StateImage(Enabled() ? TElButtonState::bsUp : TElButtonState::bsDisabled);
    UpdateGlyphImages();
    SyncHover();
    Invalidate();
}

void TCustomElPopupButton::EnabledChanged() {
    TElButtonControl::EnabledChanged();
    ApplyEnabled();
}

void TCustomElPopupButton::CaptionChanged() {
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
    SetDefaultStyle(FFocusSeen);
    if (old != FFocusSeen)
        Invalidate();
    TElButtonControl::FocusChanged(NewFocused);
}

void TCustomElPopupButton::WndProc(TMessage& Message) {
    if (Message.Msg == CancelPullDownMessage()) {
        MenuCancelled();
        return;
    }
    if (IsMenuMessage(Message.Msg) || Message.Msg == WM_EXITMENULOOP) {
        try {
            if (Message.Msg == WM_EXITMENULOOP)
                MenuLoopEnded();
            ForwardMenuMessage(Message);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    switch (Message.Msg) {
    case WM_QUERYENDSESSION:
        Message.Result = 1;
        return;
    case ImageFormChangeMessage:
        TElButtonControl::WndProc(Message);
        Invalidate();
        Broadcast(Message.Msg, Message.WParam, Message.LParam);
        return;
    case WM_GETDLGCODE:
        // Enter, Escape and the space bar come to the focused button itself.
        Message.Result = DLGC_BUTTON | DLGC_WANTALLKEYS;
        return;
    case CM_ACCESSIBLEACTION: {
        // A press and a release of the left button on the main part, as the
        // mouse gives them, then the hover as the pointer really is.
        LPARAM at = MAKELPARAM((Width() - (FUseArrow ? ArrowWidth() : 0)) / 2, Height() / 2);
        Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Perform(WM_LBUTTONUP, 0, at);
        SyncHover();
        return;
    }
    }
    TElButtonControl::WndProc(Message);
}

void TCustomElPopupButton::MenuLoopEnded() {
    // Reset once the menu's loop has finished.
    FMenuLoopEnded = true;
    FDragging = true;
    PostMessageA(Handle(), CancelPullDownMessage(), 0, 0);
    // A press on the arrow part that closed the menu comes to the button
    // next: it must not open the menu again. Only such a press, held as the
    // menu closes: a menu closed by a key or a choice while the pointer rests
    // on the arrow leaves the next press its click.
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(Handle(), &p);
    RECT arrow = ClientRect();
    arrow.left = arrow.right - ArrowWidth();
    if (PtInRect(&arrow, p) && GetAsyncKeyState(VK_LBUTTON) < 0)
        FMenuClosedOnArrow = true;
}

void TCustomElPopupButton::ForwardMenuMessage(const TMessage& Message) {
    SendMessageA(PopupDispatchWindow(), Message.Msg, Message.WParam, Message.LParam);
}

void TCustomElPopupButton::ActionChange(TObject* Sender, bool CheckDefaults) {
    TElButtonControl::ActionChange(Sender, CheckDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
        SetImageIndex(action->ImageIndex());
        SetDown(action->Checked());
    }
}

std::unique_ptr<TControlActionLink> TCustomElPopupButton::CreateActionLink() {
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
                         TBitmap picture;
                         picture.LoadFromResource(Name);
                         B.SetGlyph(picture);
                     }>("Glyph.Resource"),
        TextProperty<T,
                     [](T& B, const std::string& Name) {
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
    return ApplyProperty(*this, properties, PropName, Value) ||
           TElButtonControl::SetProperty(PropName, Value);
}

void TElPopupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus() && TabStop())
        SetFocus();
    TCustomElPopupButton::MouseDown(Button, Shift, X, Y);
}
