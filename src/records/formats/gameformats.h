// Game files of every format the program exchanges, chosen by the file's
// extension: .cnc (the program's own), .pgn, .ubb (DhtmlXQ), .xqf and .fen
// (a position). Text files are decoded from UTF-8, GBK or Big5.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/formats/formatresult.h"
#include "records/formats/notation.h"

namespace tamsel {

enum class GameFormat { Cnc, Pgn, DhtmlXq, Xqf, Fen };

// A file is refused past this size rather than read whole into memory.
inline constexpr std::size_t kMaxInterchangeFileBytes = 4 * 1024 * 1024;

// The format of a file name's extension (case does not matter); a .txt file
// is told by its text. Nothing for any other name.
std::optional<GameFormat> formatOfName(std::string_view name);
// Whether the format can be written (XQF is read only).
bool formatWritable(GameFormat format);

// The game of a file's bytes in the given format.
FormatRead readGameBytes(std::string_view bytes, GameFormat format);
// Reads a file by its extension; problems name the file.
FormatRead readGameTreeFile(const std::string& path);

// The bytes of the tree in a format; what the format cannot hold goes to
// `warnings`. Nothing, with `why`, when the tree cannot be written at all.
std::optional<std::string> gameTreeBytes(const GameTree& tree, GameFormat format, Notation notation,
                                         std::vector<std::string>& warnings,
                                         std::string* why = nullptr);

// The .cnc tag that keeps a game file's board turned (black at the bottom).
inline constexpr std::string_view kOrientationTag = "Orientation";

}  // namespace tamsel
