#pragma once
// A program's version resource (the platform's VS_VERSIONINFO block) built
// from its parts: the fixed file information, one translation and its
// string table.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "support/VESKVersionInfo.h"

struct TVersionResource {
    TVSFixedFileInfo Fixed;
    WORD Language = 0x0409;
    WORD CodePage = 1252;
    // Names and values in UTF-8, in table order; stored in UTF-16, they keep
    // every character.
    std::vector<std::pair<std::string, std::string>> Strings;

    // Sets or adds one string-table entry.
    void SetString(const std::string& Name, const std::string& Value);
    std::vector<BYTE> Bytes() const;
};

// The string-table entry Name of File's version resource in the translation
// Language and CodePage, in UTF-8; empty when there is none.
std::string ReadVersionString(const std::string& File, WORD Language, WORD CodePage,
                              const std::string& Name);

// Four numbers below 65536 joined by full stops, as the two double words of
// the fixed file information; raises with a clear message otherwise.
std::pair<DWORD, DWORD> ParseVersion(const std::string& Text);
