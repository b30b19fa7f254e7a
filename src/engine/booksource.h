// The opening book's committed source (data/openbook.txt) and its conversion
// into the bytes of openbook.dat. The source names positions by FEN and moves
// by coordinates, so it does not depend on the hash keys; the conversion
// computes the hashes with the program's own key table, which keeps a changed
// key table from silently breaking the book.
//
// Source lines: "FEN | move | weight A | weight B" with any further columns
// (the analysis depth and scores) ignored; '#' starts a comment line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/positionhash.h"

namespace tamsel {

// One 12-byte record of openbook.dat.
struct BookFileRecord {
    PositionHash hash = 0;
    std::uint16_t move = 0;  // origin * 100 + destination, canonical orientation
    std::uint8_t weightA = 0;
    std::uint8_t weightB = 0;

    friend bool operator==(const BookFileRecord&, const BookFileRecord&) = default;
};

struct BookSourceSummary {
    int positions = 0;
    int records = 0;
};

// Parses the source into records sorted by hash. A position and its
// left-right mirror image are stored once: each line is turned into the one of
// the two with the smaller FEN, its move mirrored with it. The hash parity is
// the side to move (red moves at even plies). Every move must be legal, and a
// move may appear only once per position. On failure `error` names the line.
bool parseBookSource(std::string_view text, std::vector<BookFileRecord>& records,
                     std::string* error = nullptr, BookSourceSummary* summary = nullptr);

// The file image: the record count, then the records, little-endian.
std::string encodeBookFile(const std::vector<BookFileRecord>& records);

}  // namespace tamsel
