#pragma once
// Painting off screen, copied to the screen in one transfer.

#include <windows.h>

#include <optional>

#include "core/Handles.h"

// An off-screen picture of Area of Target: drawing goes to DC() in Target's
// coordinates, and the whole picture is copied to Target in one transfer when
// the scope ends. When the picture cannot be made, DC() is Target itself and
// the drawing goes straight there.
//
// The picture is drawn on one memory DC and bitmap in the screen's format,
// kept between paints of the thread that made them and grown to the largest
// area asked for: making and freeing them would cost more than the paint of a
// button. Each buffer gets the DC in the state it was made in; a buffer asked
// for while another is in use gets a DC and bitmap of its own.
class TDoubleBuffer {
public:
    TDoubleBuffer(HDC Target, const RECT& Area);
    ~TDoubleBuffer();
    TDoubleBuffer(const TDoubleBuffer&) = delete;
    TDoubleBuffer& operator=(const TDoubleBuffer&) = delete;

    HDC DC() const { return FDC ? FDC : FTarget; }
    // The picture is composed off screen.
    bool Buffered() const { return FDC != nullptr; }

private:
    HDC FTarget;
    RECT FArea;
    HDC FDC = nullptr;
    int FSavedState = 0;
    bool FShared = false;
    // A buffer of its own, when the kept one is in use.
    TUniqueMemoryDC FOwnDC;
    TUniqueBitmap FOwnBitmap;
    std::optional<TSelectScope> FOwnSelection;
};
