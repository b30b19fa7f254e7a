/*
 * Rewrites GBK text in Big5 codes. A pair whose lead and trail bytes both fall in 0xA1..0xF7 and
 * 0xA1..0xFE becomes the two bytes of its kGbToBig5Table entry, high byte first. Every other byte
 * is copied unchanged. GbToBig5 converts only when big5DisplayEnabled() is true and otherwise
 * returns the input unchanged.
 */
#include "text/gbbig5.h"

#include "text/languageid.h"

namespace tamsel {

namespace {

bool inGbRows(unsigned char lead, unsigned char trail) {
    return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

}  // namespace

std::string convertGbToBig5(std::string_view gbBytes) {
    std::string out;
    out.reserve(gbBytes.size());
    std::size_t i = 0;
    while (i < gbBytes.size()) {
        const auto lead = static_cast<unsigned char>(gbBytes[i]);
        // A lead byte in the last position has no trail byte, so it is copied alone.
        if (i + 1 < gbBytes.size()) {
            const auto trail = static_cast<unsigned char>(gbBytes[i + 1]);
            if (inGbRows(lead, trail)) {
                // The table holds 94 cells per row, indexed from 0xA1: lead 0xA2 with trail 0xA3
                // gives 1 * 94 + 2 = 96.
                const std::uint16_t big5 = kGbToBig5Table[(lead - 0xA1) * 94 + (trail - 0xA1)];
                out.push_back(static_cast<char>(big5 >> 8));
                out.push_back(static_cast<char>(big5 & 0xFF));
                i += 2;
                continue;
            }
        }
        out.push_back(gbBytes[i]);
        ++i;
    }
    return out;
}

std::string GbToBig5(std::string_view gbBytes) {
    if (!big5DisplayEnabled()) return std::string(gbBytes);
    return convertGbToBig5(gbBytes);
}

}  // namespace tamsel
