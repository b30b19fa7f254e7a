#include "records/formats/textencoding.h"

#include "records/formats/utf8.h"
#include "text/iconvconverter.h"

namespace tamsel {

namespace {

// Characters of game records in both scripts: a reading in the wrong
// encoding turns them into rarer ones.
constexpr std::u32string_view kRecordCharacters =
    U"车马炮相象士仕帅将兵卒进退平前后中一二三四五六七八九的是不了在人有和胜负先红黑局棋"
    U"車馬帥將進後紅勝負對這個為變着著第步和";

int score(std::string_view utf8) {
    int n = 0;
    for (char32_t c : utf8Decode(utf8)) n += kRecordCharacters.find(c) != std::u32string_view::npos;
    return n;
}

std::optional<std::string> strict(const char* charset, std::string_view bytes) {
    IconvConverter converter(charset, "UTF-8");
    std::string out;
    if (!converter.valid() || !converter.convertAll(bytes, out)) return std::nullopt;
    return out;
}

long long firstBadUtf8(std::string_view bytes) {
    // Grow a prefix until it stops being valid; records are small enough.
    std::size_t good = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 1;
        while (n <= 4 && i + n <= bytes.size() && !isValidUtf8(bytes.substr(i, n))) ++n;
        if (n > 4 || i + n > bytes.size()) return static_cast<long long>(i);
        i += n;
        good = i;
    }
    return static_cast<long long>(good);
}

}  // namespace

std::optional<DecodedText> decodeText(std::string_view bytes, long long* badByte) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (isValidUtf8(bytes)) return DecodedText{std::string(bytes), TextEncoding::Utf8};
    const std::optional<std::string> gbk = strict("GBK", bytes);
    const std::optional<std::string> big5 = strict("BIG5", bytes);
    if (gbk && big5) {
        if (score(*big5) > score(*gbk)) return DecodedText{*big5, TextEncoding::Big5};
        return DecodedText{*gbk, TextEncoding::Gbk};
    }
    if (gbk) return DecodedText{*gbk, TextEncoding::Gbk};
    if (big5) return DecodedText{*big5, TextEncoding::Big5};
    if (badByte) *badByte = firstBadUtf8(bytes);
    return std::nullopt;
}

}  // namespace tamsel
