#include "framework/IniFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Component.h"
#include "core/Handles.h"

#include "core/CodePage.h"
#include "core/Exception.h"

namespace {
bool IsBlank(char C) {
    return C == ' ' || (C >= '\t' && C <= '\r') || C == '\x1A';
}

// Count characters of S from From on, as many as there are: never a failure.
std::string_view Slice(std::string_view S, size_t From, size_t Count = std::string_view::npos) {
    From = std::min(From, S.size());
    return {S.data() + From, std::min(Count, S.size() - From)};
}

// S without blanks around it; a line, name or value ends at a zero byte, as a
// string does.
std::string_view Trim(std::string_view S) {
    S = Slice(S, 0, S.find('\0'));
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// The file's bytes; none when it cannot be read (missing, a folder, locked).
std::string ReadBytes(const std::wstring& FileName) {
    TUniqueFile file(CreateFileW(FileName.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    DWORD size = file ? GetFileSize(file.get(), nullptr) : 0;
    std::string bytes(size == INVALID_FILE_SIZE ? 0 : size, '\0');
    DWORD n = 0;
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), size, &n, nullptr))
        n = 0;
    bytes.resize(n);
    return bytes;
}

// The file's text in 8 bits: an 8-bit file as it is, a UTF-16 one (known by
// its byte-order mark, as the platform's reader knows it) in CodePage.
std::string Text(std::string Bytes, UINT CodePage) {
    const std::string_view bytes = Bytes;
    const bool big = bytes.starts_with("\xFE\xFF");
    if (!big && !bytes.starts_with("\xFF\xFE"))
        return Bytes;
    if (big)
        for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
            std::swap(Bytes[i], Bytes[i + 1]);
    return ToAnsi(
        std::wstring(reinterpret_cast<const wchar_t*>(Bytes.data() + 2), (Bytes.size() - 2) / 2),
        CodePage);
}

// Hands each line of the file's text to Line, without blanks around it,
// as the platform's profile reader splits it, until Line answers false: a
// carriage return ends a line as a line feed does, alone too. A line holds a
// section header ("[" to the last "]" on it) or a key; blanks around names
// and values do not count, inside a header's brackets neither.
template <class F> void ScanLines(std::string_view Text, F Line) {
    for (size_t start = 0; start < Text.size();) {
        size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        const std::string_view line = Trim(Slice(Text, start, end - start));
        start = end + 1;
        if (!line.empty() && !Line(line))
            return;
    }
}

// The name of a section header line; nothing for a key line or a line
// that opens a header and does not close it.
std::optional<std::string_view> HeaderName(std::string_view Line) {
    const size_t close = Line.rfind(']');
    if (Line.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return Trim(Slice(Line, 1, close - 1));
}

// A key line's name; its value, after "=", when it has one.
std::string_view KeyName(std::string_view Line) {
    return Trim(Slice(Line, 0, Line.find('=')));
}
std::optional<std::string_view> KeyValue(std::string_view Line) {
    const size_t equals = Line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Trim(Slice(Line, equals + 1));
}

} // namespace

namespace {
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

TIniFile::TIniFile(const std::string& FileName, UINT CodePage)
    : TIniFile(ToWide(FileName), CodePage) {}

TIniFile::THold::THold(TIniFile& File) : FFile(File.FHeld ? nullptr : &File) {
    if (!FFile)
        return;
    FText = Text(ReadBytes(File.FFileName), File.FCodePage);
    File.FHeld = &FText;
}

TIniFile::THold::~THold() {
    if (FFile)
        FFile->FHeld = nullptr;
}

std::string_view TIniFile::Content(std::string& Buffer) const {
    if (FHeld)
        return *FHeld;
    Buffer = Text(ReadBytes(FFileName), FCodePage);
    return Buffer;
}

std::string TIniFile::ReadText(const std::string& Section, const std::string& Ident,
                               const std::string& Default) const {
    std::string buffer;
    const std::string_view text = Content(buffer);
    // The first key of the name in the first section of the name: a later
    // one is never read, nor a key before any header.
    bool inside = false;
    std::optional<std::string_view> value;
    ScanLines(text, [&](std::string_view Line) {
        if (auto header = HeaderName(Line)) {
            if (inside)
                return false;
            inside = SameText(*header, Trim(Section));
            return true;
        }
        if (!inside || !SameText(KeyName(Line), Trim(Ident)))
            return true;
        value = KeyValue(Line); // a line without "=" has none
        return false;
    });
    if (!value)
        return Default;
    // A pair of quotation marks around the whole value goes.
    std::string_view v = *value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = Slice(v, 1, v.size() - 2);
    return std::string(Slice(v, 0, ValueLimit));
}

bool TIniFile::ReadFlag(const std::string& Section, const std::string& Ident, bool Default) const {
    std::string text = ReadText(Section, Ident, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    int value;
    return TryStrToInt(text, value) ? value != 0 : Default;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    std::string buffer;
    ScanLines(Content(buffer), [&](std::string_view Line) {
        if (auto header = HeaderName(Line); header && !header->empty())
            names.emplace_back(*header);
        return true;
    });
    return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
    std::vector<std::string> names;
    bool inside = false;
    std::string buffer;
    ScanLines(Content(buffer), [&](std::string_view Line) {
        if (auto header = HeaderName(Line)) {
            if (inside)
                return false;
            inside = SameText(*header, Trim(Section));
        } else if (inside && KeyValue(Line) && !KeyName(Line).empty() && Line.front() != ';') {
            names.emplace_back(KeyName(Line)); // neither a comment nor a line without "="
        }
        return true;
    });
    return names;
}

void TIniFile::WriteText(const std::string& Section, const std::string& Ident,
                         const std::string& Value) {
    if (!WritePrivateProfileStringW(ToWide(Section).c_str(), ToWide(Ident).c_str(),
                                    ToWide(Value).c_str(), FFileName.c_str())) {
        const DWORD error = GetLastError(); // before the name's conversion can change it
        RaiseError(error, {"Cannot write ", ToAnsi(FFileName)});
    }
    if (FHeld)
        *FHeld = Text(ReadBytes(FFileName), FCodePage);
}
