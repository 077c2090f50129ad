#pragma once
// Move-only owners for Win32 handles: each kind is a one-line alias, and every
// handle is released on every way out, errors included.

#include <windows.h>

#include <utility>

template <class T, auto Close> class TUniqueAny {
    static constexpr T Invalid = T{};

public:
    TUniqueAny() = default;
    explicit TUniqueAny(T value) : FValue(value) {}
    TUniqueAny(TUniqueAny&& other) noexcept : FValue(other.release()) {}
    TUniqueAny& operator=(TUniqueAny&& other) noexcept {
        reset(other.release());
        return *this;
    }
    TUniqueAny(const TUniqueAny&) = delete;
    TUniqueAny& operator=(const TUniqueAny&) = delete;
    ~TUniqueAny() { reset(); }

    T get() const { return FValue; }
    explicit operator bool() const { return FValue != Invalid; }
    T release() { return std::exchange(FValue, Invalid); }
    void reset(T value = Invalid) {
        T old = std::exchange(FValue, value);
        if (old != Invalid)
            Close(old);
    }

private:
    T FValue = Invalid;
};

inline void CloseHandleQuietly(HANDLE h) {
    CloseHandle(h);
}
inline void DeleteGdiObject(HGDIOBJ h) {
    DeleteObject(h);
}
inline void DeleteMemoryDC(HDC h) {
    DeleteDC(h);
}
inline void DestroyIconHandle(HICON h) {
    DestroyIcon(h);
}

using TUniqueHandle = TUniqueAny<HANDLE, CloseHandleQuietly>;
using TUniqueFont = TUniqueAny<HFONT, DeleteGdiObject>;
using TUniqueBrush = TUniqueAny<HBRUSH, DeleteGdiObject>;
using TUniquePen = TUniqueAny<HPEN, DeleteGdiObject>;
using TUniqueBitmap = TUniqueAny<HBITMAP, DeleteGdiObject>;
using TUniqueMemoryDC = TUniqueAny<HDC, DeleteMemoryDC>;
using TUniqueIcon = TUniqueAny<HICON, DestroyIconHandle>;

// A window's device context from GetDC, given back with ReleaseDC.
class TWindowDC {
public:
    explicit TWindowDC(HWND wnd) : FWnd(wnd), FDC(GetDC(wnd)) {}
    ~TWindowDC() {
        if (FDC)
            ReleaseDC(FWnd, FDC);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC get() const { return FDC; }

private:
    HWND FWnd;
    HDC FDC;
};

// BeginPaint and EndPaint as one scope.
class TPaintDC {
public:
    explicit TPaintDC(HWND wnd) : FWnd(wnd) { FDC = BeginPaint(wnd, &FPaint); }
    ~TPaintDC() { EndPaint(FWnd, &FPaint); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC get() const { return FDC; }
    const RECT& PaintRect() const { return FPaint.rcPaint; }

private:
    HWND FWnd;
    HDC FDC;
    PAINTSTRUCT FPaint{};
};

// Selects an object into a DC and puts the previous one back, so an object is
// never deleted while still selected.
class TSelectScope {
public:
    TSelectScope(HDC dc, HGDIOBJ obj) : FDC(dc), FOld(obj ? SelectObject(dc, obj) : nullptr) {}
    ~TSelectScope() {
        if (FOld)
            SelectObject(FDC, FOld);
    }
    TSelectScope(const TSelectScope&) = delete;
    TSelectScope& operator=(const TSelectScope&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// Saves a DC's whole state and restores it at the end of the scope.
class TSaveDCScope {
public:
    explicit TSaveDCScope(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
    ~TSaveDCScope() {
        if (FSaved)
            RestoreDC(FDC, FSaved);
    }
    TSaveDCScope(const TSaveDCScope&) = delete;
    TSaveDCScope& operator=(const TSaveDCScope&) = delete;

private:
    HDC FDC;
    int FSaved;
};
