#include "text/languageid.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(LanguageIdFromLocale, Table) {
    const struct {
        const char* locale;
        int id;
    } cases[] = {
        {"zh_TW", 1028},
        {"zh_TW.UTF-8", 1028},
        {"zh_TW.Big5", 1028},
        {"zh_HK.UTF-8", 3076},
        {"zh_SG.GBK", 4100},
        {"zh_SG", 4100},
        {"zh_CN.UTF-8", 2052},
        {"zh_CN.GB2312", 2052},
        {"zh-TW", 1028},
        {"zh_tw.utf8", 1028},
        {"zh_HK@stroke", 3076},
        {"en_US.UTF-8", 1033},
        {"de_DE.UTF-8", 0},
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"zh", 0},
        {"", 0},
        {"zh_TWN", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(languageIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(LanguageIdFromEnvironment, OverrideThenLocaleVariablesInOrder) {
    const struct {
        LanguageEnvironment env;
        int id;
    } cases[] = {
        {{"", "", "", ""}, 0},
        {{"", "", "", "zh_TW.UTF-8"}, 1028},
        {{"", "", "zh_HK.UTF-8", "zh_CN.UTF-8"}, 3076},
        {{"", "zh_SG.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, 4100},
        {{"", "C", "zh_TW.UTF-8", "zh_TW.UTF-8"}, 0},  // a set LC_ALL wins even when it is C
        {{"1028", "", "", ""}, 1028},
        {{"2052", "zh_TW.UTF-8", "", ""}, 2052},
        {{"3076", "", "", "en_US.UTF-8"}, 3076},
        {{"0", "zh_TW", "", ""}, 0},
        {{"abc", "", "", "zh_HK"}, 3076},  // not a number: ignored
        {{"-1028", "", "", "zh_HK"}, 3076},
        {{"70000", "", "", "zh_SG"}, 4100},  // out of range: ignored
        {{"1028x", "", "", ""}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(languageIdFromEnvironment(c.env), c.id)
            << c.env.langIdOverride << " / " << c.env.lcAll << " / " << c.env.lcMessages << " / "
            << c.env.lang;
    }
}

TEST(Big5ForLanguage, OnlyTheThreeTraditionalLanguages) {
    for (int id : {1028, 3076, 4100}) EXPECT_TRUE(big5ForLanguage(id)) << id;
    for (int id : {0, 1033, 2052, 5124, 1041, 4099}) EXPECT_FALSE(big5ForLanguage(id)) << id;
}

}  // namespace
}  // namespace tamsel
