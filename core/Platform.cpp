/*
 * Wraps the system calls used across the program: the executable's path, conversions between code
 * pages and wide characters, a language's code page, the DLL search and system DLL loads, window
 * class registration, whole-file reads and writes, error texts and the Windows version. Most
 * functions give an empty or null result when the system call fails; class registration and the
 * file functions raise through RaiseLastError instead.
 */
#include "core/Platform.h"

#include <algorithm>
#include <cstring>

#include "core/Exception.h"
#include "core/Handles.h"

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // GetModuleFileNameW returns the characters copied without the terminating null; when the
        // buffer is too small, it fills the buffer and returns the buffer's size.
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) { // a full buffer means the path may have been cut
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) // longer than any Windows path
            return {};
        // Doubling from MAX_PATH tries 520, 1040 and so on up to 33280; if even 33280 is full, the
        // path is given up.
        path.resize(path.size() * 2);
    }
}

std::wstring ToWide(std::string_view Text, UINT CodePage) {
    const int size = static_cast<int>(Text.size());
    // The first call only measures: with no buffer it returns the count needed, or 0 on failure,
    // which leaves the result empty. The length is passed instead of -1, so no terminating null is
    // counted and the string holds exactly the text.
    std::wstring wide(std::max(MultiByteToWideChar(CodePage, 0, Text.data(), size, nullptr, 0), 0),
                      L'\0');
    MultiByteToWideChar(CodePage, 0, Text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string ToAnsi(const std::wstring& Text, UINT CodePage) {
    const int size = static_cast<int>(Text.size());
    // Measures, then converts, as ToWide does, and an empty or failed conversion likewise gives an
    // empty string.
    std::string text(
        std::max(WideCharToMultiByte(CodePage, 0, Text.data(), size, nullptr, 0, nullptr, nullptr),
                 0),
        '\0');
    WideCharToMultiByte(CodePage, 0, Text.data(), size, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
    return text;
}

UINT LanguageCodePage(const std::string& Name) {
    // An empty name is the platform's invariant locale, no language; an
    // unknown one leaves the answer 0.
    UINT codePage = 0;
    if (!Name.empty())
        GetLocaleInfoEx(ToWide(Name).c_str(), LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<wchar_t*>(&codePage), sizeof codePage / sizeof(wchar_t));
    return codePage;
}

void RestrictDllSearch() {
    // kernel32 is loaded in every Win32 process, so GetModuleHandleA finds it without loading it
    // and nothing needs freeing.
    const struct {
        HMODULE Module = GetModuleHandleA("kernel32.dll");
        RUNTIME_ENTRY(Module, SetDefaultDllDirectories);
        RUNTIME_ENTRY(Module, SetDllDirectoryA);
    } kernel;
    if (kernel.SetDefaultDllDirectories)
        kernel.SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (kernel.SetDllDirectoryA)
        kernel.SetDllDirectoryA(""); // takes the current folder out of the search
}

HMODULE LoadSystemLibrary(const char* FileName) noexcept {
    // Built in place: nothing here may fail but the load itself.
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    const size_t name = std::strlen(FileName);
    // The check leaves room for a backslash, the name and its terminating null: a 19-character
    // folder and a 9-character name need 19 + 1 + 9 = 29, under 260.
    if (length == 0 || length + 1 + name >= MAX_PATH)
        return nullptr;
    // The backslash is added only when the folder does not already end in one.
    if (path[length - 1] != '\\')
        path[length++] = '\\';
    std::memcpy(path + length, FileName, name + 1);
    return LoadLibraryA(path);
}

void RegisterWindowClass(const WNDCLASSA& Class) {
    WNDCLASSA registered;
    // When GetClassInfoA finds the class, registration is skipped; otherwise a failed
    // RegisterClassA raises.
    if (!GetClassInfoA(Class.hInstance, Class.lpszClassName, &registered) &&
        !RegisterClassA(&Class))
        RaiseLastError({"Cannot register window class ", Class.lpszClassName});
}

namespace {

// Shown names the file in messages.
std::string ReadFileBytes(const std::wstring& Path, std::string_view Shown) {
    TUniqueFile file(CreateFileW(Path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    if (!file)
        RaiseLastError({"cannot read ", Shown});
    std::string bytes;
    char buffer[65536];
    DWORD n;
    // The loop ends when ReadFile fails or returns zero bytes, which marks the end of the file.
    while (ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

void WriteFileBytes(const std::wstring& Path, std::string_view Shown, const std::string& Bytes) {
    TUniqueFile file(
        CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (!file ||
        !WriteFile(file.get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr) ||
        written != Bytes.size())
        RaiseLastError({"cannot write ", Shown});
}

} // namespace

std::string ReadWholeFile(const std::string& Path) {
    return ReadFileBytes(ToWide(Path), Path);
}

std::string ReadWholeFile(const std::wstring& Path) {
    return ReadFileBytes(Path, ToAnsi(Path, CP_UTF8));
}

void WriteWholeFile(const std::string& Path, const std::string& Bytes) {
    WriteFileBytes(ToWide(Path), Path, Bytes);
}

void WriteWholeFile(const std::wstring& Path, const std::string& Bytes) {
    WriteFileBytes(Path, ToAnsi(Path, CP_UTF8), Bytes);
}

namespace {
void ReleaseLocal(char* Text) {
    LocalFree(Text);
}
using TUniqueLocalText = TUniqueAny<char*, ReleaseLocal>;
} // namespace

std::string SysErrorMessage(DWORD Error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // The buffer that FormatMessageA allocated is freed through owner with LocalFree on every way
    // out.
    const TUniqueLocalText owner(text);
    if (length == 0 || !text)
        return {};
    // The text is cut to 255 characters, then trailing blanks, line breaks and full stops are
    // trimmed: a text ending in "specified.\r\n" ends in "specified".
    std::string message(text, std::min<DWORD>(length, 255));
    while (!message.empty() &&
           (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

bool ReadWindowsVersion(OSVERSIONINFOA& Info, TVersionQuery Query) {
    // The structure is zeroed and its size set, because the call reads the size to know which
    // structure it was given.
    Info = OSVERSIONINFOA{};
    Info.dwOSVersionInfoSize = sizeof Info;
    return Query(&Info) != FALSE;
}

bool IsNTPlatform(const OSVERSIONINFOA& Info) {
    return Info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool VersionAtLeast(const OSVERSIONINFOA& Info, DWORD Major, DWORD Minor) {
    // For example, 10.0 is at least 6.2, since its major number is greater even though its minor 0
    // is below 2.
    return Info.dwMajorVersion > Major ||
           (Info.dwMajorVersion == Major && Info.dwMinorVersion >= Minor);
}

bool IsWinNT() {
    OSVERSIONINFOA info;
    // info needs no clearing here, because ReadWindowsVersion clears it first.
    return ReadWindowsVersion(info) && IsNTPlatform(info);
}
