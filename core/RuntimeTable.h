#pragma once
// Tables of functions loaded at run time, each made once on first use.

#include <windows.h>

#include <new>
#include <type_traits>

// The function Name of Module as an F, or nullptr when there is no Module
// (never the program's own) or it lacks the function.
template <class F> F ResolveEntry(HMODULE Module, const char* Name) noexcept {
    return Module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)))
                  : nullptr;
}

// Declares a member of a table of functions loaded at run time, named and
// typed as the platform declares Name, so that the compiler checks every call
// through it; it is read from Module, a member declared before it, and is
// nullptr when Module is, or lacks it:
//     struct TSoundApi {
//         HMODULE Module = LoadSystemLibrary("winmm.dll"); // or a TSystemLibrary
//         RUNTIME_ENTRY(Module, PlaySoundA);
//     };
// A function the platform's headers do not declare is declared once beside
// its table (never defined: it only gives the entry its type).
#define RUNTIME_ENTRY(Module, Name)                                                                \
    decltype(&::Name) Name = ResolveEntry<decltype(&::Name)>(Module, #Name)

template <class T> BOOL CALLBACK MakeRuntimeTable(PINIT_ONCE, PVOID Place, PVOID*) noexcept {
    ::new (Place) T;
    return TRUE;
}

// The process's one table T of functions loaded at run time, made at its
// first use by whichever thread asks first, while any other waits; it stays,
// as its libraries do, while the process lives. Making it cannot fail midway:
// what cannot be loaded is nullptr.
//     bool Play(const char* File) {
//         auto f = RuntimeTable<TSoundApi>().PlaySoundA;
//         return f && f(File, nullptr, SND_ASYNC | SND_FILENAME);
//     }
template <class T> const T& RuntimeTable() {
    static_assert(std::is_nothrow_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                  "made by calls that cannot fail, of handles and entries that need no release");
    static constinit INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    alignas(T) static constinit unsigned char place[sizeof(T)] = {};
    InitOnceExecuteOnce(&once, MakeRuntimeTable<T>, place, nullptr);
    return *std::launder(reinterpret_cast<const T*>(place));
}
