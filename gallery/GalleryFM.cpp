#include "gallery/GalleryFM.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ElHook.h"
#include "controls/ElPopBtn.h"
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
    RegisterComponentClass<TGalleryGroup>("TGalleryGroup");
}

TGalleryGroup::TGalleryGroup(TComponent* AOwner) : TPanel(AOwner) {
    SetBevelOuter(TBevelCut::bvNone);
}

void TGalleryGroup::SetImageForm(TElImageForm* Value) {
    if (ReferTo(FImageForm, Value))
        Invalidate();
}

void TGalleryGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TPanel::Notification(AComponent, Operation);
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
    heading.Assign(Font());
    heading.SetStyle(fsBold);
    RECT line{Pad, 0, Width() - Pad, Heading};
    Canvas().DrawText(Caption(), line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, heading);
}

void TGalleryGroup::Arrange() {
    int x = Pad, y = Heading, rowHeight = 0;
    auto newRow = [&] {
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
    SetBounds(Left(), Top(), Width(), y + rowHeight + Pad);
}

TfrmGallery::TfrmGallery(TComponent* AOwner) : TForm(AOwner) {
    PublishMethod("FormCreate", &TfrmGallery::FormCreate);
    PublishMethod("ArrowClick", &TfrmGallery::ArrowClick);
    PublishMethod("HookCountMessages", &TfrmGallery::HookCountMessages);
    PublishMethod("HookTakeClicks", &TfrmGallery::HookTakeClicks);
}

void TfrmGallery::ArrowClick(TObject* Sender) {
    static_cast<TCustomElPopupButton*>(Sender)->SetCaption("Arrow: " +
                                                           std::to_string(++FArrowClicks));
}

void TfrmGallery::HookCountMessages(TObject* Sender, TMessage& Message) {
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
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Handled = true;
        break;
    }
}

void TfrmGallery::FormCreate(TObject*) {
    std::vector<TGalleryGroup*> groups;
    int columnWidth = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* group = dynamic_cast<TGalleryGroup*>(Controls(i))) {
            group->Arrange();
            groups.push_back(group);
            columnWidth = std::max(columnWidth, group->Width());
        }
    // As many columns as the layout's client width holds.
    const int columns = std::max(1, (ClientWidth() - Pad) / (columnWidth + Pad));
    std::vector<int> bottoms(columns, Pad);
    for (TGalleryGroup* group : groups) {
        const auto shortest = std::min_element(bottoms.begin(), bottoms.end());
        const int column = static_cast<int>(shortest - bottoms.begin());
        group->SetBounds(Pad + column * (columnWidth + Pad), *shortest, group->Width(),
                         group->Height());
        *shortest += group->Height() + Pad;
    }
    SetClientSize(Pad + columns * (columnWidth + Pad),
                  *std::max_element(bottoms.begin(), bottoms.end()));
}
