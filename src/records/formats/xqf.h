// XQF game files (read only): a 1024-byte header (signature "XQ", version,
// the scrambling keys, the 32 pieces' points, who moves first, the result
// and Pascal strings for title, event, date, place and players), then the
// move tree in pre-order, four bytes a node (from, to, flags, spare) and an
// optional comment. Versions above 10 scramble the piece points, the nodes
// and the comments with keys kept in the header; from 12 on the piece table
// is also rotated. Points are x * 10 + y, x the file from red's left, y the
// row from red's side. Comments and strings are GBK.
#pragma once

#include <string_view>

#include "records/formats/formatresult.h"

namespace tamsel {

inline constexpr int kXqfHeaderBytes = 1024;
inline constexpr int kXqfNewestVersion = 18;

FormatRead readXqf(std::string_view bytes);

// The key a header byte gives: ((((b*b*3+9)*3+8)*2+1)*3+8) * c, modulo 256.
int xqfKey(int b, int c);
// The copyright text whose letters, masked by the keys, scramble the body.
inline constexpr std::string_view kXqfBodyKeyText = "[(C) Copyright Mr. Dong Shiwei.]";

}  // namespace tamsel
