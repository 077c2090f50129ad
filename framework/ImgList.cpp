/*
 * Gives components image lists backed by comctl32, whose entries are looked up at run time into
 * one table kept for the process. TCustomImageList makes its HIMAGELIST on first use, turns each
 * added strip into a picture and mask pair with TMaskedPicture, and after every change calls the
 * OnChange of each registered TChangeLink. A list and its links point at each other: a link
 * unregisters itself when it goes, and a list that goes clears its links' pointer to it.
 */
#include "framework/ImgList.h"

#include <algorithm>

#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"
#include "framework/Graphics.h"
#include "framework/Layout.h"

namespace ImageLists {

namespace {

struct TLibrary {
    // Kept for the process's life, as the image lists made from it may be.
    HMODULE Module = LoadSystemLibrary("comctl32.dll");
    RUNTIME_ENTRY(Module, ImageList_Create);
    RUNTIME_ENTRY(Module, ImageList_Destroy);
    RUNTIME_ENTRY(Module, ImageList_GetImageCount);
    RUNTIME_ENTRY(Module, ImageList_SetImageCount);
    RUNTIME_ENTRY(Module, ImageList_Add);
    RUNTIME_ENTRY(Module, ImageList_Replace);
    RUNTIME_ENTRY(Module, ImageList_Remove);
    RUNTIME_ENTRY(Module, ImageList_DrawEx);
    // All or nothing: every caller may rely on every entry.
    bool Whole = ImageList_Create && ImageList_Destroy && ImageList_GetImageCount &&
                 ImageList_SetImageCount && ImageList_Add && ImageList_Replace &&
                 ImageList_Remove && ImageList_DrawEx;
};

// One table per process: the library is loaded on the first call, not before.
const TLibrary& Library() {
    return RuntimeTable<TLibrary>();
}

} // namespace

bool Available() {
    return Library().Whole;
}

// Without the whole table there can be no list made by it to destroy.
void Destroy(HIMAGELIST List) {
    if (Available())
        Library().ImageList_Destroy(List);
}

} // namespace ImageLists

namespace {

// Picture and mask as the platform's image list takes them: the mask's set
// bits are transparent, and the picture is black there. Neither is selected
// into a DC, as the image list selects them into its own.
struct TMaskedPicture {
    TUniqueBitmap Picture;
    TUniqueBitmap Mask;

    TMaskedPicture(HDC Source, int Width, int Height, COLORREF MaskColor) {
        TMemoryBitmap picture(Width, Height);
        TMemoryBitmap mask(Width, Height, TMemoryBitmap::TMonochrome{});
        // The platform turns colour into monochrome by the DC's background colour: pixels of
        // MaskColor become set bits of the mask, all others clear bits.
        BitBlt(picture.DC(), 0, 0, Width, Height, Source, 0, 0, SRCCOPY);
        SetBkColor(picture.DC(), MaskColor);
        BitBlt(mask.DC(), 0, 0, Width, Height, picture.DC(), 0, 0, SRCCOPY);
        // Monochrome onto colour gives clear bits the text colour (black) and set bits the
        // background colour (white), so "D and not S" blackens the picture exactly where the mask
        // is set.
        SetTextColor(picture.DC(), RGB(0, 0, 0));
        SetBkColor(picture.DC(), RGB(255, 255, 255));
        BitBlt(picture.DC(), 0, 0, Width, Height, mask.DC(), 0, 0, 0x00220326); // D and not S
        Picture = picture.Detach();
        Mask = mask.Detach();
    }
};

} // namespace

// The list never calls a link that is gone.
TChangeLink::~TChangeLink() {
    if (FSender)
        FSender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(AWidth), FHeight(AHeight) {}

TCustomImageList::~TCustomImageList() {
    // The components that refer to the list let go of it while it is whole.
    Destroying();
    // Without this, a link outliving the list would unregister from a destroyed object.
    for (TChangeLink* link : FLinks)
        link->FSender = nullptr;
}

HIMAGELIST TCustomImageList::Handle() const {
    // Null, rather than a throw, while the size is not positive or comctl32 is incomplete; callers
    // that need a list check for null.
    if (!FHandle && FWidth > 0 && FHeight > 0 && ImageLists::Available())
        FHandle.reset(
            ImageLists::Library().ImageList_Create(FWidth, FHeight, ILC_COLOR24 | ILC_MASK, 4, 4));
    return FHandle.get();
}

void TCustomImageList::SetSize(int AWidth, int AHeight) {
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    if (AWidth < 1 || AHeight < 1)
        throw Exception("Image list pictures of " + SizeText(AWidth, AHeight) + " cannot exist");
    // Pictures added before the size would be cut to a size they do not have.
    if (IsLoading() && Count() > 0)
        throw Exception("The image list's Width and Height come before its pictures");
    FWidth = AWidth;
    FHeight = AHeight;
    // Destroys the old list with its pictures; Handle makes one of the new size when next needed.
    FHandle.reset();
    Change();
}

int TCustomImageList::Count() const {
    // No list yet means no pictures, and comctl32 is not loaded for the answer.
    return FHandle ? ImageLists::Library().ImageList_GetImageCount(FHandle.get()) : 0;
}

int TCustomImageList::AddMasked(HBITMAP Strip, COLORREF MaskColor) {
    BITMAP info{};
    if (!Strip || !GetObjectA(Strip, sizeof info, &info))
        throw Exception("No picture to add to the image list");
    // A 48 x 16 strip for 16 x 16 pictures adds three; 40 x 16 is refused, as 40 is no multiple of
    // 16.
    if (info.bmHeight != FHeight || info.bmWidth < FWidth || info.bmWidth % FWidth != 0)
        throw Exception("A picture of " + SizeText(info.bmWidth, info.bmHeight) +
                        " is no row of the image list's pictures of " + SizeText(FWidth, FHeight));
    HIMAGELIST list = Handle();
    if (!list)
        throw Exception("The system's image lists (comctl32.dll) cannot be used");
    // The reader is a temporary, so Strip stays selected into its DC only while TMaskedPicture
    // copies it.
    const TMaskedPicture masked(TBitmapReader(Strip).DC(), info.bmWidth, info.bmHeight, MaskColor);
    const int first =
        ImageLists::Library().ImageList_Add(list, masked.Picture.get(), masked.Mask.get());
    if (first < 0)
        throw Exception("Cannot add pictures to the image list");
    Change();
    return first;
}

void TCustomImageList::ReplaceMasked(int Index, HDC Source, COLORREF MaskColor) {
    const TMaskedPicture masked(Source, FWidth, FHeight, MaskColor);
    // With no list Count is 0, so any index fails here before Replace could see a null handle; the
    // masked picture is made even then.
    if (Index < 0 || Index >= Count() ||
        !ImageLists::Library().ImageList_Replace(FHandle.get(), Index, masked.Picture.get(),
                                                 masked.Mask.get()))
        throw Exception("Cannot put a picture in place " + std::to_string(Index) +
                        " of the image list");
    Change();
}

void TCustomImageList::SetCount(int Value) {
    HIMAGELIST list = Handle();
    if (!list)
        throw Exception("The system's image lists (comctl32.dll) cannot be used");
    // A negative count becomes zero, which empties the list.
    if (!ImageLists::Library().ImageList_SetImageCount(list, static_cast<UINT>(std::max(Value, 0))))
        throw Exception("Cannot make room for " + std::to_string(Value) + " pictures");
    Change();
}

void TCustomImageList::Clear() {
    if (FHandle && Count() > 0) {
        // Index -1 removes every picture.
        ImageLists::Library().ImageList_Remove(FHandle.get(), -1);
        Change();
    }
}

bool TCustomImageList::Draw(HDC DC, int Index, int X, int Y, UINT Style, COLORREF Back) const {
    if (Index < 0 || Index >= Count())
        return false;
    // A width and height of 0 draw the whole picture.
    return ImageLists::Library().ImageList_DrawEx(FHandle.get(), Index, DC, X, Y, 0, 0, Back,
                                                  CLR_DEFAULT, Style) != FALSE;
}

// A link registered elsewhere moves here; one registered here already is removed first, so it is
// never held twice.
void TCustomImageList::RegisterChanges(TChangeLink* Link) {
    if (Link->FSender)
        Link->FSender->UnRegisterChanges(Link);
    Link->FSender = this;
    FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link) {
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
    if (Link->FSender == this)
        Link->FSender = nullptr;
}

void TCustomImageList::Change() {
    // A copy: a link's owner may register or unregister as it reacts.
    std::vector<TChangeLink*> links = FLinks;
    for (TChangeLink* link : links)
        if (link->OnChange)
            link->OnChange(this);
}

// The image list keeps its own copies, so the strip may go at the end of the method.
void TCustomImageList::AddResource(const std::string& Name) {
    TBitmap strip;
    strip.LoadFromResource(Name);
    AddMasked(strip.Handle(), strip.TransparentColor());
}

bool TCustomImageList::SetProperty(const std::string& PropName, const TLayoutValue& Value) {
    using T = TCustomImageList;
    static constexpr TLayoutProperty<T> properties[] = {
        IntegerProperty<T, &T::SetWidth>("Width"),
        IntegerProperty<T, &T::SetHeight>("Height"),
        TextProperty<T, &T::AddResource>("Bitmap.Resource"),
    };
    // Names this class does not know go to the component's own properties.
    return ApplyProperty(*this, properties, PropName, Value) ||
           TComponent::SetProperty(PropName, Value);
}
