// The UCI conversation of tamsel-engine: one position (canonical board, side
// to move and the moves that led to it) and the commands that read or change
// it. Every bad input is answered with "info string error: ..." and leaves the
// previous position in place.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

class UciSession {
public:
    explicit UciSession(std::ostream& out) : out_(out) { setStartPosition(); }

    // Handles one input line; false once "quit" has been read.
    bool handle(std::string_view line);

    const EngineBoard& board() const { return board_; }
    Colour sideToMove() const { return side_; }
    const GameHistory& history() const { return history_; }

private:
    void setStartPosition();
    void commandPosition(const std::vector<std::string>& words);
    void commandGo(const std::vector<std::string>& words);
    void commandPerft(const std::vector<std::string>& words);
    void commandDisplay();
    void error(std::string_view what);

    std::ostream& out_;
    EngineBoard board_;
    Colour side_ = kRed;
    GameHistory history_;
};

}  // namespace tamsel
