#include "kit/IniText.h"

#include <windows.h>

#include "core/Component.h"

namespace {

std::string Trim(const std::string& S) {
    size_t a = S.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return S.substr(a, S.find_last_not_of(" \t") - a + 1);
}

int LineAt(const std::string& Bytes, size_t Offset) {
    int line = 1;
    for (size_t i = 0; i < Offset && i < Bytes.size(); ++i)
        line += Bytes[i] == '\n';
    return line;
}

// Length of the UTF-8 sequence at Bytes[i], or 0 when none starts there.
size_t Utf8SequenceAt(const std::string& Bytes, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(Bytes[k]); };
    unsigned char c = b(i);
    size_t n = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i + n > Bytes.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    return n;
}

// UTF-16 text (after its byte-order mark) in the 8-bit code page.
std::string FromUtf16(const std::string& Bytes, bool BigEndian) {
    std::wstring wide;
    for (size_t i = 2; i + 1 < Bytes.size(); i += 2) {
        unsigned char lo = Bytes[BigEndian ? i + 1 : i], hi = Bytes[BigEndian ? i : i + 1];
        wide += static_cast<wchar_t>(lo | hi << 8);
    }
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string text(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                            nullptr, nullptr);
    return text;
}

} // namespace

TIniText::TIniText(const std::string& Bytes) {
    Classify(Bytes);
    switch (FEncoding) {
    case TTextEncoding::Utf16:
        Scan(FromUtf16(Bytes, Bytes[0] == '\xFE'));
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
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) {
            // No text file holds these; the reader would stop at a zero.
            FEncoding = TTextEncoding::Binary;
            FFirstAffectedLine = LineAt(Bytes, i);
            return;
        }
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
    if (utf8 && firstUtf8 != std::string::npos) {
        FEncoding = TTextEncoding::Utf8;
        FFirstAffectedLine = LineAt(Bytes, firstUtf8);
    }
}

void TIniText::Scan(const std::string& Text) {
    std::string section;
    int number = 0;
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
            section =
                Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            FLines.push_back({number, section, {}, {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        FLines.push_back({number, section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
    }
}

const TIniText::TLine* TIniText::Header(const std::string& Section) const {
    for (const TLine& l : FLines)
        if (l.Key.empty() && SameText(l.Section, Section))
            return &l;
    return nullptr;
}

const TIniText::TLine* TIniText::KeyLine(const std::string& Section, const std::string& Key) const {
    const TLine* header = Header(Section);
    if (!header)
        return nullptr;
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
