// Where a line of Chinese text may be broken. A line does not begin with
// closing punctuation (，。；：！？、）」』》 and their ASCII forms) nor end with
// opening punctuation, a run of Latin letters and digits stays whole, and a
// word of the program's own texts (breakwords.h, in either script) is not
// split. The caller breaks elsewhere only where none of these allows a break.
#pragma once

#include <string>
#include <vector>

namespace tamsel {

// allowed[i] for 0 < i < text.size(): whether a line may end before text[i].
// allowed[0] and allowed[size] are true.
std::vector<bool> lineBreakOpportunities(const std::u32string& text);

bool isClosingPunctuation(char32_t c);
bool isOpeningPunctuation(char32_t c);

}  // namespace tamsel
