#pragma once
// The text of a configuration file: how it is encoded and on which line each
// section header and key stands. The values the kit judges come from the
// launcher's own reader; this only tells where they are written.

#include <string>
#include <vector>

enum class TTextEncoding { Ansi, Utf8, Utf8Bom, Utf16, Binary };

// The characters of one line that a code page lacks.
struct TForeignCharacters {
    int Line;
    bool Bytes;                  // an 8-bit file's bytes that are no character of it,
    std::vector<unsigned> Codes; // or a Unicode file's letters it has no byte for
};
// Each line of a file in Encoding that holds characters CodePage lacks.
std::vector<TForeignCharacters> ForeignCharacters(const std::string& Bytes, TTextEncoding Encoding,
                                                  unsigned CodePage);

class TIniText {
public:
    explicit TIniText(const std::string& Bytes);

    TTextEncoding Encoding() const { return FEncoding; }
    // The first line that does not read as written in the 8-bit code page;
    // 0 for a file that does.
    int FirstAffectedLine() const { return FFirstAffectedLine; }

    struct TLine {
        int Number;
        std::string Section; // the section the line belongs to, or the header's name
        std::string Key;     // empty on a section header
        std::string Value;   // as written, blanks around it removed
    };
    const std::vector<TLine>& Lines() const { return FLines; }
    // The first header of Section, and the first line of Key below it, names
    // compared ignoring case as the reader does; nullptr when there is none.
    const TLine* Header(const std::string& Section) const;
    const TLine* KeyLine(const std::string& Section, const std::string& Key) const;
    // The line of Key, else of its section's header, else 1: where to point.
    int LineOf(const std::string& Section, const std::string& Key = {}) const;

private:
    void Classify(const std::string& Bytes);
    void Scan(const std::string& Text);

    TTextEncoding FEncoding = TTextEncoding::Ansi;
    int FFirstAffectedLine = 0;
    std::vector<TLine> FLines;
};
