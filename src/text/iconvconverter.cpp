/*
 * Owns an iconv descriptor and converts with it. convertRun converts until the end or the first
 * failure and grows the output as needed. convertAll accepts a result only when all of the input
 * converts, and rolls back otherwise. convertLenient calls convertRun repeatedly, appending a
 * replacement and skipping bytes at each failure.
 */
#include "text/iconvconverter.h"

#include <cerrno>

namespace tamsel {

// iconv_open takes the target charset first, the reverse of this constructor's order; on failure
// it returns (iconv_t)-1, which valid() tests.
IconvConverter::IconvConverter(const char* from, const char* to) : cd_(iconv_open(to, from)) {}

IconvConverter::~IconvConverter() {
    if (valid()) iconv_close(cd_);
}

int IconvConverter::convertRun(const char*& src, std::size_t& srcLeft, std::string& out) {
    // Resets the shift state so no state from an earlier run affects this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    int error;
    do {
        const std::size_t used = out.size();
        // Room for four output bytes per remaining input byte plus 16; on E2BIG the loop enlarges
        // the buffer again and carries on from where iconv stopped.
        out.resize(used + srcLeft * 4 + 16);
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        char* in = const_cast<char*>(src);
        const std::size_t rc = iconv(cd_, &in, &srcLeft, &dst, &dstLeft);
        src = in;
        error = rc == static_cast<std::size_t>(-1) ? errno : 0;
        // After a complete conversion this call writes any closing shift sequence into the space
        // that is left.
        if (error == 0) iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        // Trims the buffer to what iconv actually wrote.
        out.resize(out.size() - dstLeft);
    } while (error == E2BIG);
    return error;
}

bool IconvConverter::convertAll(std::string_view in, std::string& out) {
    if (!valid()) return false;
    const std::size_t start = out.size();
    const char* src = in.data();
    std::size_t srcLeft = in.size();
    if (convertRun(src, srcLeft, out) == 0) return true;
    // Drops any partial output so `out` is exactly as it was on entry.
    out.resize(start);
    return false;
}

std::string IconvConverter::convertLenient(std::string_view in, std::string_view replacement,
                                           std::size_t (*skip)(std::string_view, std::size_t)) {
    std::string out;
    std::size_t pos = 0;
    while (pos < in.size()) {
        if (valid()) {
            // iconv stops at the first byte it cannot take and says where.
            const char* src = in.data() + pos;
            std::size_t srcLeft = in.size() - pos;
            convertRun(src, srcLeft, out);
            // src now points at the byte iconv could not take; reaching the end means everything
            // converted.
            pos = static_cast<std::size_t>(src - in.data());
            if (pos >= in.size()) break;
        } else if (static_cast<unsigned char>(in[pos]) < 0x80) {
            out.push_back(in[pos++]);
            continue;
        }
        // Reached both after an iconv failure and, without a converter, for each non-ASCII byte.
        out.append(replacement);
        pos += skip(in, pos);
    }
    return out;
}

std::size_t utf8CharLength(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    // Bytes that cannot lead a sequence (0x80..0xC1, 0xF5..0xFF) get want 1, so they are stepped
    // over alone.
    std::size_t want = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 1;
    std::size_t length = 1;
    while (length < want && offset + length < text.size() &&
           (static_cast<unsigned char>(text[offset + length]) & 0xC0) == 0x80)
        ++length;
    // A truncated sequence counts as 1: for "\xE4\xB8a", the lead asks for 3 but only 2 bytes
    // qualify, so 1 is returned and the 'a' survives.
    return length == want ? length : 1;
}

}  // namespace tamsel
