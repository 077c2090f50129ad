/*
 * Serialises a TVersionResource into the platform's nested version-information layout, reads a
 * string back from a file's resource, and parses dotted version text. Bytes opens each block with
 * BeginBlock and appends its value and children. EndBlock then back-patches the length, innermost
 * block first.
 */
#include "kit/VersionResource.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "core/Exception.h"
#include "kit/Utf8.h"

namespace {

void Put16(std::vector<BYTE>& B, WORD V) {
    B.push_back(V & 0xFF);
    B.push_back(V >> 8);
}

void PutWide(std::vector<BYTE>& B, const std::string& Text) {
    for (wchar_t c : Wide(Text))
        Put16(B, static_cast<WORD>(c));
    Put16(B, 0);
}

// Counted in UTF-16 units plus the closing zero, as the entry's value length expects.
size_t WideLength(const std::string& Text) {
    return Wide(Text).size() + 1;
}

void Align(std::vector<BYTE>& B) {
    while (B.size() % 4)
        B.push_back(0);
}

// A block: its length (filled in by EndBlock), its value's length, its type
// (1 for text), its key, then its value and children, each on 32 bits.
size_t BeginBlock(std::vector<BYTE>& B, const std::string& Key, WORD ValueLength, WORD Type) {
    Align(B);
    size_t start = B.size();
    Put16(B, 0);
    Put16(B, ValueLength);
    Put16(B, Type);
    PutWide(B, Key);
    Align(B);
    return start;
}

void EndBlock(std::vector<BYTE>& B, size_t Start) {
    size_t length = B.size() - Start;
    B[Start] = length & 0xFF;
    B[Start + 1] = static_cast<BYTE>(length >> 8);
}

} // namespace

void TVersionResource::SetString(const std::string& Name, const std::string& Value) {
    // A duplicate name replaces the earlier value in place and keeps its position in the table.
    for (auto& [name, value] : Strings)
        if (name == Name) {
            value = Value;
            return;
        }
    Strings.emplace_back(Name, Value);
}

std::vector<BYTE> TVersionResource::Bytes() const {
    std::vector<BYTE> b;
    size_t root = BeginBlock(b, "VS_VERSION_INFO", sizeof Fixed, 0);
    TVSFixedFileInfo fixed = Fixed;
    fixed.Signature = 0xFEEF04BD;
    fixed.StrucVersion = 0x00010000;
    const BYTE* f = reinterpret_cast<const BYTE*>(&fixed);
    b.insert(b.end(), f, f + sizeof fixed);

    size_t fileInfo = BeginBlock(b, "StringFileInfo", 0, 1);
    char key[9];
    // The table key is the language, then the code page, as eight hex digits: 0x0409 and 1252 give
    // "040904E4".
    std::snprintf(key, sizeof key, "%04X%04X", Language, CodePage);
    size_t table = BeginBlock(b, key, 0, 1);
    for (const auto& [name, value] : Strings) {
        size_t entry = BeginBlock(b, name, static_cast<WORD>(WideLength(value)), 1);
        PutWide(b, value);
        EndBlock(b, entry);
    }
    EndBlock(b, table);
    EndBlock(b, fileInfo);

    size_t varInfo = BeginBlock(b, "VarFileInfo", 0, 1);
    // Translation's value is the two WORDs written next, hence length 4 and type 0.
    size_t translation = BeginBlock(b, "Translation", 4, 0);
    Put16(b, Language);
    Put16(b, CodePage);
    EndBlock(b, translation);
    EndBlock(b, varInfo);
    EndBlock(b, root);
    return b;
}

std::string ReadVersionString(const std::string& File, WORD Language, WORD CodePage,
                              const std::string& Name) {
    const std::wstring file = Wide(File);
    DWORD ignored = 0;
    // A size of zero means the file has no version resource or could not be read; either case
    // yields an empty string.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    if (block.empty() ||
        !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
        return {};
    wchar_t key[64];
    std::swprintf(key, std::size(key), L"\\StringFileInfo\\%04X%04X\\%ls", Language, CodePage,
                  Wide(Name).c_str());
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), key, &value, &length) || !value || length == 0)
        return {};
    // The length counts characters, with the closing zero when there is one.
    const std::wstring_view text(static_cast<const wchar_t*>(value), length);
    return Utf8(text.substr(0, text.find(L'\0')));
}

std::pair<DWORD, DWORD> ParseVersion(const std::string& Text) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t dot = Text.find('.', start);
        // Taking npos as the length keeps the rest of the text, so "2..1" yields an empty middle
        // part, which the check rejects.
        parts.push_back(Text.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    auto number = [](const std::string& Part) {
        // At most five digits keeps stoul within range before the comparison; "70000" passes the
        // size test but fails the 0xFFFF test.
        return !Part.empty() && Part.size() <= 5 &&
               Part.find_first_not_of("0123456789") == std::string::npos &&
               std::stoul(Part) <= 0xFFFF;
    };
    if (parts.size() != 4 || !std::all_of(parts.begin(), parts.end(), number))
        throw Exception("the version " + Text +
                        " is not four numbers below 65536 joined by full stops, such as 2.1.0.7");
    auto n = [&](int i) { return static_cast<DWORD>(std::stoul(parts[i])); };
    return {n(0) << 16 | n(1), n(2) << 16 | n(3)};
}
