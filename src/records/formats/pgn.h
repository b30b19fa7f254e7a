// PGN of xiangqi games: tag pairs ([Game "Chinese Chess"], [FEN], [Format
// "ICCS"|"WXF"|"Chinese"]), move numbers, moves in the declared notation,
// {comments}, ;comments, $ annotations and nested (variations). Only the
// first game of a file is read; the text is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "records/formats/formatresult.h"
#include "records/formats/notation.h"

namespace tamsel {

FormatRead readPgn(std::string_view utf8);

// The tree as PGN in the given notation; `warnings` gets what had to be
// changed (a "}" inside a comment cannot stand in PGN).
std::string writePgn(const GameTree& tree, Notation notation,
                     std::vector<std::string>* warnings = nullptr);

}  // namespace tamsel
