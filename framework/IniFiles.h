#pragma once
// A file in the platform's INI format.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// Its texts are the file's own 8-bit text, byte for byte, whatever the
// system's code page: the platform's reader would decode the file in the
// system's code page and lose what a multi-byte one cannot hold. The path is
// in wide characters, so the file is found in a folder of any name.
class TIniFile {
public:
    // Making the object does not touch the file: every read goes to the file
    // on disk, but for those made while a THold lives. CodePage is the one its texts are written
    // in, which texts of a Unicode file are given in.
    explicit TIniFile(std::wstring FileName, UINT CodePage = CP_ACP)
        : FFileName(std::move(FileName)), FCodePage(CodePage) {}
    // A path in the system's code page.
    explicit TIniFile(const std::string& FileName, UINT CodePage = CP_ACP);

    // The longest value a read gives, as the platform's reader with its
    // buffer of 2048 bytes: a longer one is cut.
    static constexpr size_t ValueLimit = 2047;

    const std::wstring& FileName() const { return FFileName; }

    // The value of Ident in Section, at most ValueLimit characters, or Default when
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

    // While it lives, the file's reads take its text as read once when it
    // began (and after each write), as the platform's reader keeps a file
    // read many times in a row: a window's start-up reads its texts in one
    // go. Reads after it go to the disk again. A hold within another changes
    // nothing.
    class THold {
    public:
        explicit THold(TIniFile& File);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TIniFile* FFile; // nullptr when another hold keeps the text
        std::string FText;
    };

private:
    // The file's text: the held one, or read into Buffer.
    std::string_view Content(std::string& Buffer) const;

    std::wstring FFileName;
    UINT FCodePage;
    std::string* FHeld = nullptr;
};

// Converts text to a 32-bit signed integer: leading blanks, an optional sign,
// then decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X".
// Anything else, an empty text, or a value outside 32 bits fails.
bool TryStrToInt(const std::string& S, int& Value);
