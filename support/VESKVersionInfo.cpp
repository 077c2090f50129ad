#include "support/VESKVersionInfo.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/CodePage.h"
#include "core/ExecutablePath.h"
#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"

namespace {

// version.dll is not among the libraries the loader always takes from the
// system folder, so a copy planted beside the launcher on a medium would be
// loaded in its place. It is loaded by its full path in the system folder.
struct TVersionApi {
    HMODULE Module = LoadSystemLibrary("version.dll"); // stays loaded
    RUNTIME_ENTRY(Module, GetFileVersionInfoSizeW);
    RUNTIME_ENTRY(Module, GetFileVersionInfoW);
    RUNTIME_ENTRY(Module, VerQueryValueA);
    // All or nothing: a block is read only with all three.
    bool Whole = GetFileVersionInfoSizeW && GetFileVersionInfoW && VerQueryValueA;
};

const TVersionApi& VersionApi() {
    return RuntimeTable<TVersionApi>();
}

// Value as exactly 4 upper-case hexadecimal digits, zero-padded.
std::string Hex4(std::uint32_t Value) {
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, Value >>= 4)
        text[i] = "0123456789ABCDEF"[Value & 0xF];
    return text;
}

// The first Precision of the four 16-bit parts of the file version,
// in unsigned decimal joined by "."; empty outside 1 to 4.
std::string FormatVersion(std::int32_t Precision, std::uint32_t MS, std::uint32_t LS) {
    if (Precision < 1 || Precision > 4)
        return {};
    const std::uint32_t parts[4] = {MS >> 16, MS & 0xFFFF, LS >> 16, LS & 0xFFFF};
    std::string text = std::to_string(parts[0]);
    for (std::int32_t i = 1; i < Precision; ++i) {
        text += '.';
        text += std::to_string(parts[i]);
    }
    return text;
}

} // namespace

TVESKVersionInfo::TVESKVersionInfo(TComponent* AOwner, bool UseExeFile) : TComponent(AOwner) {
    FLanguage = 0;
    FCharSet = 0;
    FVersionPrecision = 4;
    FVersionString.clear();
    if (UseExeFile) {
        try {
            SetFileName(ExecutablePath());
        } catch (...) {
            // No memory for the path: nothing is read, as with UseExeFile false.
        }
    }
}

TVESKVersionInfo::~TVESKVersionInfo() {
    FBuffer.reset();
}

void TVESKVersionInfo::SetFileName(const std::string& Value) noexcept {
    try {
        SetFileName(ToWide(Value));
    } catch (...) {
        // no memory for the wide path: the component stays as it was
    }
}

void TVESKVersionInfo::SetFileName(const std::wstring& Value) noexcept {
    if (Value == FFileName)
        return;
    try {
        FFileName = Value;
    } catch (...) {
        return; // no memory for the new name: the component stays as it was
    }
    FVersionString.clear();
    ReadVersionInfo();
}

void TVESKVersionInfo::SetVersionPrecision(std::int32_t Value) noexcept {
    if (Value == FVersionPrecision)
        return;
    FVersionPrecision = Value;
    ReadVersionInfo();
}

bool TVESKVersionInfo::InsideBuffer(const void* P, std::size_t Count) const noexcept {
    if (!FBuffer || !P)
        return false;
    const auto begin = reinterpret_cast<std::uintptr_t>(FBuffer.get());
    const auto end = begin + FInfoSize;
    const auto at = reinterpret_cast<std::uintptr_t>(P);
    return at >= begin && at <= end && Count <= end - at;
}

bool TVESKVersionInfo::QueryValue(const char* SubBlock) noexcept {
    UINT length = 0;
    FValuePtr = nullptr;
    const BOOL found = VersionApi().Whole &&
                       VersionApi().VerQueryValueA(FBuffer.get(), SubBlock, &FValuePtr, &length);
    FValueLen = length;
    // version.dll only ever points into the block it was given; anything else
    // is treated as a failed query rather than read.
    return found && InsideBuffer(FValuePtr, 0);
}

void TVESKVersionInfo::ReadVersionInfo() noexcept {
    // The size of the version block; 0 when the file has none or is missing.
    DWORD ignoredHandle = 0;
    FInfoSize = VersionApi().Whole
                    ? VersionApi().GetFileVersionInfoSizeW(FFileName.c_str(), &ignoredHandle)
                    : 0;
    FInfoExists = FInfoSize != 0;
    try {
        // A fresh buffer of that size (none for size 0).
        FBuffer.reset();
        if (FInfoSize != 0)
            FBuffer = std::make_unique_for_overwrite<std::byte[]>(FInfoSize);

        // Load the block; stop when there is none.
        if (FInfoExists)
            FInfoExists = VersionApi().GetFileVersionInfoW(FFileName.c_str(), 0, FInfoSize,
                                                           FBuffer.get()) != FALSE;
        if (!FInfoExists) {
            FBuffer.reset(); // a block that failed to load is not kept
            return;
        }

        // The root value: the fixed file information.
        if (!QueryValue("\\"))
            return;
        if (FValueLen > FInfoSize)
            return;

        // Copy it, never more than the record holds; a shorter value
        // leaves the rest of the record as it was.
        const std::size_t fixedBytes = std::min<std::size_t>(FValueLen, sizeof FFixedInfo);
        if (!InsideBuffer(FValuePtr, fixedBytes))
            return;
        std::memcpy(&FFixedInfo, FValuePtr, fixedBytes);

        // The first entry of the translation array: language in the
        // low, code page in the high 16 bits. An array without a whole entry
        // counts as no translation table.
        if (!QueryValue("\\VarFileInfo\\Translation"))
            return;
        std::uint32_t entry = 0;
        if (FValueLen < sizeof entry || !InsideBuffer(FValuePtr, sizeof entry))
            return;
        std::memcpy(&entry, FValuePtr, sizeof entry);
        FLanguage = static_cast<std::int32_t>(entry & 0xFFFF);
        FCharSet = static_cast<std::int32_t>(entry >> 16);

        // The string-table key, for example 040904E4.
        FLangHex = Hex4(static_cast<std::uint32_t>(FLanguage));
        FCharSetHex = Hex4(static_cast<std::uint32_t>(FCharSet));
        FTranslation = FLangHex + FCharSetHex;

        // The dotted file version (never the product version).
        FVersionString =
            FormatVersion(FVersionPrecision, FFixedInfo.FileVersionMS, FFixedInfo.FileVersionLS);
    } catch (...) {
        // Memory exhausted or any other failure: no buffer, no report.
        FBuffer.reset();
    }
}

std::string TVESKVersionInfo::GetValue(const std::string& Name) noexcept {
    if (!FBuffer || !FInfoExists)
        return {};
    try {
        const std::string path = "\\StringFileInfo\\" + FTranslation + "\\" + Name;
        if (!QueryValue(path.c_str()))
            return {};
        // The zero-terminated ANSI text, never read past the buffer's end.
        const char* text = static_cast<const char*>(FValuePtr);
        const std::size_t room = static_cast<std::size_t>(
            reinterpret_cast<const char*>(FBuffer.get()) + FInfoSize - text);
        return std::string(text, strnlen(text, room));
    } catch (...) {
        return {};
    }
}
