#include "text/gbk.h"

#include <gtest/gtest.h>

#include <string>

#include "text/displaytext.h"
#include "text/gbbig5.h"
#include "text/languageid.h"

namespace tamsel {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

int codePoints(const std::string& utf8) {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(Gbk, RoundTrip) {
    const struct {
        std::string utf8, gbk;
    } cases[] = {
        {"", ""},
        {"tmsl move 1234", "tmsl move 1234"},
        {"红", "\xBA\xEC"},
        {" 红:炮二平五", " \xBA\xEC:\xC5\xDA\xB6\xFE\xC6\xBD\xCE\xE5"},
        {"马８进７", "\xC2\xED\xA3\xB8\xBD\xF8\xA3\xB7"},
        {"注意：开局库(openbook.dat)打不开！",
         "\xD7\xA2\xD2\xE2\xA3\xBA\xBF\xAA\xBE\xD6\xBF\xE2(openbook.dat)\xB4\xF2\xB2\xBB\xBF\xAA"
         "\xA3\xA1"},
        {"紅", "\xBC\x74"},  // GBK, beyond GB2312
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(Gbk, UndecodableBytesAreReplacedAndDecodingGoesOn) {
    EXPECT_EQ(gbkToUtf8("a\xFF"
                        "b"),
              "a" + kReplacement + "b");
    EXPECT_EQ(gbkToUtf8("\xBA\xEC\xBA"), "红" + kReplacement);  // lone lead byte at the end
    EXPECT_EQ(gbkToUtf8("\x81\x20x"), kReplacement + " x");     // bad trail byte
}

TEST(Gbk, WhatGbkLacksBecomesAQuestionMark) {
    EXPECT_EQ(utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(utf8ToGbk("a\xE7\xBA"
                        "b"),
              "a??b");  // truncated UTF-8 sequence
    EXPECT_EQ(utf8ToGbk("\xFF红"), "?\xBA\xEC");
}

TEST(Big5ToUtf8, Decodes) {
    EXPECT_EQ(big5ToUtf8(" \xAC\xF5:"), " 紅:");
    EXPECT_EQ(big5ToUtf8("\xAC\xB6\xA4\x47\xA5\xAD\xA4\xAD"), "炮二平五");
    EXPECT_EQ(big5ToUtf8("\xC6\xE7"), "ぁ");  // kana live in the HKSCS range
    EXPECT_EQ(big5ToUtf8("\xAC\xF5\xAC"), "紅" + kReplacement);
}

// Every character of the display table must come out as one real character.
TEST(Big5ToUtf8, EveryTableEntryDecodesToOneCharacter) {
    for (std::uint16_t v : kGbToBig5Table) {
        if (v == kNoBig5) continue;
        const std::string big5{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        const std::string utf8 = big5ToUtf8(big5);
        EXPECT_EQ(codePoints(utf8), 1) << std::hex << v;
        EXPECT_NE(utf8, kReplacement) << std::hex << v;
        EXPECT_FALSE(utf8.size() == 3 && static_cast<unsigned char>(utf8[0]) == 0xEE)
            << "private use for " << std::hex << v;
    }
}

TEST(DisplayText, TraditionalForms) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"红 车 马", "紅 車 馬"},
        {" 红:炮二平五", " 紅:炮二平五"},
        {"马８进７", "馬８進７"},
        {"黑:車１平２", "黑:車１平２"},  // already traditional: kept
        {"\xE3\x80\x80红", "  紅"},      // ideographic space: two spaces
        {"a😀红", "a😀紅"},                // beyond GBK: kept
        {"悠々", "悠  "},                // a GB2312 mark Big5 lacks: two spaces
        {"ok\xFF红", "ok\xFF紅"},        // malformed byte kept, the rest converted
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(toBig5Display(c.in), c.out) << c.in;
}

TEST(DisplayText, FollowsTheSwitch) {
    const std::string text = " 红:马八进七";
    EXPECT_EQ(displayText(text), big5DisplayEnabled() ? toBig5Display(text) : text);
}

}  // namespace
}  // namespace tamsel
