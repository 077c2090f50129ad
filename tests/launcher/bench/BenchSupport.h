#pragma once
// What the in-process benchmarks share: handling messages for a while, a
// first window that wakes the system's windowing, and paint timing.

#include <windows.h>

#include "framework/Controls.h"

// Handles the messages that come within Ms milliseconds.
inline void Pump(int Ms) {
    DWORD end = GetTickCount() + Ms;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    } while (GetTickCount() < end);
}

// A window of the system's own class, shown, painted and gone again: what the
// first window of a process makes for good is not the window measured.
inline void WakeWindowing() {
    HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    HDC dc = GetDC(w);
    TextOutA(dc, 0, 0, "x", 1);
    ReleaseDC(w, dc);
    Pump(50);
    DestroyWindow(w);
    Pump(50);
}

// Milliseconds one paint of Control takes: the average over a batch of
// paints, the best of several batches, so that other work on the machine does
// not count. Each batch starts, as a paint of the running program does, from
// a message loop with nothing left to do: Wine hands the pictures of a thread
// that has not waited for messages in a while to the X server within every
// paint, which would make a button measured later in a run seem slower.
inline double PaintMs(TControl* Control) {
    constexpr int Batches = 40, PaintsPerBatch = 25;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    double best = 1e9;
    for (int batch = 0; batch < Batches; ++batch) {
        Pump(1);
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        for (int i = 0; i < PaintsPerBatch; ++i)
            Control->Repaint();
        QueryPerformanceCounter(&b);
        double ms = 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) /
                    static_cast<double>(f.QuadPart) / PaintsPerBatch;
        best = ms < best ? ms : best;
    }
    return best;
}
