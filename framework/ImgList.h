#pragma once
// Image lists: pictures of one size, drawn with a mask, kept by the platform's
// own image lists (comctl32). The library is loaded from the system folder on
// the first image list made, so a program that never makes one never loads it.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handles.h"

namespace ImageLists {

// comctl32's image lists can be used.
bool Available();
// Destroys an image list (for the owner below).
void Destroy(HIMAGELIST List);

} // namespace ImageLists

using TUniqueImageList = TUniqueAny<HIMAGELIST, ImageLists::Destroy>;

class TCustomImageList;

// Registered with an image list, which calls OnChange after each change of
// its pictures. A link unregisters itself when it goes.
class TChangeLink {
public:
    TChangeLink() = default;
    ~TChangeLink();
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;

    TCustomImageList* Sender() const { return FSender; }
    std::function<void(TObject* Sender)> OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner, int AWidth = 16, int AHeight = 16);
    ~TCustomImageList() override;

    // The size of every picture. A change empties the list.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }
    void SetSize(int AWidth, int AHeight);
    int Count() const;

    // Adds the pictures of Strip, Width() pixels wide each, side by side; the
    // pixels of MaskColor are transparent. Returns the index of the first.
    int AddMasked(HBITMAP Strip, COLORREF MaskColor);
    // Puts the picture of Width() x Height() at the top left of Source in
    // place of picture Index.
    void ReplaceMasked(int Index, HDC Source, COLORREF MaskColor);
    // Makes the list hold Value pictures; added ones are empty.
    void SetCount(int Value);
    void Clear();
    // Draws picture Index with its top left at (X, Y); Style is the platform's
    // ILD_ drawing style, Back the colour behind the picture for ILD_NORMAL.
    // False when there is no such picture.
    bool Draw(HDC DC, int Index, int X, int Y, UINT Style, COLORREF Back) const;

    void RegisterChanges(TChangeLink* Link);
    void UnRegisterChanges(TChangeLink* Link);

    // Width, Height, and Bitmap.Resource: a BITMAP resource whose pictures
    // are added, their transparent colour its bottom-left pixel.
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    // Tells every registered link.
    void Change();

private:
    HIMAGELIST Handle() const;
    void AddResource(const std::string& Name);

    int FWidth, FHeight;
    mutable TUniqueImageList FHandle; // made on first use
    std::vector<TChangeLink*> FLinks;
};

// The image list a stored layout names.
class TImageList : public TCustomImageList {
public:
    explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};
