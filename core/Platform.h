#pragma once
// What every layer asks of the system itself: the running program's path,
// libraries from the system folder, error texts and the version.

#include <windows.h>

#include <new>
#include <string>
#include <string_view>
#include <type_traits>

// The full path of the running executable, in wide characters: a folder of
// any name keeps its name, which the 8-bit path would not outside the
// system's code page. Empty when it cannot be had.
std::wstring ExecutablePath();

// Text in CodePage (the system's by default) as wide characters, and back.
std::wstring ToWide(std::string_view Text, UINT CodePage = CP_ACP);
std::string ToAnsi(const std::wstring& Text, UINT CodePage = CP_ACP);

// The 8-bit code page a language writes in, the language named as the
// platform names locales ("ru", "pt-BR"); 0 when it has none (it writes in
// Unicode only) or the name is no language the system knows.
UINT LanguageCodePage(const std::string& Name);

// Makes every later DLL load of the process, the system's own delayed ones
// included, search the system folder only: never the program's folder (a
// writable medium may carry a DLL named like a system library) nor the current
// folder. Both calls are looked up at run time, for systems that lack them.
void RestrictDllSearch();

// Loads a system DLL by its full path in the system folder, so that a file of
// the same name beside the program (on the medium) is never picked up;
// nullptr when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* FileName) noexcept;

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
//         HMODULE Module = LoadSystemLibrary("winmm.dll");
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

// An object of the whole process, there before any code runs (constant
// initialised) and never destroyed: the destructors of objects that live as
// long as the process, in whatever order they run, may still use it.
template <class T> class TLasting {
public:
    constexpr TLasting() : FValue() {}
    ~TLasting() {}
    T& operator*() { return FValue; }
    T* operator->() { return &FValue; }

private:
    union {
        T FValue;
    };
};

// Registers Class unless its module already has a class of its name: each
// class once, by its first window, and again after a window that could not
// be made. Raises with the system's reason.
void RegisterWindowClass(const WNDCLASSA& Class);

// The whole file, or raises with the system's reason. A Path in the system's
// code page is named as given; one in wide characters (a name in any script)
// is named in UTF-8.
std::string ReadWholeFile(const std::string& Path);
std::string ReadWholeFile(const std::wstring& Path);
// Replaces the file's contents with Bytes, or raises with the system's reason.
void WriteWholeFile(const std::string& Path, const std::string& Bytes);
void WriteWholeFile(const std::wstring& Path, const std::string& Bytes);

// The system's text for an error code, at most 255 characters, without the
// trailing line break, blanks and full stop; empty when there is none.
std::string SysErrorMessage(DWORD Error);

// Fills Info with the system's version through Query (the platform's own
// call, or a test's stand-in); false when it cannot be read.
using TVersionQuery = decltype(&::GetVersionExA);
bool ReadWindowsVersion(OSVERSIONINFOA& Info, TVersionQuery Query = ::GetVersionExA);
// The NT platform family.
bool IsNTPlatform(const OSVERSIONINFOA& Info);
// The version number is Major.Minor or later, whatever the platform.
bool VersionAtLeast(const OSVERSIONINFOA& Info, DWORD Major, DWORD Minor);
// The running system is of the NT family.
bool IsWinNT();
