#include "framework/IniFiles.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Component.h"
#include "core/Handles.h"

#include "core/Exception.h"
#include "core/Platform.h"

namespace {
constexpr size_t ValueLimit = 2047;

bool IsBlank(char C) {
    return C == ' ' || (C >= '\t' && C <= '\r') || C == '\x1A';
}

std::string_view TrimEnd(std::string_view S) {
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

std::string_view TrimStart(std::string_view S) {
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    return S;
}

// A name or value ends at a zero byte, as a string does.
std::string_view UpToZero(std::string_view S) {
    return S.substr(0, S.find('\0'));
}

// The file's bytes; none when it cannot be read (missing, a folder, locked).
std::string ReadBytes(const std::wstring& FileName) {
    TUniqueFile file(CreateFileW(FileName.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char buffer[65536];
    DWORD n;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

// The file's text in 8 bits: an 8-bit file as it is, a Unicode one (known by
// its byte-order mark, as the platform knows it) in CodePage.
std::string Text(std::string Bytes, UINT CodePage) {
    const bool little = Bytes.starts_with("\xFF\xFE"), big = Bytes.starts_with("\xFE\xFF");
    if (little || big) {
        std::wstring wide;
        for (size_t i = 2; i + 1 < Bytes.size(); i += 2)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(Bytes[i + little]) << 8 |
                                         static_cast<unsigned char>(Bytes[i + big]));
        return ToAnsi(wide, CodePage);
    }
    if (Bytes.starts_with("\xEF\xBB\xBF"))
        return ToAnsi(ToWide(Bytes.substr(3), CP_UTF8), CodePage);
    return Bytes;
}

} // namespace

// The file as the platform's profile reader sees it: its sections in file
// order, each with its keys in file order. A line holds a section header
// ("[" to the last "]" on it) or a key; a key line without "=" has no value;
// blanks around names and values go; lines before the first header belong to
// no section.
class TIniFile::TContent {
public:
    TContent(const std::wstring& FileName, UINT CodePage)
        : FText(Text(ReadBytes(FileName), CodePage)) {
        for (size_t start = 0; start < FText.size();) {
            size_t end = FText.find('\n', start);
            if (end == std::string::npos) // a file of old Macintosh line ends
                end = FText.find('\r', start);
            if (end == std::string::npos)
                end = FText.size();
            std::string_view line = TrimStart(std::string_view(FText).substr(start, end - start));
            start = end + 1;
            if (line.empty())
                continue;
            if (line.front() == '[') {
                if (size_t close = line.rfind(']'); close != std::string_view::npos)
                    FSections.push_back({UpToZero(line.substr(1, close - 1)), {}});
                continue;
            }
            if (FSections.empty())
                continue;
            line = TrimEnd(line);
            const size_t equals = line.find('=');
            TKey key{UpToZero(TrimEnd(line.substr(0, equals))), std::nullopt};
            if (equals != std::string_view::npos)
                key.Value = UpToZero(TrimStart(line.substr(equals + 1)));
            FSections.back().Keys.push_back(key);
        }
    }
    TContent(const TContent&) = delete;
    TContent& operator=(const TContent&) = delete;

    struct TKey {
        std::string_view Name;
        std::optional<std::string_view> Value;
    };
    struct TSection {
        std::string_view Name;
        std::vector<TKey> Keys;
    };
    const std::vector<TSection>& Sections() const { return FSections; }

    // The first section of the name, and the first key of the name in it:
    // a later one of the same name is never read.
    const TSection* Section(std::string_view Name) const {
        Name = TrimEnd(TrimStart(Name));
        for (const TSection& s : FSections)
            if (SameText(s.Name, Name))
                return &s;
        return nullptr;
    }
    const TKey* Key(std::string_view SectionName, std::string_view Name) const {
        const TSection* section = Section(SectionName);
        Name = TrimEnd(TrimStart(Name));
        if (section)
            for (const TKey& k : section->Keys)
                if (SameText(k.Name, Name))
                    return &k;
        return nullptr;
    }

private:
    const std::string FText; // the names and values point into it
    std::vector<TSection> FSections;
};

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

std::string TIniFile::ReadText(const std::string& Section, const std::string& Ident,
                               const std::string& Default) const {
    const TContent content(FFileName, FCodePage);
    const TContent::TKey* key = content.Key(Section, Ident);
    if (!key || !key->Value)
        return Default;
    std::string_view value = *key->Value;
    // A pair of quotation marks around the whole value goes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, ValueLimit));
}

bool TIniFile::ReadFlag(const std::string& Section, const std::string& Ident, bool Default) const {
    std::string text = ReadText(Section, Ident, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    int value;
    return TryStrToInt(text, value) ? value != 0 : Default;
}

std::vector<std::string> TIniFile::ReadSections() const {
    const TContent content(FFileName, FCodePage);
    std::vector<std::string> names;
    for (const TContent::TSection& s : content.Sections())
        if (!s.Name.empty())
            names.emplace_back(s.Name);
    return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
    const TContent content(FFileName, FCodePage);
    std::vector<std::string> names;
    if (const TContent::TSection* section = content.Section(Section))
        for (const TContent::TKey& k : section->Keys)
            if (k.Value && !k.Name.empty() && k.Name.front() != ';') // not a comment
                names.emplace_back(k.Name);
    return names;
}

void TIniFile::WriteText(const std::string& Section, const std::string& Ident,
                         const std::string& Value) {
    if (!WritePrivateProfileStringW(ToWide(Section).c_str(), ToWide(Ident).c_str(),
                                    ToWide(Value).c_str(), FFileName.c_str()))
        throw Exception("Cannot write " + ToAnsi(FFileName) + ": " +
                        SysErrorMessage(GetLastError()));
}
