// Writing records: a move on the board as a four-letter move code that the
// decoder reads back to the same move, and a variation tree as a record text
// (board string, main line, then the variation lines).
#pragma once

#include <string>

#include "records/gametree.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

// The code of the move from -> to (canonical squares, the piece on `from`)
// after `history`. Pieces sharing a file with one of their kind get the
// front/rear form where it reads back, else the plain form; a move no code
// reaches (the middle one of three soldiers on a file, say) gives an empty
// text. The board is only read.
std::string EncodeMoveCode(EngineBoard& board, const GameHistory& history, Square from, Square to);

struct RecordWriteResult {
    std::string text;
    std::string error;  // why no text was written; empty on success

    bool ok() const { return error.empty(); }
};

// The record text of a tree. Alternatives of a move become one branch group
// (the alternatives of an alternative's first move join the same group),
// markers numbered 000, 001, ... in the order they stand in the text, and each
// variation line follows the main line's "END." in that order. Comments and
// tags have no place in a record text and are left out. Fails on an illegal
// move, a move no code reaches, a group of more than 19 markers, a text
// longer than 2,999 characters, or alternatives to the first move of a record
// black begins (the reader of a record takes the side to move from its first
// token).
RecordWriteResult writeRecordText(const GameTree& tree);

}  // namespace tamsel
