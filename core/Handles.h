#pragma once
// Move-only owners for Win32 handles: each kind is a one-line alias, and every
// handle is released on every way out, errors included.

#include <windows.h>

#include <utility>

// What an owner holds when it holds nothing: null for most handle kinds, the
// platform's INVALID_HANDLE_VALUE for files and searches.
template <class T> struct TNullIsNone {
    static constexpr T None() { return T{}; }
};
struct TInvalidIsNone {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
};

template <class T, auto Close, class Policy = TNullIsNone<T>> class TUniqueAny {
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
    explicit operator bool() const { return FValue != Policy::None(); }
    T release() { return std::exchange(FValue, Policy::None()); }
    void reset(T value = Policy::None()) {
        T old = std::exchange(FValue, value);
        if (old != Policy::None())
            Close(old);
    }
    // Releases what is held and gives the place a creating call fills:
    // OpenProcessToken(process, access, token.put()).
    T* put() {
        reset();
        return &FValue;
    }

private:
    T FValue = Policy::None();
};

// The system's functions are imported, so their addresses are not constants:
// each owner kind closes through a function of its own.
inline void CloseHandleQuietly(HANDLE h) {
    CloseHandle(h);
}
inline void CloseFindQuietly(HANDLE h) {
    FindClose(h);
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
inline void CloseRegistryKey(HKEY h) {
    RegCloseKey(h);
}
inline void UnmapViewQuietly(void* p) {
    UnmapViewOfFile(p);
}
inline void DestroyWindowHandle(HWND h) {
    DestroyWindow(h);
}
inline void FreeModuleQuietly(HMODULE h) {
    FreeLibrary(h);
}

using TUniqueHandle = TUniqueAny<HANDLE, CloseHandleQuietly>;
using TUniqueFile = TUniqueAny<HANDLE, CloseHandleQuietly, TInvalidIsNone>;
using TUniqueFind = TUniqueAny<HANDLE, CloseFindQuietly, TInvalidIsNone>;
using TUniqueFont = TUniqueAny<HFONT, DeleteGdiObject>;
using TUniqueBrush = TUniqueAny<HBRUSH, DeleteGdiObject>;
using TUniquePen = TUniqueAny<HPEN, DeleteGdiObject>;
using TUniqueBitmap = TUniqueAny<HBITMAP, DeleteGdiObject>;
using TUniqueMemoryDC = TUniqueAny<HDC, DeleteMemoryDC>;
using TUniqueIcon = TUniqueAny<HICON, DestroyIconHandle>;
using TUniqueRegKey = TUniqueAny<HKEY, CloseRegistryKey>;
// A view of a file mapping (MapViewOfFile).
using TUniqueView = TUniqueAny<void*, UnmapViewQuietly>;
using TUniqueWindow = TUniqueAny<HWND, DestroyWindowHandle>;
using TUniqueModule = TUniqueAny<HMODULE, FreeModuleQuietly>;

// Owns one reference to a COM object.
template <class T> class TComRef {
public:
    TComRef() = default;
    // Takes over a reference the caller holds.
    explicit TComRef(T* Pointer) : FPointer(Pointer) {}
    TComRef(TComRef&& Other) noexcept : FPointer(std::exchange(Other.FPointer, nullptr)) {}
    TComRef& operator=(TComRef&& Other) noexcept {
        TComRef(std::move(Other)).Swap(*this);
        return *this;
    }
    ~TComRef() {
        if (FPointer)
            FPointer->Release();
    }
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    T* operator->() const { return FPointer; }
    T* get() const { return FPointer; }
    explicit operator bool() const { return FPointer != nullptr; }
    // For the calls that hand out a new reference: the one held goes first.
    T** put() {
        TComRef().Swap(*this);
        return &FPointer;
    }
    // For the calls that hand out a reference as a void**.
    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    void Swap(TComRef& Other) noexcept { std::swap(FPointer, Other.FPointer); }
    T* FPointer = nullptr;
};

// A window's device context, given back to its window with ReleaseDC.
class TUniqueWindowDC {
public:
    TUniqueWindowDC() = default;
    TUniqueWindowDC(HWND wnd, HDC dc) : FWnd(wnd), FDC(dc) {}
    TUniqueWindowDC(TUniqueWindowDC&& other) noexcept
        : FWnd(other.FWnd), FDC(std::exchange(other.FDC, nullptr)) {}
    TUniqueWindowDC& operator=(TUniqueWindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            FWnd = other.FWnd;
            FDC = std::exchange(other.FDC, nullptr);
        }
        return *this;
    }
    TUniqueWindowDC(const TUniqueWindowDC&) = delete;
    TUniqueWindowDC& operator=(const TUniqueWindowDC&) = delete;
    ~TUniqueWindowDC() { reset(); }

    HDC get() const { return FDC; }
    explicit operator bool() const { return FDC != nullptr; }
    void reset() {
        if (HDC dc = std::exchange(FDC, nullptr))
            ReleaseDC(FWnd, dc);
    }

private:
    HWND FWnd = nullptr;
    HDC FDC = nullptr;
};

// The client area's DC (GetDC; the screen's for nullptr).
inline TUniqueWindowDC ClientDC(HWND Wnd) {
    return TUniqueWindowDC(Wnd, GetDC(Wnd));
}
// The whole window's DC, frame included (GetWindowDC).
inline TUniqueWindowDC WindowDC(HWND Wnd) {
    return TUniqueWindowDC(Wnd, GetWindowDC(Wnd));
}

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
    TSelectScope(TSelectScope&& other) noexcept
        : FDC(other.FDC), FOld(std::exchange(other.FOld, nullptr)) {}
    TSelectScope& operator=(TSelectScope&&) = delete;
    TSelectScope(const TSelectScope&) = delete;
    TSelectScope& operator=(const TSelectScope&) = delete;
    ~TSelectScope() {
        if (FOld)
            SelectObject(FDC, FOld);
    }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// auto font = SelectInto(dc, font.get()): selected until the scope ends.
inline TSelectScope SelectInto(HDC DC, HGDIOBJ Object) {
    return TSelectScope(DC, Object);
}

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
