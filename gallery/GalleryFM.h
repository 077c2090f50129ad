#pragma once
// The button gallery's window: the button classes in the configurations that
// matter, in groups, each button with a small caption saying what it is.
//
// Everything it shows comes from its stored layout, gallery/Gallery.layout,
// and its pictures (gallery/Pictures.rc). To show more, add to the layout:
//
//   object pgBehaviour: TGalleryPage          a page; Caption is its switch's
//     Caption = 'Behaviour and extras'
//     object grpArrows: TGalleryGroup         a group; Caption is its heading
//       Caption = 'Arrow part and pull-down menu'
//       object btnArrowDown: TElPopupButton   a sample: any control...
//         UseXPThemes = False
//         Width = 96
//         Height = 28
//         UseArrow = True
//       end
//       object lblArrowDown: TLabel           ...and the label after it, its caption
//         Caption = 'ppDown'
//       end
//     end
//   end
//
// No positions are needed: the window places the samples of a group in rows
// as wide as the group (each caption under its control; a label that follows
// no control starts a line of its own), then the groups of each page in
// columns as wide as the widest group, each group in the shortest column, and
// fits itself around the tallest page. It shows one page at a time, chosen by
// a row of switches at the top, one for each page in layout order, so that
// the window fits a screen of 1024 x 768 (its test measures it): a page that
// grows too tall for that is split in two. Components that draw nothing
// (image lists, menus, a sound map, image forms, hooks, fills) go anywhere in
// the layout; they and the samples refer to one another by name. The buttons
// draw without the platform's visual styles, as the launcher's do; a themed
// look belongs in a group of its own.

#include <utility>
#include <vector>

#include "controls/ElImgFrm.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"

class TCustomElPopupButton;

// A group of samples under a heading.
class TGalleryGroup : public TPanel {
public:
    explicit TGalleryGroup(TComponent* AOwner);

    // Places the samples in rows and fits the group's height to them.
    void Arrange();

    // A picture repeated behind the group instead of its face, as the
    // buttons on it that take their background from it show it.
    TElImageForm* ImageForm() const { return FImageForm; }
    void SetImageForm(TElImageForm* Value);

    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    // The face, an etched frame and the heading, in bold at the top left.
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TElImageForm* FImageForm = nullptr;
};

// A page of groups, shown while its switch is down.
class TGalleryPage : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

    // Places the groups, arranged already, in Columns columns ColumnWidth
    // apart, each in the shortest, and fits the page around them.
    void Arrange(int Columns, int ColumnWidth);

protected:
    const char* ClassName() const override { return "TGalleryPage"; }
    // The face only: the caption is its switch's.
    void Paint() override;
};

class TfrmGallery : public TForm {
public:
    explicit TfrmGallery(TComponent* AOwner);

    void FormCreate(TObject* Sender);
    // The arrow part of a button that opens no menu: counts its clicks.
    void ArrowClick(TObject* Sender);
    // A hook that counts the messages its button handled, and shows the
    // count as the pointer moves over it.
    void HookCountMessages(TObject* Sender, TMessage& Message);
    // A hook that takes its button's left clicks and counts them instead.
    void HookTakeClicks(TObject* Sender, TMessage& Message, bool& Handled);

    // Shows Page, one of the window's, in place of the one shown, and puts
    // its switch down.
    void ShowPage(TGalleryPage* Page);

protected:
    const char* ClassName() const override { return "TfrmGallery"; }
    const char* LayoutResourceName() const override { return "TFRMGALLERY"; }

private:
    int FArrowClicks = 0;
    int FHookedMessages = 0;
    int FTakenClicks = 0;
    // Each page with its switch, in layout order.
    std::vector<std::pair<TGalleryPage*, TCustomElPopupButton*>> FPages;
};

// The gallery's one window.
extern TfrmGallery* frmGallery;

// Registers every class the gallery's layout names, and the JPEG picture
// class its pictures need.
void RegisterGalleryClasses();
