// Text files from other programs come as UTF-8, GBK or Big5 with no label.
// UTF-8 is taken when the bytes are well-formed UTF-8; otherwise the one of
// GBK and Big5 that decodes the bytes whole, and when both do, the one whose
// reading holds more of the characters game records are written in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

enum class TextEncoding { Utf8, Gbk, Big5 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Nothing, with `badByte` the offset of the first byte UTF-8 refuses, when
// the bytes are none of the three.
std::optional<DecodedText> decodeText(std::string_view bytes, long long* badByte = nullptr);

}  // namespace tamsel
