#pragma once
// Pictures made in code for the picture tests.

#include <windows.h>

#include <memory>
#include <vector>

#include "framework/Graphics.h"

// A strip of square cells (Height wide), cell i filled with
// Colours[i % size], inside a one-pixel ring of Frame and, outermost, a ring
// of Key, which is also the strip's bottom-left pixel.
inline std::unique_ptr<TBitmap> PictureStrip(int Width, int Height,
                                             const std::vector<COLORREF>& Colours,
                                             COLORREF Key = RGB(255, 0, 255),
                                             COLORREF Frame = RGB(255, 0, 255)) {
    TMemoryBitmap strip(Width, Height, Key);
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y) {
            const int cx = x % Height;
            const int ring = std::min({cx, y, Height - 1 - cx, Height - 1 - y});
            if (ring > 0)
                SetPixel(strip.DC(), x, y,
                         ring == 1 ? Frame : Colours[(x / Height) % Colours.size()]);
        }
    auto result = std::make_unique<TBitmap>();
    result->SetHandle(strip.Detach().release());
    return result;
}

// A Size x Size picture of Back with a one-pixel cross of Ink through (8, 8).
inline std::unique_ptr<TBitmap> CrossPicture(int Size, COLORREF Back, COLORREF Ink) {
    TMemoryBitmap picture(Size, Size, Back);
    for (int i = 0; i < Size; ++i) {
        SetPixel(picture.DC(), 8, i, Ink);
        SetPixel(picture.DC(), i, 8, Ink);
    }
    auto result = std::make_unique<TBitmap>();
    result->SetHandle(picture.Detach().release());
    return result;
}
