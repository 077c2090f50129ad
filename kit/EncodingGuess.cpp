#include "kit/EncodingGuess.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "kit/Utf8.h"

namespace {

// The encodings files of a language are often saved in instead of its code
// page: the other standard one for its script, or its neighbour's.
const struct {
    unsigned Own, Other;
    const char* Name;
} Siblings[] = {
    {1250, 28592, "ISO-8859-2"}, {1253, 28597, "ISO-8859-7"},
    {1251, 20866, "KOI8-R"},     {1251, 866, "CP866 (the DOS code page)"},
    {950, 936, "GBK"},           {936, 950, "Big5"},
    {932, 20932, "EUC-JP"},
};

// One character of a file read in a code page: its wide character, or
// nothing for bytes the code page lacks.
struct TCharacter {
    wchar_t Code; // 0: no character
    size_t Offset;
};

std::vector<TCharacter> Decode(const std::string& Bytes, unsigned CodePage) {
    std::vector<TCharacter> text;
    for (size_t i = 0; i < Bytes.size();) {
        const unsigned char c = Bytes[i];
        const int size = c >= 0x80 && IsDBCSLeadByteEx(CodePage, c) && i + 1 < Bytes.size() ? 2 : 1;
        wchar_t wide[2] = {};
        const int n = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, &Bytes[i], size, wide, 2);
        // A code page's undefined bytes come back as control codes.
        const bool none = n != 1 || (wide[0] >= 0x80 && wide[0] <= 0x9F);
        text.push_back({none ? L'\0' : wide[0], i});
        // A lead byte that makes no character with the next byte stands
        // alone: the line end after it still ends the word.
        i += none ? 1 : size;
    }
    return text;
}

WORD Type(wchar_t C) {
    WORD type = 0;
    GetStringTypeW(CT_CTYPE1, &C, 1, &type);
    return type;
}

bool IsLetter(wchar_t C) {
    return C && (Type(C) & C1_ALPHA);
}

bool IsBlank(wchar_t C) {
    return C < 0x80 ? C <= ' ' : (Type(C) & C1_SPACE) != 0;
}

// The script of a letter beyond ASCII, as far as telling encodings apart
// needs: two in one word are a sign of the wrong one. Japanese writes kana
// among Chinese characters, Korean Chinese characters among Hangul.
enum class TScript { Other, Latin, Greek, Cyrillic, Han, Kana, Bopomofo, Hangul };
TScript ScriptOf(wchar_t C, unsigned CodePage) {
    const struct {
        wchar_t First, Last;
        TScript Script;
    } blocks[] = {{0x0080, 0x024F, TScript::Latin},    {0x1E00, 0x1EFF, TScript::Latin},
                  {0x0370, 0x03FF, TScript::Greek},    {0x1F00, 0x1FFF, TScript::Greek},
                  {0x0400, 0x052F, TScript::Cyrillic}, {0x3040, 0x30FF, TScript::Kana},
                  {0x31F0, 0x31FF, TScript::Kana},     {0xFF66, 0xFF9F, TScript::Kana},
                  {0x3100, 0x312F, TScript::Bopomofo}, {0x31A0, 0x31BF, TScript::Bopomofo},
                  {0x1100, 0x11FF, TScript::Hangul},   {0x3130, 0x318F, TScript::Hangul},
                  {0xAC00, 0xD7AF, TScript::Hangul},   {0x3400, 0x4DBF, TScript::Han},
                  {0x4E00, 0x9FFF, TScript::Han},      {0xF900, 0xFAFF, TScript::Han}};
    for (const auto& b : blocks)
        if (C >= b.First && C <= b.Last) {
            if ((b.Script == TScript::Kana && CodePage == 932) ||
                (b.Script == TScript::Hangul && CodePage == 949))
                return TScript::Han;
            return b.Script;
        }
    return TScript::Other;
}

// Punctuation that writing in some script puts right beside its words:
// quotation marks, dashes, the ellipsis, the full stops, commas and brackets
// of Chinese and Japanese, full-width punctuation.
bool IsPunctuation(wchar_t C) {
    static const struct {
        wchar_t First, Last;
    } marks[] = {{0x00A1, 0x00A1}, {0x00AB, 0x00AB}, {0x00B7, 0x00B7}, {0x00BB, 0x00BB},
                 {0x00BF, 0x00BF}, {0x037E, 0x037E}, {0x0387, 0x0387}, {0x2010, 0x2027},
                 {0x2039, 0x203A}, {0x3001, 0x3003}, {0x3008, 0x3011}, {0x3014, 0x301F},
                 {0x30FB, 0x30FB}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40},
                 {0xFF5B, 0xFF65}};
    return std::any_of(std::begin(marks), std::end(marks),
                       [C](const auto& m) { return C >= m.First && C <= m.Last; });
}

// A character that may stand in a word beside letters: ASCII, a letter, a
// digit, punctuation.
bool IsPlain(wchar_t C) {
    return C && (C < 0x80 || (Type(C) & (C1_ALPHA | C1_DIGIT)) || IsPunctuation(C));
}

// Words end at ASCII characters other than letters and digits, which read
// the same in every encoding: the words of two readings are the same bytes.
bool EndsWord(wchar_t C) {
    return C < 0x80 && !((C | 0x20) >= 'a' && (C | 0x20) <= 'z') && !(C >= '0' && C <= '9');
}

// Where the first word that reads wrong begins and ends, in the language
// whose code page is CodePage; {npos, npos} when none.
std::pair<size_t, size_t> FirstWrongWord(const std::vector<TCharacter>& Text, unsigned CodePage) {
    for (size_t start = 0; start < Text.size();) {
        size_t end = start;
        while (end < Text.size() && (!Text[end].Code || !EndsWord(Text[end].Code)))
            ++end;
        for (size_t i = start; i < end; ++i) {
            const wchar_t c = Text[i].Code;
            const bool touchesLetter = (i > start && IsLetter(Text[i - 1].Code)) ||
                                       (i + 1 < end && IsLetter(Text[i + 1].Code));
            const wchar_t before = i > start ? Text[i - 1].Code : L'\0';
            const bool capitalAfterSmall =
                c >= 0x80 && (Type(c) & C1_UPPER) && (Type(before) & C1_LOWER);
            const bool twoScripts = c >= 0x80 && before >= 0x80 && IsLetter(c) &&
                                    IsLetter(before) &&
                                    ScriptOf(c, CodePage) != ScriptOf(before, CodePage);
            if (!c || (!IsPlain(c) && touchesLetter) || capitalAfterSmall || twoScripts)
                return {start, end};
        }
        start = end + 1;
    }
    return {std::string::npos, std::string::npos};
}

std::string Shown(const std::string& Bytes, size_t From, size_t To, unsigned CodePage) {
    return Utf8FromCodePage(std::string_view(Bytes).substr(From, To - From), CodePage);
}

} // namespace

std::optional<TEncodingGuess> GuessEncoding(const std::string& Bytes, unsigned CodePage) {
    const std::vector<TCharacter> own = Decode(Bytes, CodePage);
    const auto [start, end] = FirstWrongWord(own, CodePage);
    if (start == std::string::npos)
        return std::nullopt;
    for (const auto& s : Siblings) {
        if (s.Own != CodePage ||
            FirstWrongWord(Decode(Bytes, s.Other), CodePage).first != std::string::npos)
            continue;
        const size_t from = own[start].Offset;
        const size_t to = end < own.size() ? own[end].Offset : Bytes.size();
        int line = 1;
        for (size_t i = 0; i < from; ++i)
            line += Bytes[i] == '\n';
        return TEncodingGuess{s.Other, s.Name, line, Shown(Bytes, from, to, CodePage),
                              Shown(Bytes, from, to, s.Other)};
    }
    return std::nullopt;
}

std::string WordWithLostLetters(std::string_view Text) {
    const std::wstring text = Wide(Text);
    for (size_t q = text.find(L'?'); q != std::wstring::npos; q = text.find(L'?', q + 1)) {
        if (q + 1 >= text.size() || !IsLetter(text[q + 1]))
            continue;
        size_t start = q, end = q;
        while (start > 0 && !IsBlank(text[start - 1]))
            --start;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        return Utf8(std::wstring_view(text).substr(start, end - start));
    }
    return {};
}
