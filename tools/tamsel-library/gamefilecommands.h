// The game-file commands of tamsel-library: a *.cnc file to a UCI position
// line and back.
#pragma once

#include <iosfwd>
#include <string>

namespace tamsel::library {

// Prints "position fen FEN[ moves M...]" for the file: its first position in
// standard orientation (red below), the side to move taken from the first
// stored move, and the moves with ranks 0-9 from red's side. 0 on success.
int readCommand(const std::string& path, std::ostream& out, std::ostream& error);

// Reads one "position fen FEN [moves ...]" (or "position startpos ...") line
// and writes it as a game file. The moves must be legal in turn.
int writeCommand(const std::string& path, std::istream& in, std::ostream& error);

}  // namespace tamsel::library
