/*
 * TDoubleBuffer draws into a memory bitmap and copies it onto the target DC when destroyed; if any
 * step of the constructor fails, nothing is copied.
 */
#include "core/Handles.h"

TDoubleBuffer::TDoubleBuffer(HDC Target, const RECT& Area) : FTarget(Target), FArea(Area) {
    const int width = Area.right - Area.left, height = Area.bottom - Area.top;
    FMemory.reset(CreateCompatibleDC(Target));
    if (!FMemory || width <= 0 || height <= 0)
        return;
    FBitmap.reset(CreateCompatibleBitmap(Target, width, height));
    if (!FBitmap)
        return;
    FOldBitmap = SelectObject(FMemory.get(), FBitmap.get());
    // Shifting the origin lets callers draw in the target's coordinates: with Area.left 10, a
    // point drawn at x 10 lands in bitmap column 0.
    SetViewportOrgEx(FMemory.get(), -Area.left, -Area.top, nullptr);
}

TDoubleBuffer::~TDoubleBuffer() {
    if (!FBitmap)
        return;
    BitBlt(FTarget, FArea.left, FArea.top, FArea.right - FArea.left, FArea.bottom - FArea.top,
           FMemory.get(), FArea.left, FArea.top, SRCCOPY);
    SelectObject(FMemory.get(), FOldBitmap);
}
