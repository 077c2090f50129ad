#pragma once
// The flat push button and its common base with the hyperlink button.

#include <cstdint>
#include <memory>

#include "controls/ElBtnCtl.h"
#include "controls/ElButtonGlyph.h"
#include "controls/ElImgFrm.h"
#include "controls/ElPopBtnState.h"
#include "controls/ElSndMap.h"
#include "framework/Menus.h"

// Where a button's pull-down menu opens: under it, beside it on the right,
// or above it.
enum TPopupPlace : uint8_t { ppDown, ppRight, ppTop };

class TCustomElPopupButton : public TElButtonControl {
public:
    explicit TCustomElPopupButton(TComponent* AOwner);
    ~TCustomElPopupButton() override;

    bool Down() const { return FStates.Down; }
    void SetDown(bool Value);
    // Buttons of one parent with the same GroupIndex other than 0 are a
    // group: one going down releases the others. A change is told to the
    // group, so its members share the last one's AllowAllUp.
    int GroupIndex() const { return FStates.GroupIndex; }
    void SetGroupIndex(int Value);
    // The down button of a group can be released so that none is down.
    bool AllowAllUp() const { return FStates.AllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool IsSwitch() const { return FStates.IsSwitch; }
    void SetIsSwitch(bool Value) { FStates.IsSwitch = Value; }
    bool Flat() const { return FFlat; }
    virtual void SetFlat(bool Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    // The picture: a strip of NumGlyphs state pictures side by side (up,
    // disabled, down, held down), kept by the glyph. Setting it derives
    // NumGlyphs from the strip's shape.
    const TBitmap& Glyph() const { return FGlyph->Bitmap(); }
    void SetGlyph(const TBitmap& Value);
    // Kept by the glyph; values above 4 become 4. While the button is being
    // loaded the number waits for the end, so it wins over the one derived
    // from a Glyph that comes later.
    int NumGlyphs() const { return FGlyph->NumGlyphs(); }
    void SetNumGlyphs(int Value);
    // An icon drawn in place of the picture when UseIcon; the glyph keeps a copy.
    HICON Icon() const { return FGlyph->Icon(); }
    void SetIcon(HICON Value);
    bool UseIcon() const { return FGlyph->UseIcon(); }
    void SetUseIcon(bool Value);
    // Image lists for the normal, hot, pressed and disabled looks; picture
    // ImageIndex of them is drawn when UseImageList. Setting Images turns
    // UseImageList on (off when none).
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    TCustomImageList* HotImages() const { return FHotImages; }
    void SetHotImages(TCustomImageList* Value);
    TCustomImageList* DownImages() const { return FDownImages; }
    void SetDownImages(TCustomImageList* Value);
    TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* Value);
    int ImageIndex() const { return FGlyph->ImageIndex(); }
    void SetImageIndex(int Value);
    bool UseImageList() const { return FGlyph->UseImageList(); }
    void SetUseImageList(bool Value);
    // Pictures stretched behind the button, instead of its colour: normal,
    // and pressed. Frames are drawn over them only with BackgroundDrawBorder.
    const TBitmap& Background() const { return FBackground; }
    void SetBackground(const TBitmap& Value) { FBackground.Assign(Value); }
    const TBitmap& DownBackground() const { return FDownBackground; }
    void SetDownBackground(const TBitmap& Value) { FDownBackground.Assign(Value); }
    bool BackgroundDrawBorder() const { return FBackgroundDrawBorder; }
    void SetBackgroundDrawBorder(bool Value);
    bool ShowGlyph() const { return FShowGlyph; }
    void SetShowGlyph(bool Value) { SetAndRepaint(FShowGlyph, Value); }
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value) { SetAndRepaint(FShowText, Value); }
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value) { SetAndRepaint(FShowFocus, Value); }
    bool ShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool Value) { SetAndRepaint(FShowBorder, Value); }
    bool AdjustSpaceForGlyph() const { return FAdjustSpaceForGlyph; }
    void SetAdjustSpaceForGlyph(bool Value) { SetAndRepaint(FAdjustSpaceForGlyph, Value); }
    bool UseArrow() const { return FStates.UseArrow; }
    virtual void SetUseArrow(bool Value) { SetAndRepaint(FStates.UseArrow, Value); }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    bool ThinFrame() const { return FThinFrame; }
    void SetThinFrame(bool Value);
    bool OldStyled() const { return FOldStyled; }
    void SetOldStyled(bool Value);
    bool DrawDefaultFrame() const { return FDrawDefaultFrame; }
    void SetDrawDefaultFrame(bool Value);
    bool ShadowFollowsColor() const { return FShadowFollowsColor; }
    void SetShadowFollowsColor(bool Value) { SetAndRepaint(FShadowFollowsColor, Value); }
    // Frames in the three colours below (and Color for the light edges)
    // instead of shades of a face colour. Unless set, a colour change derives
    // the three from the new Color.
    bool ShadowsUseCustom() const { return FShadowsUseCustom; }
    void SetShadowsUseCustom(bool Value) { SetAndRepaint(FShadowsUseCustom, Value); }
    TColor ShadowBtnHighlight() const { return FShadowBtnHighlight; }
    void SetShadowBtnHighlight(TColor Value) { SetShadowColor(FShadowBtnHighlight, Value); }
    TColor ShadowBtnShadow() const { return FShadowBtnShadow; }
    void SetShadowBtnShadow(TColor Value) { SetShadowColor(FShadowBtnShadow, Value); }
    TColor ShadowBtnDkShadow() const { return FShadowBtnDkShadow; }
    void SetShadowBtnDkShadow(TColor Value) { SetShadowColor(FShadowBtnDkShadow, Value); }

    // The menu the click opens (with UseArrow, the arrow part's click) unless
    // DisableAutoPopup; setting a menu turns DisableAutoPopup off, none turns
    // it on (while loading, the layout's own DisableAutoPopup stays).
    TPopupMenu* PullDownMenu() const { return FPullDownMenu; }
    void SetPullDownMenu(TPopupMenu* Value);
    TPopupPlace PopupPlace() const { return FPopupPlace; }
    void SetPopupPlace(TPopupPlace Value) { FPopupPlace = Value; }
    bool DisableAutoPopup() const { return FDisableAutoPopup; }
    void SetDisableAutoPopup(bool Value) { FDisableAutoPopup = Value; }
    // A click on the arrow part.
    TNotifyEvent OnArrowClick;

    // Plays the four sounds by their names: a press, a release, a click, a
    // click on the arrow part. Without a sound map nothing is played.
    TElSoundMap* SoundMap() const { return FSoundMap; }
    void SetSoundMap(TElSoundMap* Value) { ReferTo(FSoundMap, Value); }
    const TElSoundName& DownSound() const { return FDownSound; }
    void SetDownSound(const TElSoundName& Value) { FDownSound = Value; }
    const TElSoundName& UpSound() const { return FUpSound; }
    void SetUpSound(const TElSoundName& Value) { FUpSound = Value; }
    const TElSoundName& ClickSound() const { return FClickSound; }
    void SetClickSound(const TElSoundName& Value) { FClickSound = Value; }
    const TElSoundName& ArrowClickSound() const { return FArrowClickSound; }
    void SetArrowClickSound(const TElSoundName& Value) { FArrowClickSound = Value; }

    // The picture behind the button, when it is not transparent: the part of
    // the image form that lies beneath it.
    TElImageForm* ImageForm() const { return FImageForm; }
    void SetImageForm(TElImageForm* Value);

    // Width of the drop-down arrow part at the right edge: the theme's
    // drop-down button at the button's scale, or 13 pixels scaled without
    // one. The part drawn is the part that is pressed and hovered (ZoneAt).
    virtual int ArrowWidth() const;
    // The theme of the arrow part, open beside the button's own.
    HTHEME ArrowTheme() const { return FArrowTheme.get(); }
    // The theme draws the whole button, body, arrow and caption alike: both
    // themes are open. Otherwise nothing of it is drawn by the theme.
    bool PaintsThemed() const { return IsThemed() && FArrowTheme; }
    // The one click path: the whole button, or its arrow part.
    virtual void DoButtonClick(bool ArrowPart);
    void Click() override { DoButtonClick(false); }

    bool GetCheckedState() const override { return FStates.Down; }
    void SetCheckedState(bool Value) override { SetDown(Value); }
    // A standard action also gives its image index and its checked state,
    // defaults or not.
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;

    void WndProc(TMessage& Message) override;
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;
    // Applies what waited for the end of loading: NumGlyphs, Down, the
    // picture of the enabled state.
    void Loaded() override;
    // Every change of the button's state asks for a repaint; screen readers
    // hear of the changes to what they are told from here.
    void Invalidate() override;

    // A push button, or a check button when it is a switch; its name is the
    // caption as shown, its shortcut Alt and the access key, and its default
    // action the click a mouse gives it.
    long AccessibleRole() const override { return FStates.IsSwitch ? arCheckButton : arPushButton; }
    long AccessibleState(long Standard) const override;
    std::string AccessibleShortcut() const override;
    std::string AccessibleAction() const override { return "Press"; }
    bool DoAccessibleAction() override;

    // Drawing state, read by painting.
    TElButtonState State() const { return FStates.State; }
    bool MouseInControl() const { return FStates.MouseInControl; }

    // How the caption fits the button: the width it needs in the caption's
    // font and the width the button's content layout gives it. A caption that
    // needs more is drawn cut, ending in an ellipsis.
    struct TCaptionFit {
        int Needed;
        int Available;
    };
    TCaptionFit CaptionFit();

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;
    virtual void SetDefaultStyle(bool Value);
    // Unless the shadows are custom, they follow the new colour.
    void ColorChanged() override;
    // Pictures made in the old system colours are made again.
    void SysColorChanged() override;
    void CreateWnd() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void EnabledChanged() override;
    void TextChanged() override;
    // The focus frame and the default look follow the focused control.
    void FocusChanged(TWinControl* NewFocused) override;
    void DoEnter() override { Invalidate(); }
    void DoExit() override;
    // Enter clicks the default button, Escape the cancel one.
    bool DialogKey(WORD Key, TKeyData KeyData) override;
    // Space presses and releases, Enter clicks, Escape goes to the form; a
    // key held down does so once, not at each repeat.
    bool KeyDown(WORD Key, TShiftState Shift, TKeyData KeyData) override;
    bool KeyUp(WORD Key, TShiftState Shift) override;
    // A component the button refers to goes: the button lets go of it.
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Fires only while the button is down.
    void DblClick() override;
    // Clicked (BN_CLICKED), unless the action is setting the button down.
    void CommandReflected(WORD Code) override;
    // Another member of the group went down or changed AllowAllUp.
    void GroupButtonPressed(int Group, TControl* Sender) override;
    // The arrow part has a theme of its own.
    void OpenControlTheme() override;
    void CloseControlTheme() override;

    // Painting in layers; the hyperlink button changes some of them.
    struct TPaintState {
        RECT R;
        int ArrowW = 0, TextArrowW = 0;
        bool Pressed = false, Hot = false, Focused = false;
        POINT PressedOffset{0, 0};
        TElButtonState GlyphState = TElButtonState::bsUp;
        // The theme's state of the button part (and of its caption).
        int ThemeState = 0;
        // The image list drawn from in place of the glyph's own, for this paint.
        TCustomImageList* Images = nullptr;
    };
    virtual POINT PressedShift(const TPaintState& S) const;
    // A pressed button draws from DownImages, when it has them.
    virtual TCustomImageList* PaintImages(const TPaintState& S) const;
    // The state whose picture is drawn: a picture from DisabledImages is
    // drawn as it is, not made disabled once more.
    virtual TElButtonState GlyphStateFor(const TPaintState& S) const;
    // The caption font of this paint; Owner keeps a font made just for it.
    virtual HFONT CaptionFont(const TPaintState& S, TUniqueFont& Owner);
    // Where the dotted focus rectangle goes.
    virtual RECT FocusRect(const TPaintState& S, const RECT& TextBounds) const;
    // Where the picture and the caption are laid out: the client area less
    // the default frame and the room kept around the content.
    RECT ContentRect() const;
    // What the glyph is asked to lay out and draw for this paint.
    TElGlyphRequest GlyphRequest(const TPaintState& S) const;
    // What lies behind the frames and the content: the parent beneath a
    // transparent button, else the background picture or the colour.
    void PaintBackground(HDC DC, const RECT& Client);
    void PaintParentBeneath(HDC DC);
    // The parent erases its background into DC, beneath the button.
    void PaintParentErase(HDC DC);
    // The button part, and the arrow part with its own theme.
    void PaintThemedFrame(HDC DC, TPaintState& S);
    // The frames drawn without a theme: default frame, button frame, arrow part.
    void PaintFrames(HDC DC, TPaintState& S);
    // A 3-D frame in the custom shadow colours, or in shades of Face.
    void DrawFrame(HDC DC, const RECT& R, bool FullEdges, bool Pressed, TColor Face) const;

    // Asks the sound map, if any, to play the sound of that name.
    void Sound(const TElSoundName& Name) const;

    // The part of the button a point in client coordinates is on.
    TElButtonZone ZoneAt(int X, int Y) const;
    TElButtonZone ZoneAtCursor();
    // Changes the states by an event and carries out what follows, in order.
    void Feed(const TElButtonEvent& Event);
    void Feed(TElButtonEventKind Kind);
    void Carry(TElButtonEffects Effects);
    void ApplyEnabled();
    void CaptionChanged();
    template <class T> void SetAndRepaint(T& Field, T Value) {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }

private:
    // Press, hover and menu: changed only by the events the button feeds it.
    TElPopupButtonState FStates;
    bool FFocusSeen = false;
    bool FMultiLine = false;
    const std::unique_ptr<TElButtonGlyph> FGlyph;
    bool FFlat = false;
    TButtonLayout FLayout = TButtonLayout::blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FShowGlyph = true, FShowText = true, FShowFocus = true, FShowBorder = true;
    bool FAdjustSpaceForGlyph = true;
    bool FDefault = false, FCancel = false;
    int FModalResult = 0;
    bool FThinFrame = false, FOldStyled = false, FDrawDefaultFrame = false;
    bool FShadowFollowsColor = true;
    bool FShadowsUseCustom = false;
    TColor FShadowBtnHighlight = clBlack, FShadowBtnShadow = clBlack, FShadowBtnDkShadow = clBlack;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FHotImages = nullptr;
    TCustomImageList* FDownImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    TChangeLink FImagesLink, FHotImagesLink, FDownImagesLink, FDisabledImagesLink;
    TBitmap FBackground, FDownBackground;
    bool FBackgroundDrawBorder = false;
    int FPendingNumGlyphs = 0; // NumGlyphs of a layout, applied when loaded
    TPopupMenu* FPullDownMenu = nullptr;
    TPopupPlace FPopupPlace = ppDown;
    bool FDisableAutoPopup = false;
    TElSoundMap* FSoundMap = nullptr;
    TElSoundName FDownSound, FUpSound, FClickSound, FArrowClickSound;
    TElImageForm* FImageForm = nullptr;
    TImgFormChangeLink FImageFormLink;
    TUniqueTheme FArrowTheme;     // the "COMBOBOX" theme, for the arrow part
    int FArrowThemeWidth = 13;    // the arrow part's width in that theme
    bool FActionChecking = false; // the action link is setting Down
    friend class TElPopupButtonActionLink;

    // Opens the pull-down menu at its place and returns when it has closed.
    void ShowPullDownMenu();
    // Forwards a menu message to the menus' dispatch window.
    void ForwardMenuMessage(const TMessage& Message);

    // Refers to List through Field, told of its changes by Link.
    void SetImageList(TCustomImageList*& Field, TChangeLink& Link, TCustomImageList* List);
    // The list the glyph draws from: DisabledImages while disabled, HotImages
    // for the hot look, else Images; each only when set.
    void UpdateGlyphImages(bool Hot);
    void GlyphChanged();
    void ImageListChanged(TObject* Sender);
    void SetShadowColor(TColor& Field, TColor Value);
    // Screen readers hear of a change of the state they are told.
    void TellStateChange();
    long FToldState = 0;
};

class TElPopupButton : public TCustomElPopupButton {
public:
    using TCustomElPopupButton::TCustomElPopupButton;

protected:
    const char* ClassName() const override { return "TElPopupButton"; }
    // A press focuses the button first.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};
