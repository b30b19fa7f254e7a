// Squares by name in tests: file letter a-i and rank digit 0-9 counted from
// red's side ("h2"), as red sees the board.
#pragma once

#include "rules/types.h"

namespace tamsel::test {

inline Square sq(const char* name) {
    return makeSquare(9 - (name[1] - '0'), name[0] - 'a');
}

}  // namespace tamsel::test
