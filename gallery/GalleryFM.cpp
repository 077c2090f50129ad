/*
 * Lays out and runs the button gallery's window once its stored layout has loaded. FormCreate
 * arranges each group's samples first, because a page's column layout needs the groups' finished
 * sizes. It then takes the widest group as the column width, arranges every page in as many
 * columns as the client width holds, and gives each page a popup button as its switch. The window
 * is then sized around the tallest page and shows the first one. ShowPage and the pages' shared
 * height keep exactly one page visible in the same place.
 */
#include "gallery/GalleryFM.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ElHook.h"
#include "controls/ElPopBtn.h"
#include "core/Handles.h"
#include "framework/FrameworkClasses.h"
#include "framework/Jpeg.h"
#include "framework/Layout.h"
#include "framework/StdCtrls.h"

TfrmGallery* frmGallery = nullptr;

namespace {

constexpr int Pad = 8;        // around the groups and inside them
constexpr int Heading = 22;   // the heading's line
constexpr int SampleGap = 12; // between samples in a row
constexpr int RowGap = 8;     // between rows
constexpr int CaptionGap = 2; // between a sample and its caption
constexpr COLORREF CaptionColor = RGB(64, 64, 64);
// Wine's Tahoma draws some characters wider than it measures them.
constexpr int CaptionSlack = 4;
constexpr int SwitchHeight = 26; // the page switches'
// Each side of a switch's caption. At a fixed margin rather than centred: a
// button held down by its group draws its caption a pixel to the right, and a
// centred one would then lose that pixel to an ellipsis.
constexpr int SwitchMargin = 16;

bool IsLabel(const TControl* Control) {
    return dynamic_cast<const TLabel*>(Control) != nullptr;
}

} // namespace

void RegisterGalleryClasses() {
    RegisterFrameworkClasses();
    RegisterMenuClasses();
    RegisterControlClasses();
    RegisterControlExtraClasses();
    RegisterJPEGFormat();
    RegisterComponentClass<TGalleryPage>("TGalleryPage");
    RegisterComponentClass<TGalleryGroup>("TGalleryGroup");
}

void TGalleryPage::Arrange(int Columns, int ColumnWidth) {
    // Each group goes into the column whose bottom is highest, and min_element picks the leftmost
    // on a tie. With 2 columns 200 wide and groups 100, 60 and 50 high, the third goes under the
    // second at y 76. The page then measures 8 + 2 x 208 = 424 wide and 134 high, trailing Pad
    // included.
    std::vector<int> bottoms(Columns, Pad);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* group = Controls(i);
        const auto shortest = std::min_element(bottoms.begin(), bottoms.end());
        const int column = static_cast<int>(shortest - bottoms.begin());
        // Groups keep their own widths; ColumnWidth only sets how far apart the columns stand.
        group->SetBounds(Pad + column * (ColumnWidth + Pad), *shortest, group->Width(),
                         group->Height());
        *shortest += group->Height() + Pad;
    }
    SetBounds(Left(), Top(), Pad + Columns * (ColumnWidth + Pad),
              *std::max_element(bottoms.begin(), bottoms.end()));
}

void TGalleryPage::Paint() {
    FillBackground(Canvas().Handle(), ClientRect());
}

// The group draws its own etched frame in Paint, so it needs no outer bevel.
TGalleryGroup::TGalleryGroup(TComponent* AOwner) : TPanel(AOwner) {
    SetBevelOuter(TBevelCut::bvNone);
}

void TGalleryGroup::SetImageForm(TElImageForm* Value) {
    // Invalidate runs only when ReferTo returns true.
    if (ReferTo(FImageForm, Value))
        Invalidate();
}

void TGalleryGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TPanel::Notification(AComponent, Operation);
    // Clears the pointer when the image form goes away, so Paint never draws from it.
    if (Operation == TOperation::opRemove && AComponent == FImageForm)
        SetImageForm(nullptr);
}

bool TGalleryGroup::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static constexpr TLayoutProperty<TGalleryGroup> properties[] = {
        ComponentProperty<TGalleryGroup, TElImageForm, &TGalleryGroup::SetImageForm>("ImageForm"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TPanel::SetProperty(PropName, Value);
}

void TGalleryGroup::Paint() {
    RECT r = ClientRect();
    if (FImageForm && !FImageForm->Empty())
        FImageForm->PaintBackground(Canvas().Handle(), r, {0, 0});
    else
        FillBackground(Canvas().Handle(), r);
    DrawEdge(Canvas().Handle(), &r, EDGE_ETCHED, BF_RECT);
    TFont heading;
    // A bold copy, so the group's own font and its samples stay unchanged.
    heading.Assign(Font());
    heading.SetStyle(fsBold);
    // This line is the top Heading pixels, which is why Arrange starts the first row at y =
    // Heading.
    RECT line{Pad, 0, Width() - Pad, Heading};
    Canvas().DrawText(Caption(), line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, heading);
}

void TGalleryGroup::Arrange() {
    // A row flows left to right until the next sample would pass Width() - Pad. In a group 300
    // wide with samples 96 wide, they stand at x 8, 116 and 224; the third would end at 320,
    // beyond 292, so it starts a new row.
    int x = Pad, y = Heading, rowHeight = 0;
    auto newRow = [&] {
        // An empty row is never closed, so a sample wider than the group still takes a row of its
        // own and is not moved down again.
        if (x > Pad) {
            y += rowHeight + RowGap;
            x = Pad;
            rowHeight = 0;
        }
    };
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* sample = Controls(i);
        if (IsLabel(sample)) { // a line of text of its own
            newRow();
            sample->SetBounds(Pad, y, sample->Width() + CaptionSlack, sample->Height());
            y += sample->Height() + CaptionGap;
            continue;
        }
        TLabel* caption = nullptr;
        if (i + 1 < ControlCount() && IsLabel(Controls(i + 1))) {
            // The caption is consumed here, and ++i stops it from being placed again as a line of
            // its own.
            caption = static_cast<TLabel*>(Controls(++i));
            caption->Font().SetHeight(-10);
            caption->Font().SetColor(CaptionColor);
            caption->SetBounds(0, 0, caption->Width() + CaptionSlack, caption->Height());
        }
        const int width = std::max(sample->Width(), caption ? caption->Width() : 0);
        const int height = sample->Height() + (caption ? CaptionGap + caption->Height() : 0);
        if (x + width > Width() - Pad)
            newRow();
        sample->SetBounds(x, y, sample->Width(), sample->Height());
        if (caption)
            caption->SetBounds(x, y + sample->Height() + CaptionGap, caption->Width(),
                               caption->Height());
        x += width + SampleGap;
        rowHeight = std::max(rowHeight, height);
    }
    // The height ends with the last row plus Pad; the width stays as the layout gave it.
    SetBounds(Left(), Top(), Width(), y + rowHeight + Pad);
}

TfrmGallery::TfrmGallery(TComponent* AOwner) : TForm(AOwner) {
    // Published by name so that the event names in the stored layout resolve to these methods.
    PublishMethod("FormCreate", &TfrmGallery::FormCreate);
    PublishMethod("ArrowClick", &TfrmGallery::ArrowClick);
    PublishMethod("HookCountMessages", &TfrmGallery::HookCountMessages);
    PublishMethod("HookTakeClicks", &TfrmGallery::HookTakeClicks);
}

void TfrmGallery::ArrowClick(TObject* Sender) {
    // The event must be attached to a TCustomElPopupButton; Sender is cast without a check.
    static_cast<TCustomElPopupButton*>(Sender)->SetCaption("Arrow: " +
                                                           std::to_string(++FArrowClicks));
}

void TfrmGallery::HookCountMessages(TObject* Sender, TMessage& Message) {
    // Every message the hook sees is counted, including those caused by the caption change.
    ++FHookedMessages;
    // Only a move changes the caption: the change is a message too.
    if (Message.Msg == WM_MOUSEMOVE)
        static_cast<TElHook*>(Sender)->Control()->SetCaption(std::to_string(FHookedMessages) +
                                                             " messages");
}

void TfrmGallery::HookTakeClicks(TObject* Sender, TMessage& Message, bool& Handled) {
    switch (Message.Msg) {
    case WM_LBUTTONUP:
        static_cast<TElHook*>(Sender)->Control()->SetCaption("Hook took " +
                                                             std::to_string(++FTakenClicks));
        // The release updates the caption and then, like the press and the double click, is marked
        // handled, so the button itself never sees a left click.
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Handled = true;
        break;
    }
}

void TfrmGallery::ShowPage(TGalleryPage* Page) {
    // The new page first: what it covers is never the window's bare face.
    for (auto [page, pageSwitch] : FPages)
        if (page == Page) {
            page->SetVisible(true);
            pageSwitch->SetDown(true);
        }
    // A Page that is not in FPages leaves every page hidden.
    for (auto [page, pageSwitch] : FPages)
        if (page != Page)
            page->SetVisible(false);
}

void TfrmGallery::FormCreate(TObject*) {
    // Only direct children of the form count as pages, and only a page's direct children as
    // groups. Every group is arranged before any page, since a page's Arrange uses its groups'
    // finished heights.
    int columnWidth = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* page = dynamic_cast<TGalleryPage*>(Controls(i))) {
            FPages.emplace_back(page, nullptr);
            for (int j = 0; j < page->ControlCount(); ++j)
                if (auto* group = dynamic_cast<TGalleryGroup*>(page->Controls(j))) {
                    group->Arrange();
                    columnWidth = std::max(columnWidth, group->Width());
                }
        }
    // As many columns as the layout's client width holds; the pages below
    // their switches, all as tall as the tallest.
    const int columns = std::max(1, (ClientWidth() - Pad) / (columnWidth + Pad));
    const int pagesTop = Pad + SwitchHeight;
    int pagesHeight = 0, switchLeft = Pad;
    TUniqueWindowDC screen = ClientDC(nullptr);
    for (auto& [page, pageSwitch] : FPages) {
        page->Arrange(columns, columnWidth);
        pagesHeight = std::max(pagesHeight, page->Height());
        pageSwitch = new TElPopupButton(this);
        pageSwitch->SetUseXPThemes(false);
        pageSwitch->SetCaption(page->Caption());
        pageSwitch->SetGroupIndex(1);
        pageSwitch->SetMargin(SwitchMargin);
        RECT text{0, 0, 0, 0};
        // DT_CALCRECT only measures into text, using the form's font on a screen DC. A caption 80
        // wide gives a switch of 80 + 32 + 6 = 118.
        TCanvas(screen.get()).DrawText(page->Caption(), text, DT_CALCRECT | DT_SINGLELINE, Font());
        // Two pixels of frame each side, the pixel the caption moves when
        // held down, and one to spare.
        pageSwitch->SetBounds(switchLeft, Pad, text.right + 2 * SwitchMargin + 6, SwitchHeight);
        switchLeft += pageSwitch->Width() + Pad;
        // Each switch keeps its own page by value, not the loop variable.
        pageSwitch->OnClick = [this, shown = page](TObject*) { ShowPage(shown); };
        pageSwitch->SetParent(this);
    }
    // Every page is made as tall as the tallest, so switching pages never uncovers the form's own
    // face.
    for (auto [page, pageSwitch] : FPages)
        page->SetBounds(0, pagesTop, page->Width(), pagesHeight);
    if (!FPages.empty())
        ShowPage(FPages.front().first);
    // No bottom margin is added: each page's height already ends with Pad.
    SetClientSize(Pad + columns * (columnWidth + Pad), pagesTop + pagesHeight);
}
