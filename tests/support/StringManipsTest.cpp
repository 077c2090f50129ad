// Substring search with 1-based positions, and the web-address prefix test.

#include <gtest/gtest.h>

#include "support/VESKStringManips.h"

// Positions are 1-based and absolute: searching abcabc from 3 finds the second abc at 4. The
// answer is 0 when nothing is found, including a start past the end, an empty needle, or a needle
// longer than the text.
TEST(StringManips, PosFromAnswersAbsolutePositions) {
    const struct {
        int from;
        const char* s;
        const char* sub;
        int expected;
    } cases[] = {
        {3, "abcabc", "abc", 4}, {1, "abcabc", "abc", 1}, {7, "abcabc", "c", 0},
        {6, "abcabc", "c", 6},   {4, "abcabc", "b", 5},   {1, "abc", "abcd", 0},
        {1, "abc", "", 0},       {1, "", "a", 0},         {2, "aaa", "aa", 2},
        {1, "ABC", "b", 0}, // exact bytes, no case folding
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringManips::PosFrom(c.from, c.s, c.sub), c.expected)
            << c.from << " '" << c.s << "' '" << c.sub << "'";
    // PosOf searches from the start, so xabc puts abc at 2.
    EXPECT_EQ(TStringManips::PosOf("abc", "abcd"), 0);
    EXPECT_EQ(TStringManips::PosOf("xabc", "abc"), 2);
}

// Only a match at position 1 counts. An empty prefix fails even against an empty text, and letter
// case must agree.
TEST(StringManips, StartsWithIsAnExactPrefixTestThatNeverMatchesEmpty) {
    const struct {
        const char* s;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"http://example.com/docs", "http://", true},
        {"http://", "http://", true},
        {"HTTP://example.com/", "http://", false},
        {"https://example.com/", "http://", false},
        {"Docs\\Requirements.htm", "http://", false},
        {"xhttp://example.com/", "http://", false}, // first occurrence at 2
        {"http:/", "http://", false},
        {"anything", "", false},
        {"", "", false},
        {"", "http://", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringManips::StartsWith(c.s, c.prefix), c.expected)
            << "'" << c.s << "' '" << c.prefix << "'";
}
