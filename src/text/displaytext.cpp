#include "text/displaytext.h"

#include "text/gbbig5.h"
#include "text/gbk.h"
#include "text/iconvconverter.h"
#include "text/languageid.h"

namespace tamsel {

std::string displayText(std::string_view utf8) {
    if (!big5DisplayEnabled()) return std::string(utf8);
    return toBig5Display(utf8);
}

std::string toBig5Display(std::string_view utf8) {
    // Character by character rather than the whole text through GBK: a
    // character outside GB2312 (a traditional one a peer typed, say) has GBK
    // bytes that the table would misread as the start of a pair, shifting
    // every character after it. Runs of converted characters are decoded
    // from Big5 together.
    IconvConverter toGbk("UTF-8", "GBK");
    std::string out;
    std::string pendingBig5;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t length = utf8CharLength(utf8, i);
        const std::string_view ch = utf8.substr(i, length);
        i += length;
        std::string gb;
        if (length > 1 && toGbk.convertAll(ch, gb) && gb.size() == 2) {
            const auto lead = static_cast<unsigned char>(gb[0]);
            const auto trail = static_cast<unsigned char>(gb[1]);
            if (lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) {
                pendingBig5 += convertGbToBig5(gb);
                continue;
            }
        }
        if (!pendingBig5.empty()) {
            out += big5ToUtf8(pendingBig5);
            pendingBig5.clear();
        }
        out += ch;
    }
    out += big5ToUtf8(pendingBig5);
    return out;
}

}  // namespace tamsel
