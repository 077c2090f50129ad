#pragma once
// Unit VESKVersionInfo: a non-visual component that reads the
// version resource of one file through version.dll.
//
// Failures are quiet: no member lets an exception out. InfoExists tells
// whether the version block was loaded, an empty VersionString whether a
// version could be formatted, an empty GetValue answer that a value is missing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Component.h"

// Copy of the platform's fixed file information (VS_FIXEDFILEINFO), in its order.
struct TVSFixedFileInfo {
    std::uint32_t Signature = 0;
    std::uint32_t StrucVersion = 0;
    std::uint32_t FileVersionMS = 0;
    std::uint32_t FileVersionLS = 0;
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint32_t FileSubtype = 0;
    std::uint32_t FileDateMS = 0;
    std::uint32_t FileDateLS = 0;
};
static_assert(sizeof(TVSFixedFileInfo) == 52, "13 double words, as the platform lays them out");

class TVESKVersionInfo : public TComponent {
public:
    // The owner-only construction (form streaming) is the inherited one, not
    // overridden: VersionPrecision 0, no file name, nothing read.
    using TComponent::TComponent;
    // VersionPrecision 4; with UseExeFile true, reads the running executable at once.
    TVESKVersionInfo(TComponent* AOwner, bool UseExeFile);
    ~TVESKVersionInfo() override;

    // Published properties. The path is in wide characters, so a file in a
    // folder of any name is read.
    const std::wstring& FileName() const noexcept { return FFileName; }
    // Equal (exact, case-sensitive) value: nothing. Otherwise stores it,
    // empties VersionString and reads the file.
    void SetFileName(const std::wstring& Value) noexcept;
    // A path in the system's code page.
    void SetFileName(const std::string& Value) noexcept;
    bool InfoExists() const noexcept { return FInfoExists; }
    std::int32_t Language() const noexcept { return FLanguage; }
    std::int32_t CharSet() const noexcept { return FCharSet; }
    // The fixed-information double words, read as signed 32-bit.
    std::int32_t Signature() const noexcept { return AsSigned(FFixedInfo.Signature); }
    std::int32_t StrucVersion() const noexcept { return AsSigned(FFixedInfo.StrucVersion); }
    std::int32_t FileVersionMS() const noexcept { return AsSigned(FFixedInfo.FileVersionMS); }
    std::int32_t FileVersionLS() const noexcept { return AsSigned(FFixedInfo.FileVersionLS); }
    std::int32_t ProductVersionMS() const noexcept { return AsSigned(FFixedInfo.ProductVersionMS); }
    std::int32_t ProductVersionLS() const noexcept { return AsSigned(FFixedInfo.ProductVersionLS); }
    std::int32_t FileFlagsMask() const noexcept { return AsSigned(FFixedInfo.FileFlagsMask); }
    std::int32_t FileFlags() const noexcept { return AsSigned(FFixedInfo.FileFlags); }
    std::int32_t FileOS() const noexcept { return AsSigned(FFixedInfo.FileOS); }
    std::int32_t FileType() const noexcept { return AsSigned(FFixedInfo.FileType); }
    std::int32_t FileSubtype() const noexcept { return AsSigned(FFixedInfo.FileSubtype); }
    std::int32_t FileDateMS() const noexcept { return AsSigned(FFixedInfo.FileDateMS); }
    std::int32_t FileDateLS() const noexcept { return AsSigned(FFixedInfo.FileDateLS); }
    std::int32_t VersionPrecision() const noexcept { return FVersionPrecision; }
    // Equal value: nothing. Otherwise stores it and reads the file again;
    // VersionString is not emptied first.
    void SetVersionPrecision(std::int32_t Value) noexcept;
    const std::string& VersionString() const noexcept { return FVersionString; }

    // The string-table entry Name of the first translation of the last file
    // read, or empty.
    std::string GetValue(const std::string& Name) noexcept;

private:
    static std::int32_t AsSigned(std::uint32_t Value) noexcept {
        return static_cast<std::int32_t>(Value);
    }
    // Reads FileName again from scratch.
    void ReadVersionInfo() noexcept;
    // VerQueryValueA on FBuffer into FValuePtr and FValueLen; false when the
    // query fails or answers a place outside the buffer.
    bool QueryValue(const char* SubBlock) noexcept;
    // True when Count bytes from P lie inside FBuffer.
    bool InsideBuffer(const void* P, std::size_t Count) const noexcept;

    bool FInfoExists = false;
    std::uint32_t FInfoSize = 0;
    std::unique_ptr<std::byte[]> FBuffer;
    std::wstring FFileName;
    void* FValuePtr = nullptr;
    unsigned FValueLen = 0;
    std::int32_t FLanguage = 0;
    std::int32_t FCharSet = 0;
    std::string FTranslation; // FLangHex + FCharSetHex, at most 8 characters
    std::string FLangHex;     // 4 upper-case hexadecimal digits
    std::string FCharSetHex;  // 4 upper-case hexadecimal digits
    TVSFixedFileInfo FFixedInfo;
    std::string FVersionString;
    std::int32_t FVersionPrecision = 0;
};
