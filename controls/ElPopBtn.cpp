#include "controls/ElPopBtn.h"

#include <utility>

#include "framework/Forms.h"
#include "framework/Layout.h"

namespace {

// Posted by a closing pull-down menu so the button resets once the menu's
// own message loop has finished.
UINT CancelPullDownMessage() {
    static const UINT message = RegisterWindowMessageA("El - Cancel pulldown menu");
    return message;
}

} // namespace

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
    if (FDown && !FAllowAllUp && !FIsSwitch)
        return;
    FDown = Value;
    FState = Value ? (FIsSwitch ? TElButtonState::bsDown : TElButtonState::bsExclusive)
                   : TElButtonState::bsUp;
    Invalidate();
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
    const bool images = UseImageList() && (Sender == FImages || Sender == FGlyph->ImageList() ||
                                           (Sender == FDisabledImages && !Enabled()) ||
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
    if (Value)
        FOldStyled = false;
    bool pressed = FState == TElButtonState::bsDown || FState == TElButtonState::bsExclusive;
    if (FOldStyled || ((FMouseInControl || Focused()) && !pressed))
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
        Invalidate();
        FDragging = true;
        FMouseInControl = true;
    } else if (PressZone(X)) {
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
    bool click = Inside(X, Y);
    bool onArrow = PressZone(X);
    if (FGroupIndex != 0) {
        if (click) {
            SetDown(!FDown);
            if (FDown)
                Invalidate();
        } else {
            if (FDown)
                FState = TElButtonState::bsExclusive;
            Invalidate();
        }
    } else {
        if (FIsSwitch && !onArrow) {
            if (FArrowPressed)
                FState = TElButtonState::bsUp;
            else {
                FDown = !FDown;
                FState = FDown ? TElButtonState::bsDown : TElButtonState::bsUp;
            }
        } else if (onArrow && FMenuShown)
            click = false; // the arrow click already acted on the press
        else
            FState = TElButtonState::bsUp;
        RECT r = ClientRect();
        POINT p{X, Y};
        FMouseInControl = PtInRect(&r, p) != 0;
        if (!FMouseInControl)
            MouseLeave();
        if (FState != TElButtonState::bsDown && FState != TElButtonState::bsExclusive &&
            FState != TElButtonState::bsArrowDown)
            Invalidate();
    }
    if (click)
        DoButtonClick(onArrow);
}

void TCustomElPopupButton::DoButtonClick(bool ArrowPart) {
    if (TForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    if (ArrowPart)
        return; // the arrow part has no handler of its own yet
    TElButtonControl::Click();
    Invalidate();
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

bool TCustomElPopupButton::KeyDown(WORD Key, TShiftState Shift) {
    bool plain = Shift == 0 && Focused() && CanFocus();
    if (Key == VK_SPACE && plain) {
        if (FState != TElButtonState::bsDown) {
            FState = TElButtonState::bsDown;
            Invalidate();
        }
        return true;
    }
    if (Key == VK_RETURN && plain) {
        if (FIsSwitch)
            FDown = !FDown;
        if (!FIsSwitch || !FDown)
            FState = TElButtonState::bsUp;
        Invalidate();
        Click();
        return true;
    }
    if (Key == VK_ESCAPE && Shift == 0) {
        if (TForm* form = GetParentForm(this))
            form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
        return true;
    }
    return false;
}

bool TCustomElPopupButton::KeyUp(WORD Key, TShiftState Shift) {
    // Every released key counts as handled: these buttons have no key-up event.
    if (Key != VK_SPACE || Shift != 0 || !Focused() || !CanFocus())
        return true;
    if (FIsSwitch)
        FDown = !FDown;
    if (!FIsSwitch || !FDown)
        FState = TElButtonState::bsUp;
    Invalidate();
    Click();
    return true;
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
        FMenuShown = false;
        FDragging = false;
        FState = TElButtonState::bsUp;
        FMouseInControl = false;
        FMouseInArrow = false;
        UpdateGlyphImages();
        Invalidate();
        return;
    }
    switch (Message.Msg) {
    case WM_QUERYENDSESSION:
        Message.Result = 1;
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

bool TCustomElPopupButton::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TCustomElPopupButton;
    static const TPropertyTable<T> properties = {
        BooleanProperty<T>("Down", &T::SetDown),
        IntegerProperty<T>("GroupIndex", &T::SetGroupIndex),
        BooleanProperty<T>("AllowAllUp", &T::SetAllowAllUp),
        BooleanProperty<T>("IsSwitch", &T::SetIsSwitch),
        BooleanProperty<T>("Flat", &T::SetFlat),
        EnumProperty<T, TButtonLayout>("Layout", &T::SetLayout,
                                       {{"blGlyphLeft", blGlyphLeft},
                                        {"blGlyphRight", blGlyphRight},
                                        {"blGlyphTop", blGlyphTop},
                                        {"blGlyphBottom", blGlyphBottom}}),
        IntegerProperty<T>("Margin", &T::SetMargin),
        IntegerProperty<T>("Spacing", &T::SetSpacing),
        IntegerProperty<T>("NumGlyphs", &T::SetNumGlyphs),
        BooleanProperty<T>("UseImageList", &T::SetUseImageList),
        // Pictures are resources of the module, as the window's background is.
        TextProperty<T>("Glyph.Resource",
                        [](T& B, const std::string& Name) {
                            TBitmap picture;
                            picture.LoadFromResource(Name);
                            B.SetGlyph(picture);
                        }),
        TextProperty<T>("Icon.Resource",
                        [](T& B, const std::string& Name) {
                            TUniqueIcon icon(static_cast<HICON>(
                                LoadImageA(ResourceInstance(), Name.c_str(), IMAGE_ICON, 0, 0, 0)));
                            if (!icon)
                                throw Exception("Icon resource " + Name + " not found");
                            B.SetIcon(icon.get());
                        }),
        BooleanProperty<T>("UseIcon", &T::SetUseIcon),
        ComponentProperty<T, TCustomImageList>("Images", &T::SetImages),
        ComponentProperty<T, TCustomImageList>("HotImages", &T::SetHotImages),
        ComponentProperty<T, TCustomImageList>("DownImages", &T::SetDownImages),
        ComponentProperty<T, TCustomImageList>("DisabledImages", &T::SetDisabledImages),
        IntegerProperty<T>("ImageIndex", &T::SetImageIndex),
        TextProperty<T>(
            "Background.Resource",
            [](T& B, const std::string& Name) { B.FBackground.LoadFromResource(Name); }),
        TextProperty<T>(
            "DownBackground.Resource",
            [](T& B, const std::string& Name) { B.FDownBackground.LoadFromResource(Name); }),
        BooleanProperty<T>("BackgroundDrawBorder", &T::SetBackgroundDrawBorder),
        BooleanProperty<T>("ShowGlyph", &T::SetShowGlyph),
        BooleanProperty<T>("ShowText", &T::SetShowText),
        BooleanProperty<T>("ShowFocus", &T::SetShowFocus),
        BooleanProperty<T>("ShowBorder", &T::SetShowBorder),
        BooleanProperty<T>("AdjustSpaceForGlyph", &T::SetAdjustSpaceForGlyph),
        BooleanProperty<T>("UseArrow", &T::SetUseArrow),
        BooleanProperty<T>("Default", &T::SetDefault),
        BooleanProperty<T>("Cancel", &T::SetCancel),
        IntegerProperty<T>("ModalResult", &T::SetModalResult),
        BooleanProperty<T>("ThinFrame", &T::SetThinFrame),
        BooleanProperty<T>("OldStyled", &T::SetOldStyled),
        BooleanProperty<T>("DrawDefaultFrame", &T::SetDrawDefaultFrame),
        BooleanProperty<T>("ShadowFollowsColor", &T::SetShadowFollowsColor),
    };
    return properties.Apply(*this, PropName, Value) ||
           TElButtonControl::SetProperty(PropName, Value);
}

void TElPopupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus() && TabStop())
        SetFocus();
    TCustomElPopupButton::MouseDown(Button, Shift, X, Y);
}
