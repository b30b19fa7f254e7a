#include "text/gbbig5.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/iconvconverter.h"
#include "text/languageid.h"

namespace tamsel {
namespace {

std::uint16_t entry(int gbCode) {
    return kGbToBig5Table[((gbCode >> 8) - 0xA1) * 94 + ((gbCode & 0xFF) - 0xA1)];
}

// A blank only where Big5 has no character: no cell whose GB2312 character
// Big5 encodes as it is may be blank (A1A1, the ideographic space, is blank by
// choice). Whether a simplified character's traditional form was found is the
// shown-texts test's job, over every text the program shows.
TEST(Big5Table, BlankOnlyWhereBig5LacksTheCharacter) {
    IconvConverter fromGb("GB2312", "UTF-8");
    IconvConverter toBig5("UTF-8", "BIG5");
    for (int i = 1; i < kGbToBig5Entries; ++i) {
        if (kGbToBig5Table[i] != kNoBig5) continue;
        const std::string cell{static_cast<char>(0xA1 + i / 94), static_cast<char>(0xA1 + i % 94)};
        std::string utf8, big5;
        if (!fromGb.convertAll(cell, utf8)) continue;  // no character there
        EXPECT_FALSE(toBig5.convertAll(utf8, big5))
            << std::hex << (0xA1 + i / 94) << (0xA1 + i % 94) << " " << utf8;
    }

    // Whole rows without Big5 characters: Cyrillic (A7) and the unused rows AA..AF.
    for (int row : {0xA7, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF})
        for (int cell = 0xA1; cell <= 0xFE; ++cell)
            EXPECT_EQ(entry(row << 8 | cell), kNoBig5) << std::hex << row << cell;
}

TEST(Big5Table, KnownCells) {
    const struct {
        int gb;
        std::uint16_t big5;
    } cases[] = {
        {0xA1A2, 0xA142},
        {0xA1A3, 0xA143},
        {0xA1A4, 0xA145},
        {0xB0A1, 0xB0DA},
        {0xB3B5, 0xA8AE},
        {0xBAEC, 0xACF5},
        {0xC2ED, 0xB0A8},
        {0xA1A1, kNoBig5},
        {0xA1FE, kNoBig5},
        {0xA2A1, kNoBig5},
        {0xF7FE, kNoBig5},
        // Taiwan's usual forms, which Big5 holds where the first traditional
        // candidate (爲, 啓, 衆, 僞) is missing: 为 启 众 着 伪 幺
        {0xCEAA, 0xACB0},
        {0xC6F4, 0xB1D2},
        {0xD6DA, 0xB2B3},
        {0xD7C5, 0xB5DB},
        {0xCEB1, 0xB0B0},
        {0xE7DB, 0xA45C},
    };
    for (const auto& c : cases) EXPECT_EQ(entry(c.gb), c.big5) << std::hex << c.gb;
}

TEST(Big5Table, EveryOtherEntryIsABig5DoubleByteCode) {
    for (std::uint16_t v : kGbToBig5Table) {
        if (v == kNoBig5) continue;
        EXPECT_GE(v >> 8, 0x81) << std::hex << v;
        EXPECT_GE(v & 0xFF, 0x40) << std::hex << v;
    }
}

TEST(ConvertGbToBig5, Examples) {
    const struct {
        std::string gb, big5;
    } cases[] = {
        {"", ""},
        {"abc 123:\n", "abc 123:\n"},
        {" \xBA\xEC:", " \xAC\xF5:"},                                              // " 红:"
        {"\xC5\xDA\xB6\xFE\xC6\xBD\xCE\xE5", "\xAC\xB6\xA4\x47\xA5\xAD\xA4\xAD"},  // 炮二平五
        {"\xC2\xED\xA3\xB8\xBD\xF8\xA3\xB7", "\xB0\xA8\xA2\xB7\xB6\x69\xA2\xB6"},  // 马８进７
        {"\xA1\xA1", "  "},                // ideographic space
        {"\xBA\xEC\xBA", "\xAC\xF5\xBA"},  // lone lead byte at the end
        {"\xFF", "\xFF"},
        {"\xBA\x41", "\xBA\x41"},  // second byte below the rows: both bytes copied
        {"\xF8\xA1", "\xF8\xA1"},  // first byte past row F7
        {"\xA0\xBA\xEC", "\xA0\xAC\xF5"},
    };
    for (const auto& c : cases) EXPECT_EQ(convertGbToBig5(c.gb), c.big5) << c.gb;
}

// The switch is read once per process, so each setting runs in a fresh
// process (the "threadsafe" death-test style re-executes the test binary).
class Big5Switch : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Big5Switch, TraditionalLanguageConverts) {
    EXPECT_EXIT(
        {
            setenv("TAMSEL_LANGID", "1028", 1);
            std::exit(big5DisplayEnabled() && GbToBig5(" \xBA\xEC:") == " \xAC\xF5:" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Big5Switch, OffLeavesTextUnchanged) {
    EXPECT_EXIT(
        {
            setenv("TAMSEL_LANGID", "2052", 1);
            setenv("LC_ALL", "zh_TW.UTF-8", 1);  // the override wins
            const std::string text = " \xBA\xEC:\xA1\xA1\xC2\xED\xBA";
            std::exit(!big5DisplayEnabled() && GbToBig5(text) == text ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Big5Switch, LanguageComesFromTheLocale) {
    EXPECT_EXIT(
        {
            unsetenv("TAMSEL_LANGID");
            setenv("LC_ALL", "zh_HK.UTF-8", 1);
            std::exit(systemLanguageId() == 3076 && big5DisplayEnabled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tamsel
