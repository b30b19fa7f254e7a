// GBK and Big5 bytes at the program's edges (the wire, chess.dat, the Big5
// display) to and from the UTF-8 used everywhere inside. Nothing here fails
// outright: what cannot be converted is replaced and the rest goes through,
// because a peer's garbled name should not cost the whole message.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// GBK to UTF-8. Each byte that does not start a valid GBK character (a bad
// pair, a lone lead byte at the end) becomes U+FFFD and decoding goes on with
// the next byte.
std::string gbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. A character GBK does not have, and each byte of malformed
// UTF-8, becomes '?'.
std::string utf8ToGbk(std::string_view utf8);

// Big5 to UTF-8. Plain Big5 first; a pair plain Big5 lacks, or reads only as a
// private-use character, is read as HKSCS (where the kana of the display table
// live). Anything else that does not decode becomes U+FFFD, one per byte.
std::string big5ToUtf8(std::string_view big5);

}  // namespace tamsel
