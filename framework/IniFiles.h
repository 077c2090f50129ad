#pragma once
// A file in the platform's INI format.

#include <string>
#include <vector>

// Its texts are the file's own 8-bit text, whatever the system's code page
// for the path: the path is handled in wide characters, so the file is found
// in a folder of any name, and each text comes back as the 8-bit reader
// would give it.
class TIniFile {
public:
    // Making the object does not touch the file: every read goes to the file on disk.
    explicit TIniFile(std::wstring FileName) : FFileName(std::move(FileName)) {}
    // A path in the system's code page.
    explicit TIniFile(const std::string& FileName);

    const std::wstring& FileName() const { return FFileName; }

    // The value of Ident in Section, at most 2047 characters, or Default when
    // the file, the section or the key does not exist. A key present with
    // nothing after "=" gives the empty string.
    std::string ReadText(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const;
    // True when the value is an integer other than 0; Default when it is not
    // an integer at all.
    bool ReadFlag(const std::string& Section, const std::string& Ident, bool Default) const;
    // The names of the file's sections, and of the keys in one section, as
    // the reader sees them, in file order.
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& Section) const;
    // Sets Ident in Section to Value, making the file, section and key as
    // needed; raises when the file cannot be written.
    void WriteText(const std::string& Section, const std::string& Ident, const std::string& Value);

private:
    std::wstring FFileName;
};

// Converts text to a 32-bit signed integer: leading blanks, an optional sign,
// then decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X".
// Anything else, an empty text, or a value outside 32 bits fails.
bool TryStrToInt(const std::string& S, int& Value);
