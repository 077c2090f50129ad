/*
 * Reads a language file's bytes as INI text and keeps where each section and key stands, so that
 * findings can name a line. The constructor first classifies the encoding from byte-order marks,
 * control bytes and UTF-8 sequences, then scans the text, converted from UTF-16 or stripped of its
 * UTF-8 mark, into FLines in file order; Header, KeyLine and LineOf search that list.
 * ForeignCharacters separately lists, line by line, the characters a code page cannot hold.
 */
#include "kit/IniText.h"

#include <windows.h>

#include "core/CodePage.h"
#include "core/Component.h"

namespace {

std::string Trim(const std::string& S) {
    // Only spaces and tabs are trimmed; an all-blank string gives an empty one.
    size_t a = S.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return S.substr(a, S.find_last_not_of(" \t") - a + 1);
}

int LineAt(const std::string& Bytes, size_t Offset) {
    int line = 1;
    // Lines count from 1, one more for each line feed before Offset; an Offset past the end counts
    // them all.
    for (size_t i = 0; i < Offset && i < Bytes.size(); ++i)
        line += Bytes[i] == '\n';
    return line;
}

// Length of the UTF-8 sequence at Bytes[i], or 0 when none starts there.
size_t Utf8SequenceAt(const std::string& Bytes, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(Bytes[k]); };
    unsigned char c = b(i);
    // Lead bytes C2-DF, E0-EF and F0-F4 start sequences of 2, 3 and 4 bytes; C0, C1 and F5 or
    // above start none. C3 A9 gives 2.
    size_t n = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i + n > Bytes.size())
        return 0;
    // Every following byte must be a continuation byte, 10xxxxxx.
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    return n;
}

// A Unicode file's text in wide characters, without its byte-order mark.
std::wstring UnicodeText(const std::string& Bytes, TTextEncoding Encoding) {
    if (Encoding != TTextEncoding::Utf16)
        return ToWide(std::string_view(Bytes).substr(Encoding == TTextEncoding::Utf8Bom ? 3 : 0),
                      CP_UTF8);
    // FE first means big-endian; reading starts after the two-byte mark and a last odd byte is
    // dropped. In a big-endian file 00 41 gives low byte Bytes[i + 1] = 41 and high byte 00, L'A'.
    const bool big = Bytes[0] == '\xFE';
    std::wstring wide;
    for (size_t i = 2; i + 1 < Bytes.size(); i += 2)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(Bytes[i + big]) |
                                     static_cast<unsigned char>(Bytes[i + !big]) << 8);
    return wide;
}

} // namespace

std::vector<TForeignCharacters> ForeignCharacters(const std::string& Bytes, TTextEncoding Encoding,
                                                  unsigned CodePage) {
    std::vector<TForeignCharacters> lines;
    // Codes of one line share one entry; line only grows, so each line has at most one.
    auto add = [&](int Line, bool IsBytes, unsigned Code) {
        if (lines.empty() || lines.back().Line != Line)
            lines.push_back({Line, IsBytes, {}});
        lines.back().Codes.push_back(Code);
    };
    int line = 1;
    if (Encoding == TTextEncoding::Ansi) {
        // Each character, one byte or a lead byte and the one after it: no
        // character when the code page refuses it, or gives it a control code
        // (its undefined bytes).
        for (size_t i = 0; i < Bytes.size(); ++i) {
            const unsigned char c = Bytes[i];
            line += c == '\n';
            if (c < 0x80)
                continue;
            // A lead byte takes the next byte along and i then skips it; a double-byte character
            // is reported as lead << 8 | trail, 81 40 as 0x8140.
            const int size = IsDBCSLeadByteEx(CodePage, c) && i + 1 < Bytes.size() ? 2 : 1;
            wchar_t wide[2];
            const int n =
                MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, &Bytes[i], size, wide, 2);
            if (n == 0 || (wide[0] >= 0x80 && wide[0] <= 0x9F))
                add(line, true, size == 2 ? c << 8 | static_cast<unsigned char>(Bytes[i + 1]) : c);
            i += size - 1;
        }
        return lines;
    }
    if (Encoding == TTextEncoding::Binary)
        return lines;
    const std::wstring text = UnicodeText(Bytes, Encoding);
    for (size_t i = 0; i < text.size(); ++i) {
        line += text[i] == L'\n';
        if (text[i] < 0x80)
            continue;
        const bool pair =
            IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
        BOOL lost = FALSE;
        char bytes[4];
        // WC_NO_BEST_FIT_CHARS makes a character without an exact equivalent set lost instead of
        // being mapped to a lookalike.
        WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, &text[i], pair ? 2 : 1, bytes,
                            sizeof bytes, nullptr, &lost);
        if (lost)
            add(line, false,
                pair ? 0x10000 + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) : text[i]);
        i += pair;
    }
    return lines;
}

TIniText::TIniText(const std::string& Bytes) {
    Classify(Bytes);
    // Binary files are not scanned, so they have no lines; UTF-16 is scanned after conversion to
    // ANSI, which keeps each line feed, so line numbers still match the file.
    switch (FEncoding) {
    case TTextEncoding::Utf16:
        Scan(ToAnsi(UnicodeText(Bytes, FEncoding)));
        break;
    case TTextEncoding::Utf8Bom:
        Scan(Bytes.substr(3));
        break;
    case TTextEncoding::Binary:
        break;
    default:
        Scan(Bytes);
    }
}

void TIniText::Classify(const std::string& Bytes) {
    if (Bytes.size() >= 2 &&
        (Bytes.compare(0, 2, "\xFF\xFE") == 0 || Bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        FEncoding = TTextEncoding::Utf16;
        FFirstAffectedLine = 1;
        return;
    }
    if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        FEncoding = TTextEncoding::Utf8Bom;
        FFirstAffectedLine = 1;
        return;
    }
    size_t firstUtf8 = std::string::npos;
    bool utf8 = true;
    for (size_t i = 0; i < Bytes.size(); ++i) {
        unsigned char c = Bytes[i];
        // Tab, CR, LF and 0x1A are the only control bytes allowed.
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) {
            // No text file holds these; the reader would stop at a zero.
            FEncoding = TTextEncoding::Binary;
            FFirstAffectedLine = LineAt(Bytes, i);
            return;
        }
        // Once a high byte starts no valid sequence the file is no longer taken as UTF-8, but the
        // loop goes on looking for control bytes.
        if (c < 0x80 || !utf8)
            continue;
        size_t n = Utf8SequenceAt(Bytes, i);
        if (n == 0) {
            utf8 = false;
            continue;
        }
        if (firstUtf8 == std::string::npos)
            firstUtf8 = i;
        i += n - 1;
    }
    // UTF-8 only when some high byte was seen and all formed sequences; pure ASCII or an invalid
    // sequence leave FEncoding and FFirstAffectedLine as they were.
    if (utf8 && firstUtf8 != std::string::npos) {
        FEncoding = TTextEncoding::Utf8;
        FFirstAffectedLine = LineAt(Bytes, firstUtf8);
    }
}

void TIniText::Scan(const std::string& Text) {
    std::string section;
    int number = 0;
    // The <= lets a last line without a line feed be read; number counts every line, blank and
    // comment ones too, so it matches the file.
    for (size_t start = 0; start <= Text.size();) {
        size_t end = Text.find('\n', start);
        if (end == std::string::npos)
            end = Text.size();
        std::string line = Trim(Text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line = Trim(line.substr(0, line.size() - 1));
        ++number;
        start = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // The section name is what lies between '[' and the first ']', or the rest of the line
            // when there is none; headers are stored with an empty key.
            section =
                Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            FLines.push_back({number, section, {}, {}});
            continue;
        }
        size_t eq = line.find('=');
        // Lines without '=' are neither headers nor keys and are skipped.
        if (eq == std::string::npos)
            continue;
        FLines.push_back({number, section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
    }
}

const TIniText::TLine* TIniText::Header(const std::string& Section) const {
    // Only the first header with the name is found, names compared by SameText.
    for (const TLine& l : FLines)
        if (l.Key.empty() && SameText(l.Section, Section))
            return &l;
    return nullptr;
}

const TIniText::TLine* TIniText::KeyLine(const std::string& Section, const std::string& Key) const {
    const TLine* header = Header(Section);
    if (!header)
        return nullptr;
    // Keys are searched from the header up to the next entry with an empty key, that is the next
    // header, or the end.
    for (const TLine* l = header + 1; l < FLines.data() + FLines.size() && !l->Key.empty(); ++l)
        if (SameText(l->Key, Key))
            return l;
    return nullptr;
}

int TIniText::LineOf(const std::string& Section, const std::string& Key) const {
    if (const TLine* l = Key.empty() ? nullptr : KeyLine(Section, Key))
        return l->Number;
    if (const TLine* h = Header(Section))
        return h->Number;
    return 1;
}
