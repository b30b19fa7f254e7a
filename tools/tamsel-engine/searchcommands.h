// The search side of tamsel-engine: go (by depth, time, nodes, clock,
// endless or pondering), stop, ponderhit, the engine's options and bench.
// The search runs on a thread of its own so stop is answered at once; its
// output and the session's share one lock so lines never interleave.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engineoptions.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

class SearchCommands {
public:
    SearchCommands(std::ostream& out, std::mutex& outMutex);
    // Stops an endless search, and waits for any search to print its move.
    ~SearchCommands();

    // A search has been started and has not printed its move yet.
    bool running() const;
    // The running search waits for stop (go infinite) or ponderhit/stop (go ponder).
    bool endless() const;
    // Waits until the running search has printed its move.
    void waitForSearch();

    // `go` with its words (words[0] is "go"); an error message when the
    // command is refused, in which case nothing was started.
    std::optional<std::string> go(const std::vector<std::string>& words, const EngineBoard& board,
                                  Colour side, const GameHistory& history);
    void stop();
    std::optional<std::string> ponderHit();

    std::optional<std::string> setOption(const std::string& name, const std::string& value);
    // The book in use (openbook.dat next to the program, or the BookFile option's).
    const OpeningBook& book() const { return engine_->book(); }
    void printOptions() const;

    // Searches the bench positions to the bench depth (or `depth`) and prints
    // the total node count and the speed. The caller holds the output lock.
    void bench(int depth);

private:
    void work(bool ponderMode, Colour side);
    void printIteration(const IterationReport& report);
    void printBestMove();
    void lockedWrite(const std::string& text);

    std::ostream& out_;
    std::mutex& outMutex_;
    LevelSetting level_ = kDefaultLevel;
    std::size_t tableEntries_ = kDefaultTableEntries;  // before engine_, which is sized by it
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameHistory> jobHistory_;

    // The worker and what it waits for before printing its move.
    std::thread worker_;
    mutable std::mutex stateMutex_;
    std::condition_variable released_;
    bool holdForStop_ = false;       // go infinite
    bool holdForPonderHit_ = false;  // go ponder
    bool printed_ = true;
};

}  // namespace tamsel
