// The working side of tamsel-engine: go (by depth, time, nodes, clock,
// endless or pondering), perft and bench, each run as a job on a thread of
// its own so that the input is read and answered while it works; stop,
// ponderhit, the engine's options. Every line is written under the one
// output lock the session also takes, so lines never interleave.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "uci/server/engineoptions.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

// One position as the session holds it.
struct UciPosition {
    const EngineBoard& board;
    Colour side;
    const GameHistory& history;
};

class SearchCommands {
public:
    SearchCommands(std::ostream& out, std::mutex& outMutex);
    // Ends any job as quit does.
    ~SearchCommands();

    // A job has been started and its thread not yet joined.
    bool running() const { return worker_.joinable(); }
    // Asks the running job to end at once; a search then prints its move.
    void stop();
    // Stops the running job and waits until it has printed its last line.
    void finish();
    // The input has ended: a search has nobody left to answer and ends at
    // once; a perft or bench, whose count is what the input asked for, is
    // waited for.
    void endOfInput();

    // `go` with its words (words[0] is "go"). Always answers exactly one
    // bestmove: a refused command gets "info string error: ..." and, at once,
    // the first legal move (or "(none)" when there is none).
    void go(const std::vector<std::string>& words, const UciPosition& position);
    // A go that cannot be searched: the error and "bestmove (none)".
    void refuseGo(const std::string& why);
    std::optional<std::string> ponderHit();

    // Legal-move counts per root move, then the total; stop ends it early.
    void perft(const UciPosition& position, int depth);
    // Searches the bench positions to `depth` and prints the total node count
    // (the search's signature) and the speed; stop ends it early.
    void bench(int depth);

    std::optional<std::string> setOption(const std::string& name, const std::string& value);
    // The book in use (openbook.dat next to the program, or the BookFile
    // option's); only read while a job may run.
    const OpeningBook& book() const { return engine_->book(); }
    std::string optionLines() const;

private:
    template <typename Job>
    void start(Job job);
    void search(bool ponderMode, Colour side);
    void printIteration(const IterationReport& report);
    void printBestMove();
    void write(const std::string& text);

    std::ostream& out_;
    std::mutex& outMutex_;
    LevelSetting level_ = kDefaultLevel;
    int multiPv_ = 1;
    std::size_t tableEntries_ = kDefaultTableEntries;  // before engine_, which is sized by it
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameHistory> jobHistory_;
    // The answer when the search leaves no move: the position's first legal
    // move (origin * 100 + destination), 0 when it has none.
    int fallbackMove_ = 0;

    std::thread worker_;
    std::atomic<bool> stopJob_{false};
    mutable std::mutex stateMutex_;
    std::condition_variable released_;
    bool holdForStop_ = false;       // go infinite
    bool holdForPonderHit_ = false;  // go ponder
    bool searching_ = false;         // a search job has not printed its move yet
    Engine* benchEngine_ = nullptr;  // the bench position being searched
};

}  // namespace tamsel
