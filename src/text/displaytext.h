// The one function every shown text passes through. The program's texts are
// UTF-8; on a traditional-Chinese system (big5DisplayEnabled) each character
// of GB2312 is shown as the character the Big5 display table gives it, which
// keeps the program's look identical to its GB2312/Big5 heritage.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// The text unchanged when the Big5 display is off, toBig5Display otherwise.
std::string displayText(std::string_view utf8);

// Always converts: every character that GBK writes as a GB2312 code of rows
// 0xA1..0xF7 goes through GbToBig5's table and back to UTF-8, so 红 becomes
// 紅 and a character Big5 lacks becomes two spaces. Every other character
// (ASCII, characters beyond GB2312, malformed bytes) is kept as it is.
std::string toBig5Display(std::string_view utf8);

}  // namespace tamsel
