/*
 * Draws on a top-down 32-bit DIB section selected into a memory DC and reads pixels straight from
 * its memory, so values come back exact at any screen depth.
 */
#pragma once
// A 32-bit memory canvas whose pixels a test can read back exactly.

#include <windows.h>

#include <optional>

#include "core/Handles.h"

class TPixelCanvas {
public:
    TPixelCanvas(int Width, int Height, COLORREF Fill) : FWidth(Width), FHeight(Height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = Width;
        bi.bmiHeader.biHeight = -Height; // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        FDC.reset(CreateCompatibleDC(nullptr));
        FBitmap.reset(CreateDIBSection(FDC.get(), &bi, DIB_RGB_COLORS, &FBits, nullptr, 0));
        // The section is selected into the DC, so drawing on DC() lands in FBits.
        FSelect.emplace(FDC.get(), FBitmap.get());
        RECT r{0, 0, Width, Height};
        TUniqueBrush brush(CreateSolidBrush(Fill));
        FillRect(FDC.get(), &r, brush.get());
    }
    TPixelCanvas(const TPixelCanvas&) = delete;
    TPixelCanvas& operator=(const TPixelCanvas&) = delete;

    HDC DC() const { return FDC.get(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // GdiFlush makes pending drawing reach memory first. X and Y must lie inside the canvas. Each
    // pixel is a DWORD with blue in the low byte, so 0x00FF8000 gives RGB(255, 128, 0).
    COLORREF Pixel(int X, int Y) const {
        GdiFlush();
        DWORD v = static_cast<const DWORD*>(FBits)[Y * FWidth + X];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int FWidth, FHeight;
    TUniqueMemoryDC FDC;
    TUniqueBitmap FBitmap;
    void* FBits = nullptr;
    std::optional<TSelectScope> FSelect; // put back before the bitmap goes
};
