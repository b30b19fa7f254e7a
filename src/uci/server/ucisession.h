// The UCI conversation of tamsel-engine: one position (canonical board, side
// to move and the moves that led to it) and the commands that read or change
// it. Every bad input is answered with "info string error: ..." and leaves the
// previous position in place; after a refused `position` a `go` is answered
// with "bestmove (none)" until a position is accepted, so the engine never
// answers for a position the other program does not have.
#pragma once

#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"
#include "uci/server/searchcommands.h"

namespace tamsel {

class UciSession {
public:
    explicit UciSession(std::ostream& out) : out_(out), search_(out, outMutex_) {
        setStartPosition();
    }

    // Handles one input line; false once "quit" has been read. Lines are
    // answered while a search, perft or bench runs: stop, ponderhit, isready,
    // uci, d and book at once; position, go, setoption, ucinewgame and bench
    // first stop the running job; quit stops it and ends.
    bool handle(std::string_view line);
    // No more input: ends a search at once, lets a perft or bench finish.
    void endOfInput() { search_.endOfInput(); }

    const EngineBoard& board() const { return board_; }
    Colour sideToMove() const { return side_; }
    const GameHistory& history() const { return history_; }

private:
    void setStartPosition();
    // Each command writes its answer into `reply`, sent whole under the lock.
    void commandPosition(const std::vector<std::string>& words, std::ostream& reply);
    void commandGo(const std::vector<std::string>& words, std::ostream& reply);
    void commandDisplay(std::ostream& reply);
    void commandSetOption(const std::vector<std::string>& words, std::ostream& reply);
    void commandBench(const std::vector<std::string>& words, std::ostream& reply);
    void write(const std::string& text);

    std::ostream& out_;
    EngineBoard board_;
    Colour side_ = kRed;
    GameHistory history_;
    // A search needs a position given on purpose and not refused since;
    // perft, d and book use the position kept.
    bool positionValid_ = false;
    std::string positionMissing_;
    // Taken by every line written, the session's and the job thread's.
    std::mutex outMutex_;
    SearchCommands search_;
};

}  // namespace tamsel
