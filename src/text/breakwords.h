// The words of two or more Chinese characters the program's own texts are
// made of (simplified, UTF-8, sorted), made by tools/gen-break-words.
#pragma once

#include <string_view>
#include <vector>

namespace tamsel {

const std::vector<std::string_view>& breakWords();

}  // namespace tamsel
