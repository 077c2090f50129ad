/*
 * Measures and paints a label's caption on its parent. DrawFlags builds the one set of DrawText
 * flags used both by Paint and by AdjustBounds, so a size-fitted label matches what is drawn.
 * Setters that can change the text's size go through AdjustBounds, while those that only change
 * its look just invalidate. AdjustBounds does nothing while loading, and Loaded runs it once every
 * property is set.
 */
#include "framework/StdCtrls.h"

#include "framework/Layout.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // With AutoSize on, AdjustBounds replaces this width and height once the text or font changes
    // or loading ends.
    SetBounds(0, 0, 65, 17);
}

UINT TLabel::DrawFlags() const {
    // There is no DT_WORDBREAK, so the caption is measured and drawn as one line. Left alignment
    // adds nothing because DT_LEFT is zero.
    UINT flags = DT_EXPANDTABS;
    if (FAlignment == TAlignment::taRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == TAlignment::taCenter)
        flags |= DT_CENTER;
    // Without prefix handling, "&" is drawn as it stands and affects the measured width.
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    return flags;
}

void TLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading())
        return;
    TUniqueWindowDC screen = ClientDC(nullptr);
    TCanvas canvas(screen.get());
    // An empty text still measures one blank, so the label keeps a line's height.
    std::string text = Caption().empty() ? std::string(" ") : Caption();
    // With DT_CALCRECT, DrawText draws nothing and grows this empty rectangle's right and bottom
    // to the text's extent.
    RECT r{0, 0, 0, 0};
    canvas.DrawText(text, r, DrawFlags() | DT_CALCRECT, Font());
    int left = Left();
    // Keeps the right edge still, e.g. Left 100, Width 80 and text 50 wide give left 130, so the
    // edge stays at 180.
    if (FAlignment == TAlignment::taRightJustify)
        left = Left() + Width() - r.right;
    SetBounds(left, Top(), r.right, r.bottom);
}

std::string TLabel::AccessibleName() const {
    // Access keys are stripped only when shown as underlines; otherwise every "&" is visible text.
    return FShowAccelChar ? WithoutAccessKeys(Caption()) : Caption();
}

void TLabel::Paint() {
    RECT r = ClientRect();
    // A transparent label leaves the parent's pixels behind the text.
    if (!FTransparent)
        Canvas().FillRect(r, Color());
    Canvas().DrawText(Caption(), r, DrawFlags(), Font());
}

void TLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar)
        return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    // Setters called during loading skipped AdjustBounds, so the fit is done here once.
    AdjustBounds();
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    TextChanged();
}

bool TLabel::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    static constexpr TIdent<TAlignment> alignments[] = {
        {"taLeftJustify", TAlignment::taLeftJustify},
        {"taRightJustify", TAlignment::taRightJustify},
        {"taCenter", TAlignment::taCenter}};
    static constexpr TLayoutProperty<TLabel> properties[] = {
        BooleanProperty<TLabel, &TLabel::SetAutoSize>("AutoSize"),
        EnumProperty<TLabel, &TLabel::SetAlignment, alignments>("Alignment"),
        BooleanProperty<TLabel, &TLabel::SetTransparent>("Transparent"),
        BooleanProperty<TLabel, &TLabel::SetShowAccelChar>("ShowAccelChar"),
    };
    return ApplyProperty(*this, properties, PropName, Value) ||
           TGraphicControl::SetProperty(PropName, Value);
}
