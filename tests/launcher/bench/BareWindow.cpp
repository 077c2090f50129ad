// The yardstick for the launcher's start-up time: the least a Win32 program
// needs to show a borderless 420 x 318 window painted with one bitmap.
#include <windows.h>

#include <cstdint>

namespace {

constexpr int kClientWidth = 420;
constexpr int kClientHeight = 318;
constexpr int kBitmapWidth = 420;
constexpr int kBitmapHeight = 315;

HBITMAP gPicture; // one per process, made before the window exists

// A vertical gradient with a light band, so the stretch has real pixels to move.
HBITMAP MakePicture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kBitmapWidth;
    info.bmiHeader.biHeight = -kBitmapHeight; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    auto* pixel = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < kBitmapHeight; ++y) {
        const std::uint32_t shade = 40 + y * 120 / kBitmapHeight;
        for (int x = 0; x < kBitmapWidth; ++x) {
            const bool band = y > 195 && y < 240 && x > 170 && x < 372;
            const std::uint32_t blue = band ? 235 : shade + 60;
            const std::uint32_t green = band ? 235 : shade / 2 + 30;
            const std::uint32_t red = band ? 235 : shade / 4;
            *pixel++ = (red << 16) | (green << 8) | blue;
        }
    }
    return bitmap;
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, gPicture);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, kClientWidth, kClientHeight, memory, 0, 0, kBitmapWidth, kBitmapHeight,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    EndPaint(window, &ps);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the picture covers every pixel
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    gPicture = MakePicture();
    if (!gPicture)
        return 1;

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "BareWindow";
    if (!RegisterClassA(&wc))
        return 1;

    // WS_POPUP has no frame, so the window rectangle is the client rectangle.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kClientWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kClientHeight) / 2;
    HWND window = CreateWindowExA(0, wc.lpszClassName, "Bare window", WS_POPUP, x, y, kClientWidth,
                                  kClientHeight, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DeleteObject(gPicture);
    return static_cast<int>(msg.wParam);
}
