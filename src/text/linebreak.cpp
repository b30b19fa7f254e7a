/*
 * Decides where a line of UTF-32 text may break. Single-character rules come first: closing and
 * opening punctuation, runs of Latin word characters, and digits around '.' or ':'. After that,
 * forward longest matching against a lazily built table of the program's words forbids breaks
 * inside each matched word. The table holds each word in UTF-8 form and in its Big5 display form,
 * converted back to UTF-32.
 */
#include "text/linebreak.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "text/breakwords.h"
#include "text/displaytext.h"

namespace tamsel {

namespace {

constexpr std::u32string_view kClosing = U"，。；：！？、）」』》〉】〕”’…,.;:!?)]}%";
constexpr std::u32string_view kOpening = U"（「『《〈【〔“‘([{";

// A lenient decoder that does no validation: a stray continuation byte becomes a character of its
// own value, and a sequence cut off at the end keeps only the bits it has.
std::u32string fromUtf8(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // The lead byte's payload mask is 0x1F for two bytes, 0x0F for three and 0x07 for four.
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

struct WordTable {
    std::unordered_set<std::u32string> words;
    std::size_t longest = 0;
};

// The program's words as written and as the traditional display shows them.
const WordTable& wordTable() {
    // Built on first use; the lambda runs only once.
    static const WordTable table = [] {
        WordTable t;
        for (std::string_view word : breakWords()) {
            // toBig5Display converts whether or not the Big5 display is on, so both scripts are
            // always in the table.
            for (const std::u32string& form : {fromUtf8(word), fromUtf8(toBig5Display(word))}) {
                // Big5 shows a character it lacks as two spaces, so such a form is left out rather
                // than matched.
                if (form.find(U' ') != std::u32string::npos) continue;  // a blank Big5 cell
                // longest caps the match lengths tried in lineBreakOpportunities.
                t.longest = std::max(t.longest, form.size());
                t.words.insert(form);
            }
        }
        return t;
    }();
    return table;
}

bool isLatinWordCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || c == U'\'' || c == U'-';
}

}  // namespace

bool isClosingPunctuation(char32_t c) {
    return kClosing.find(c) != std::u32string_view::npos;
}

bool isOpeningPunctuation(char32_t c) {
    return kOpening.find(c) != std::u32string_view::npos;
}

std::vector<bool> lineBreakOpportunities(const std::u32string& text) {
    const std::size_t n = text.size();
    // n + 1 entries, one per position between characters including both ends; only the inner ones
    // can become false.
    std::vector<bool> allowed(n + 1, true);
    for (std::size_t i = 1; i < n; ++i) {
        if (isClosingPunctuation(text[i]) || isOpeningPunctuation(text[i - 1]) ||
            (isLatinWordCharacter(text[i - 1]) && isLatinWordCharacter(text[i])))
            allowed[i] = false;
        // A time or a number with its point: "1:02:05", "1.46".
        const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
        // For "1.46" at i = 2: text[1] is '.', and text[0] and text[2] are digits, so no break
        // falls after the point; the break before '.' is already ruled out because '.' is closing
        // punctuation.
        if (i >= 2 && (text[i - 1] == U'.' || text[i - 1] == U':') && digit(text[i]) &&
            digit(text[i - 2]))
            allowed[i] = false;
    }
    // Words by forward longest match: no break inside one.
    const WordTable& table = wordTable();
    for (std::size_t i = 0; i < n;) {
        std::size_t matched = 0;
        // Lengths run from the longest possible down to 2, so single characters are never matched;
        // when fewer than two characters remain the loop does not run.
        for (std::size_t length = std::min(table.longest, n - i); length >= 2; --length) {
            if (table.words.count(text.substr(i, length))) {
                matched = length;
                break;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        // Only the positions inside the word are cleared; the word's edges keep what the earlier
        // rules gave them.
        for (std::size_t k = i + 1; k < i + matched; ++k) allowed[k] = false;
        // The match is greedy and never revisited: with the words AB and BC in "ABC", AB is taken
        // and C stands alone.
        i += matched;
    }
    return allowed;
}

}  // namespace tamsel
