#include "text/linebreak.h"

#include <gtest/gtest.h>

#include "text/displaytext.h"

namespace tamsel {
namespace {

// The places a line may end in `text`, as the positions before which it may
// break (0 < i < length).
std::vector<int> breaks(const std::u32string& text) {
    const std::vector<bool> allowed = lineBreakOpportunities(text);
    std::vector<int> at;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (allowed[i]) at.push_back(static_cast<int>(i));
    return at;
}

TEST(LineBreak, PunctuationLatinWordsAndTheProgramsWords) {
    const struct {
        std::u32string text;
        std::vector<int> breaks;
    } cases[] = {
        // Closing punctuation stays with what precedes it, opening with what
        // follows; 对战 and 开始 are words of the program's texts.
        {U"对战开始。", {2}},
        {U"棋，局", {2}},
        {U"（棋）局", {3}},
        {U"棋“局”", {1}},
        {U"a,b", {2}},
        // A Latin word and a time stay whole; Chinese around them may break.
        {U"棋Tamsel棋", {1, 7}},
        {U"用时1:02:05", {1, 2}},
        // A word in the traditional display is a word too.
        {U"對戰開始", {2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(breaks(c.text), c.breaks) << std::string(c.text.begin(), c.text.end()).size();
    }
}

TEST(LineBreak, EmptyAndSingleCharacterTexts) {
    EXPECT_EQ(lineBreakOpportunities(U""), std::vector<bool>{true});
    EXPECT_EQ(lineBreakOpportunities(U"。"), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace tamsel
