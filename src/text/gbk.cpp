/*
 * Converts between UTF-8 and the GBK and Big5 byte forms through IconvConverter. gbkToUtf8 and
 * utf8ToGbk use its lenient mode, each with its own replacement and skip rule. big5ToUtf8 instead
 * decodes pair by pair with two converters, choosing between their readings.
 */
#include "text/gbk.h"

#include "text/iconvconverter.h"

namespace tamsel {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// After a GBK failure only one byte is passed over, so a bad lead byte cannot swallow a valid
// character that starts right after it.
std::size_t oneByte(std::string_view, std::size_t) {
    return 1;
}

// U+E000..U+F8FF, which plain Big5 gives for the codes of its vendor extensions.
bool isPrivateUse(std::string_view utf8) {
    if (utf8.size() != 3) return false;
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    const auto b1 = static_cast<unsigned char>(utf8[1]);
    // Only a three-byte UTF-8 result can qualify: lead 0xEE covers U+E000..U+EFFF, and lead 0xEF
    // with a second byte up to 0xA3 covers U+F000..U+F8FF.
    return b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3);
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    return IconvConverter("GBK", "UTF-8").convertLenient(gbk, kReplacementUtf8, oneByte);
}

std::string utf8ToGbk(std::string_view utf8) {
    return IconvConverter("UTF-8", "GBK").convertLenient(utf8, "?", utf8CharLength);
}

std::string big5ToUtf8(std::string_view big5) {
    // Both converters are opened once per call and reused for every pair; convertRun resets their
    // shift state before each pair.
    IconvConverter plain("BIG5", "UTF-8");
    IconvConverter hkscs("BIG5-HKSCS", "UTF-8");
    std::string out;
    std::size_t i = 0;
    while (i < big5.size()) {
        // ASCII bytes are copied directly and never reach iconv.
        if (static_cast<unsigned char>(big5[i]) < 0x80) {
            out.push_back(big5[i++]);
            continue;
        }
        // At the end of the input substr can yield a single byte; a pair of size 1 fails every
        // branch and becomes U+FFFD.
        const std::string_view pair = big5.substr(i, 2);
        std::string viaPlain, viaHkscs;
        const bool plainOk = pair.size() == 2 && plain.convertAll(pair, viaPlain);
        if (plainOk && !isPrivateUse(viaPlain)) {
            out += viaPlain;
        } else if (pair.size() == 2 && hkscs.convertAll(pair, viaHkscs)) {
            out += viaHkscs;
        } else if (plainOk) {
            out += viaPlain;
        } else {
            out += kReplacementUtf8;
            // Only one byte is consumed, so the byte after a failed lead is tried again as ASCII
            // or as a new lead.
            ++i;
            continue;
        }
        i += 2;
    }
    return out;
}

}  // namespace tamsel
