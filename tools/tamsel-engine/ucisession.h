// The UCI conversation of tamsel-engine: one position (canonical board, side
// to move and the moves that led to it) and the commands that read or change
// it. Every bad input is answered with "info string error: ..." and leaves the
// previous position in place.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"
#include "searchcommands.h"

namespace tamsel {

class UciSession {
public:
    explicit UciSession(std::ostream& out) : out_(out), search_(out, outMutex_) {
        setStartPosition();
    }

    // Handles one input line; false once "quit" has been read. Commands for a
    // running search (stop, ponderhit, isready, quit) are answered at once;
    // others wait for a search to end, or are refused while it waits for stop.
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
    void commandSetOption(const std::vector<std::string>& words);
    void commandBench(const std::vector<std::string>& words);
    void error(std::string_view what);

    std::ostream& out_;
    EngineBoard board_;
    Colour side_ = kRed;
    GameHistory history_;
    // Searches need a position given on purpose; perft and d use the start.
    bool positionGiven_ = false;
    // Taken by every command's output and by the search thread's lines.
    std::mutex outMutex_;
    SearchCommands search_;
};

}  // namespace tamsel
