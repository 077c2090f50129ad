#pragma once
// A list of 8-bit strings.

#include <string>
#include <vector>

class TStringList {
public:
    // Lookups ignore case unless CaseSensitive is set; the list keeps its
    // order and its duplicates.
    explicit TStringList(bool CaseSensitive = false) : FCaseSensitive(CaseSensitive) {}

    int Add(const std::string& S);
    void Clear() { FStrings.clear(); }
    int Count() const { return static_cast<int>(FStrings.size()); }
    const std::string& Strings(int Index) const { return FStrings.at(Index); }
    // Index of the first entry equal to S, or -1. Without case sensitivity two
    // entries are equal when the platform's comparison in the user's locale,
    // ignoring case, says so.
    int IndexOf(const std::string& S) const;
    bool CaseSensitive() const { return FCaseSensitive; }

private:
    std::vector<std::string> FStrings;
    bool FCaseSensitive;
};
