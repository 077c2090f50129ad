#pragma once
// A language file saved in another encoding than its language's code page,
// told from the words its bytes make in each.
//
// A word reads wrong in an encoding when it holds a byte the encoding lacks,
// a sign other than punctuation or a private character touching a letter
// (S±, Polish in ISO-8859-2 read as Windows-1250), a capital beyond ASCII right after a small
// letter (хУФБОПЧЛБ, Russian in KOI8-R read as Windows-1251), or letters of two scripts side by
// side (Chinese characters and kana, Big5 read as GBK). A file whose own code page makes such
// words, while an encoding files of its language are often saved in by mistake makes none, was
// saved in that one.

#include <optional>
#include <string>
#include <string_view>

struct TEncodingGuess {
    unsigned CodePage;      // the encoding the file reads right in
    std::string Name;       // its name, such as "ISO-8859-2"
    int Line;               // the first line its own code page reads wrong
    std::string Own, Right; // the first word read wrong, as shown in each (UTF-8)
};
std::optional<TEncodingGuess> GuessEncoding(const std::string& Bytes, unsigned CodePage);

// The first word of Text (UTF-8) in which '?' stands for a letter: one
// followed by a letter ("Yaz?l?m"), where a code page that lacked the letter
// put it; empty when there is none.
std::string WordWithLostLetters(std::string_view Text);
