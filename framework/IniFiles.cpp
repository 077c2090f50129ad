#include "framework/IniFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "core/Exception.h"
#include "core/Platform.h"

namespace {
constexpr DWORD ValueBufferSize = 2048;

// The reader answers a list of names as zero-terminated strings one after
// the other; a full buffer is asked again with twice the room.
template <class Read> std::vector<std::string> ReadNameList(Read ReadInto) {
    std::vector<wchar_t> buffer(4096);
    DWORD n;
    while ((n = ReadInto(buffer.data(), static_cast<DWORD>(buffer.size()))) >= buffer.size() - 2)
        buffer.resize(buffer.size() * 2);
    std::vector<std::string> names;
    for (const wchar_t* p = buffer.data(); p < buffer.data() + n && *p; p += wcslen(p) + 1)
        names.push_back(ToAnsi(p));
    return names;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool TryStrToInt(const std::string& S, int& Value) {
    size_t i = 0;
    while (i < S.size() && S[i] == ' ')
        ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == '-' || S[i] == '+'))
        negative = S[i++] == '-';
    bool hex = false;
    if (i < S.size() && (S[i] == '$' || S[i] == 'x' || S[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == S.size())
        return false;
    uint64_t v = 0;
    for (; i < S.size(); ++i) {
        int d = hex ? HexDigit(S[i]) : (S[i] >= '0' && S[i] <= '9' ? S[i] - '0' : -1);
        if (d < 0)
            return false;
        v = v * (hex ? 16 : 10) + d;
        if (v > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return false;
    }
    if (hex) {
        // Hexadecimal digits give the 32 bits as they stand: $FFFFFFFF is -1.
        uint32_t bits = static_cast<uint32_t>(v);
        Value = static_cast<int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    if (!negative && v > INT32_MAX)
        return false;
    Value =
        negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : static_cast<int32_t>(v);
    return true;
}

TIniFile::TIniFile(const std::string& FileName) : FFileName(ToWide(FileName)) {}

std::string TIniFile::ReadText(const std::string& Section, const std::string& Ident,
                               const std::string& Default) const {
    // A value ends at its line's end, so this can only be the default: the
    // key is missing. The caller's default then comes back as it was given.
    static const wchar_t Missing[] = L"\n";
    wchar_t buffer[ValueBufferSize];
    const DWORD n = GetPrivateProfileStringW(ToWide(Section).c_str(), ToWide(Ident).c_str(),
                                             Missing, buffer, ValueBufferSize, FFileName.c_str());
    if (n == 1 && buffer[0] == L'\n')
        return Default;
    // The reader decodes an 8-bit file in the system's code page: encoded
    // again in it, the text is the file's own bytes, as the 8-bit reader
    // gives them.
    std::string value = ToAnsi(std::wstring(buffer, std::min<DWORD>(n, ValueBufferSize - 1)));
    if (value.size() >= ValueBufferSize)
        value.resize(ValueBufferSize - 1);
    return value;
}

bool TIniFile::ReadFlag(const std::string& Section, const std::string& Ident, bool Default) const {
    std::string text = ReadText(Section, Ident, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    int value;
    return TryStrToInt(text, value) ? value != 0 : Default;
}

std::vector<std::string> TIniFile::ReadSections() const {
    return ReadNameList([this](wchar_t* Buffer, DWORD Size) {
        return GetPrivateProfileSectionNamesW(Buffer, Size, FFileName.c_str());
    });
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
    const std::wstring section = ToWide(Section);
    return ReadNameList([&](wchar_t* Buffer, DWORD Size) {
        return GetPrivateProfileStringW(section.c_str(), nullptr, L"", Buffer, Size,
                                        FFileName.c_str());
    });
}

void TIniFile::WriteText(const std::string& Section, const std::string& Ident,
                         const std::string& Value) {
    if (!WritePrivateProfileStringW(ToWide(Section).c_str(), ToWide(Ident).c_str(),
                                    ToWide(Value).c_str(), FFileName.c_str()))
        throw Exception("Cannot write " + ToAnsi(FFileName) + ": " +
                        SysErrorMessage(GetLastError()));
}
