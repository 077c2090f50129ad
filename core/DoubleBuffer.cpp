#include "core/DoubleBuffer.h"

#include <algorithm>

namespace {

// Makes a memory DC with a bitmap of Width x Height in the screen's format
// selected; false, with nothing changed, when they cannot be made.
bool MakeBuffer(TUniqueMemoryDC& DC, TUniqueBitmap& Bitmap, std::optional<TSelectScope>& Selection,
                int Width, int Height) {
    TUniqueWindowDC screen = ClientDC(nullptr);
    TUniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
    TUniqueBitmap bitmap(dc ? CreateCompatibleBitmap(screen.get(), Width, Height) : nullptr);
    if (!bitmap)
        return false;
    Selection.reset(); // the old bitmap is let go before it is freed
    DC = std::move(dc);
    Bitmap = std::move(bitmap);
    Selection.emplace(DC.get(), Bitmap.get());
    return true;
}

// The picture kept for the double buffers of the user-interface thread, the
// only one that paints.
struct TKeptBuffer {
    TUniqueMemoryDC DC;
    TUniqueBitmap Bitmap;
    std::optional<TSelectScope> Selection;
    SIZE Size{0, 0};
    bool InUse = false;
};

constinit TKeptBuffer Kept;

} // namespace

TDoubleBuffer::TDoubleBuffer(HDC Target, const RECT& Area) : FTarget(Target), FArea(Area) {
    const int width = Area.right - Area.left, height = Area.bottom - Area.top;
    if (width <= 0 || height <= 0)
        return;
    if (!Kept.InUse) {
        const int w = std::max<int>(Kept.Size.cx, width), h = std::max<int>(Kept.Size.cy, height);
        if ((w > Kept.Size.cx || h > Kept.Size.cy) &&
            MakeBuffer(Kept.DC, Kept.Bitmap, Kept.Selection, w, h))
            Kept.Size = {w, h};
        if (Kept.Size.cx >= width && Kept.Size.cy >= height) {
            Kept.InUse = FShared = true;
            FDC = Kept.DC.get();
        }
    }
    if (!FDC && MakeBuffer(FOwnDC, FOwnBitmap, FOwnSelection, width, height))
        FDC = FOwnDC.get();
    if (!FDC)
        return;
    FSavedState = SaveDC(FDC);
    SetViewportOrgEx(FDC, -Area.left, -Area.top, nullptr);
    // The kept picture may be far larger than the area: drawing beyond it
    // (a parent's whole background beneath a small button) would only cost.
    IntersectClipRect(FDC, Area.left, Area.top, Area.right, Area.bottom);
}

TDoubleBuffer::~TDoubleBuffer() {
    if (!FDC)
        return;
    BitBlt(FTarget, FArea.left, FArea.top, FArea.right - FArea.left, FArea.bottom - FArea.top, FDC,
           FArea.left, FArea.top, SRCCOPY);
    RestoreDC(FDC, FSavedState);
    if (FShared)
        Kept.InUse = false;
}
