// Reading a record text into a variation tree: every line decoded on its own
// position and checked move by move.
#pragma once

#include <string>
#include <string_view>

#include "records/gametree.h"

namespace tamsel {

struct RecordReadResult {
    GameTree tree;
    std::string error;  // the first fault, with its 1-based text position; empty when sound

    bool ok() const { return error.empty(); }
};

// Decodes every line of `text`. A fault is any token that is not a move
// code, marker, variation start or "END." where it stands, a code that finds
// no move or a move that is not legal on its line, a code of the side that
// is not to move, a marker whose variation is missing or reached twice, a
// variation start that no marker names, a line without "END.", or more than
// 19 markers in one group. A board string with nothing after it is an empty
// record. The tree holds what was read up to the fault.
RecordReadResult readRecordTree(std::string_view text);

}  // namespace tamsel
