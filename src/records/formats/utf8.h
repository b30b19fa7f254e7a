// UTF-8 to code points and back, for the readers that look at characters.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// Malformed bytes become U+FFFD, one per byte.
std::u32string utf8Decode(std::string_view text);
std::string utf8Encode(std::u32string_view text);
// Whether the bytes are well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view text);

}  // namespace tamsel
