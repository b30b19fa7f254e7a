/*
 * Runs the search-side UCI commands on a single worker thread. go, perft and bench each call
 * finish() to stop and join the previous job before start() launches theirs. stop() and
 * ponderHit() release a running search from another thread. stateMutex_ guards the hold flags,
 * searching_ and the bench engine pointer, and released_ wakes the worker. All output passes
 * through write() under the shared output mutex. go turns its limits into the engine's time
 * figures and prepares the root moves and a job copy of the history. search() then holds the
 * bestmove until an infinite or ponder search is released.
 */
#include "uci/server/searchcommands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <sstream>

#include "engine/benchpositions.h"
#include "platform/datafolder.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// Stands for "no limit" in the time figures of depth, node and endless searches.
constexpr std::int64_t kNoTimeLimit = std::int64_t{1} << 50;
// Also the engine's default MaxDepth; go resets it on every search.
constexpr int kMaxSearchDepth = 50;
// Beyond this a score counts its distance to mate.
constexpr int kMateBand = 19900;
// Moves still to play when the clock does not say.
constexpr int kDefaultMovesToGo = 30;

template <typename T>
bool parseNumber(const std::string& text, T low, T high, T& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= low && value <= high;
}

std::string moveText(SearchMove m) { return coordinateMove(originOf(m), destinationOf(m)); }

// "cp" is the score in hundredths of a soldier-ish unit (a chariot about
// 1060); "mate" counts moves from the side to move's view.
std::string scoreText(int score) {
    // Mate in (20001 - score + 1) / 2 moves: 19999 prints "mate 1" and 19997 prints "mate 2".
    if (score > kMateBand) return "mate " + std::to_string((20001 - score + 1) / 2);
    if (score < -kMateBand) {
        // -20000 gives 0; -19998 gives 1, which prints "mate -1".
        const int moves = (score + 20000) / 2;  // 0: mated already
        return moves > 0 ? "mate -" + std::to_string(moves) : "mate 0";
    }
    // The internal score is multiplied by ten for UCI: 25 prints as "cp 250".
    return "cp " + std::to_string(score * 10);
}

// Zero depth, movetime or nodes and a time of -1 mean the word was not given; time and increment
// are indexed by Colour.
struct GoLimits {
    int depth = 0;
    std::int64_t movetime = 0;
    std::uint64_t nodes = 0;
    std::int64_t time[2] = {-1, -1};  // per colour: black, red
    std::int64_t increment[2] = {0, 0};
    int movesToGo = 0;
    bool infinite = false;
    bool ponder = false;
};

// Returns an error text or nullopt; words[0] is the command itself. Each keyword that takes a
// value consumes the following word. A missing value parses as "" and fails, which yields a
// message without the "not" part.
std::optional<std::string> parseGo(const std::vector<std::string>& words, GoLimits& limits) {
    constexpr std::int64_t kMaxMs = std::int64_t{1} << 40;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool hasValue = i + 1 < words.size();
        const std::string value = hasValue ? words[i + 1] : "";
        // "go depth 99" yields "go depth needs a depth from 1 to 50, not '99'".
        auto bad = [&](const std::string& range) {
            return "go " + w + " needs " + range + (hasValue ? ", not '" + value + "'" : "");
        };
        if (w == "infinite") {
            limits.infinite = true;
        } else if (w == "ponder") {
            limits.ponder = true;
        } else if (w == "depth") {
            if (!parseNumber(value, 1, kMaxSearchDepth, limits.depth))
                return bad("a depth from 1 to " + std::to_string(kMaxSearchDepth));
            ++i;
        } else if (w == "movetime") {
            if (!parseNumber<std::int64_t>(value, 1, kMaxMs, limits.movetime))
                return bad("milliseconds, at least 1");
            ++i;
        } else if (w == "nodes") {
            if (!parseNumber<std::uint64_t>(value, 1, std::uint64_t{1} << 50, limits.nodes))
                return bad("a node count, at least 1");
            ++i;
        } else if (w == "wtime" || w == "btime" || w == "winc" || w == "binc") {
            // The first letter picks the colour (w for red) and the second picks clock or
            // increment ('t' or 'i').
            const Colour c = w[0] == 'w' ? kRed : kBlack;
            std::int64_t& target = w[1] == 't' ? limits.time[c] : limits.increment[c];
            if (!parseNumber<std::int64_t>(value, 0, kMaxMs, target))
                return bad("milliseconds, 0 or more");
            ++i;
        } else if (w == "movestogo") {
            if (!parseNumber(value, 1, 1000, limits.movesToGo)) return bad("a count from 1 to 1000");
            ++i;
        } else {
            // Any keyword not handled here, such as searchmoves, rejects the whole go.
            return "go does not know '" + w + "'";
        }
    }
    return std::nullopt;
}

// Root moves of the position that the perpetual-check ban forbids although
// they are otherwise legal, and the position's first legal move (the ban's
// when it leaves one), 0 when there is none.
struct RootMoves {
    std::vector<int> banned;
    int first = 0;
};

// Generates the legal moves twice, once ignoring the perpetual-check ban and once applying it,
// then compares the two lists.
RootMoves rootMoves(const UciPosition& position) {
    EngineBoard board = position.board;
    MoveList all, allowed;
    generateLegalMoves(board, position.history, position.side, all, CheckBan::Ignore);
    generateLegalMoves(board, position.history, position.side, allowed, CheckBan::Apply);
    RootMoves root;
    const MoveList& pick = allowed.count > 0 ? allowed : all;
    // Moves are packed as origin * 100 + destination, and unpacked with / 100 and % 100 wherever
    // they are printed.
    if (pick.count > 0) root.first = pick.moves[0].origin * 100 + pick.moves[0].destination;
    // When the ban forbids everything the position is lost under it; another
    // program's rules may still let the game go on, so every move stays open.
    if (allowed.count == 0) return root;
    // Banned means legal without the ban but missing from the list the ban allows.
    for (int i = 0; i < all.count; ++i)
        if (!allowed.contains(all.moves[i].origin, all.moves[i].destination))
            root.banned.push_back(all.moves[i].origin * 100 + all.moves[i].destination);
    return root;
}

// The search answers a position that has stood here three times before with
// a draw and no move. Another program's game may go on, so the position is
// searched as if the game had begun at its second-latest earlier occurrence:
// the search still sees the repetitions, never three of them. An even number
// of records is dropped, so every stored hash keeps its parity.
void dropThirdRepetition(const EngineBoard& board, GameHistory& history) {
    const int n = history.count;
    if (n == 0) return;
    const int quiet = history.records[n - 1].quietRun;
    // The scan below looks back only over the last record's quiet run; a run shorter than 6 plies
    // returns here.
    if (quiet < 6) return;
    const PositionHash hash = positionHash(board, n);
    int seen = 0, secondLatest = -1;
    // Stepping by two from n - 2 visits only records where the same side was to move as now.
    for (int j = n - 2; j >= 0 && j >= n - quiet; j -= 2) {
        if (history.records[j].hash != hash) continue;
        if (++seen == 2) secondLatest = j;
    }
    if (seen <= 2) return;
    // Example: with n = 20 and matches at 16, 12 and 8, seen is 3 and secondLatest is 12, so 12
    // records go and 0, 4 and the current position remain: two earlier occurrences.
    const int drop = secondLatest - secondLatest % 2;
    std::copy(history.records.begin() + drop, history.records.begin() + n,
              history.records.begin());
    history.count = static_cast<std::int16_t>(n - drop);
}

}  // namespace

SearchCommands::SearchCommands(std::ostream& out, std::mutex& outMutex)
    : out_(out), outMutex_(outMutex), engine_(std::make_unique<Engine>(tableEntries_)),
      jobHistory_(std::make_unique<GameHistory>()) {
    // The program's book next to the executable; without it the engine
    // simply searches every move.
    engine_->book().load((dataFolder() / "openbook.dat").string());
    // Replaced by each go with its own depth or this cap.
    engine_->MaxDepth = kMaxSearchDepth;
    // Runs on the worker thread during think and ponder; printIteration writes through the output
    // mutex.
    engine_->setIterationObserver([this](const IterationReport& r) { printIteration(r); });
}

// Any running job is stopped and joined before its members go away.
SearchCommands::~SearchCommands() { finish(); }

void SearchCommands::write(const std::string& text) {
    // The mutex is shared with the caller, so engine lines never interleave with other output; the
    // flush sends each line out immediately.
    std::lock_guard lock(outMutex_);
    out_ << text;
    out_.flush();
}

// Callers have finished the previous job.
template <typename Job>
void SearchCommands::start(Job job) {
    stopJob_ = false;
    // Assigning to a joinable std::thread calls std::terminate, which is why every caller runs
    // finish() first.
    worker_ = std::thread(std::move(job));
}

void SearchCommands::stop() {
    // Sets both stop flags before taking stateMutex_, then clears the holds and wakes a search()
    // waiting to print its bestmove.
    stopJob_ = true;
    engine_->stopSearch = true;
    std::lock_guard lock(stateMutex_);
    if (benchEngine_) benchEngine_->stopSearch = true;
    // Cleared under stateMutex_, so search() cannot miss the release.
    holdForStop_ = holdForPonderHit_ = false;
    released_.notify_all();
}

void SearchCommands::finish() {
    // With no job, nothing is stopped.
    if (!worker_.joinable()) return;
    stop();
    worker_.join();
}

void SearchCommands::endOfInput() {
    bool search;
    {
        std::lock_guard lock(stateMutex_);
        // searching_ is set only by go, so a running perft or bench is joined without being
        // stopped and runs to its end.
        search = searching_;
    }
    if (search) stop();
    if (worker_.joinable()) worker_.join();
}

void SearchCommands::refuseGo(const std::string& why) {
    finish();
    // Any previous job is joined first, so its output precedes this refusal.
    write("info string error: " + why + "\nbestmove (none)\n");
}

void SearchCommands::go(const std::vector<std::string>& words, const UciPosition& position) {
    // The previous job's bestmove, if any, is printed before this go starts.
    finish();
    const RootMoves root = rootMoves(position);
    GoLimits limits;
    // A go with bad words still ends in a bestmove, the first legal move when there is one, so the
    // GUI is not left waiting.
    if (auto error = parseGo(words, limits)) {
        write("info string error: " + *error + "\nbestmove " +
              (root.first > 0 ? coordinateMove(root.first / 100, root.first % 100) : "(none)") +
              '\n');
        return;
    }

    const Colour side = position.side;
    Engine& e = *engine_;
    e.MaxDepth = limits.depth > 0 ? limits.depth : kMaxSearchDepth;
    e.nodeLimit = limits.nodes;
    // Only the side to move's own clock counts; a go giving only the opponent's time falls through
    // to the later cases.
    const bool clock = limits.time[side] >= 0;
    // Precedence: movetime, then the clock, then depth, nodes or infinite, and only then the
    // option's level.
    if (limits.movetime > 0) {
        e.LevelCode = 0;
        e.SoftTimeMs = e.HardTimeMs = limits.movetime;
    } else if (clock) {
        // A share of the time left, and never more than a third of it at once.
        const std::int64_t left = limits.time[side];
        const std::int64_t inc = limits.increment[side];
        const int movesToGo = limits.movesToGo > 0 ? limits.movesToGo : kDefaultMovesToGo;
        const std::int64_t soft = std::max<std::int64_t>(1, left / movesToGo + inc / 2);
        // With 60000 ms left, no increment and movestogo unset (30): soft = 2000 and hard =
        // max(2000, min(8000, 20000)) = 8000.
        const std::int64_t hard = std::max(soft, std::min(4 * soft, left / 3 + inc / 2));
        e.LevelCode = 0;
        e.SoftTimeMs = soft;
        e.HardTimeMs = hard;
    } else if (limits.depth > 0 || limits.nodes > 0 || limits.infinite) {
        e.LevelCode = -1;
        // No clock applies here, so the search ends on its depth or node limit or on stop.
        e.SoftTimeMs = e.HardTimeMs = kNoTimeLimit;
    } else {
        // A plain go (or a ponder that turns into one) thinks as the level says.
        e.LevelCode = level_.levelCode;
        e.SoftTimeMs = level_.softTimeMs;
        e.HardTimeMs = level_.hardTimeMs;
    }
    // Engine settings are written before searching_ is set and the worker starts.
    e.excludedRootMoves = root.banned;
    e.rootLines = multiPv_;
    // printBestMove falls back to this when no iteration finished.
    fallbackMove_ = root.first;

    {
        std::lock_guard lock(stateMutex_);
        // The holds are set before the worker exists, so search() cannot print a bestmove before
        // stop or ponderhit releases it.
        holdForStop_ = limits.infinite;
        holdForPonderHit_ = limits.ponder;
        searching_ = true;
    }
    e.stopSearch = false;
    e.thinkState = limits.ponder ? kPondering : kThinking;

    // Pondering assumes the position's last move was the opponent's reply:
    // search from before it, with that move as the predicted reply.
    bool ponderMode = false;
    EngineBoard searchBoard = position.board;
    *jobHistory_ = position.history;
    // Works on the job's own copy; position.history stays untouched for later commands.
    dropThirdRepetition(searchBoard, *jobHistory_);
    // With an empty history there is no move to take back, and the position is searched as it
    // stands with the pondering state.
    if (limits.ponder && jobHistory_->count > 0) {
        const HistoryRecord& last = jobHistory_->last();
        e.predictedReply = makeSearchMove(last.origin, last.destination);
        // takeBackMove removes that move from both the search board and the job's history.
        takeBackMove(searchBoard, *jobHistory_);
        ponderMode = true;
    }
    e.searchBoard() = searchBoard;
    // side is captured by value, so a later position command cannot change this job's side.
    start([this, ponderMode, side] { search(ponderMode, side); });
}

void SearchCommands::search(bool ponderMode, Colour side) {
    if (ponderMode)
        engine_->ponder(opponent(side), *jobHistory_);
    else
        engine_->think(side, *jobHistory_);
    std::unique_lock lock(stateMutex_);
    // A search that finishes early under go infinite or go ponder still withholds its bestmove
    // until stop or ponderhit.
    released_.wait(lock, [this] { return !holdForStop_ && !holdForPonderHit_; });
    // Cleared before printing, so endOfInput no longer sees a search to stop.
    searching_ = false;
    lock.unlock();
    printBestMove();
}

std::optional<std::string> SearchCommands::ponderHit() {
    std::lock_guard lock(stateMutex_);
    // Refused unless a go ponder is running and still held.
    if (!searching_ || !holdForPonderHit_) return "ponderhit without a go ponder";
    // The search goes on as a think: its clock applies from the ponder's start.
    engine_->thinkState = kThinking;
    holdForPonderHit_ = false;
    released_.notify_all();
    return std::nullopt;
}

void SearchCommands::printIteration(const IterationReport& r) {
    const std::uint64_t nodes = r.nodes + r.quiescenceNodes;
    const std::int64_t ms = std::max<std::int64_t>(r.elapsedMs, 0);
    // The elapsed time counts as at least 1 ms: 50,000 nodes in 0 ms report 50,000,000 nps.
    const std::uint64_t nps =
        nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1));
    std::ostringstream text;
    auto print = [&](int index, int score, const MoveLine& line) {
        text << "info depth " << r.depth;
        // The multipv index appears only on ranked lines, which are numbered from 1.
        if (index > 0) text << " multipv " << index;
        text << " score " << scoreText(score) << " nodes " << nodes << " nps " << nps << " time "
             << ms << " pv";
        for (int i = 0; i < line.size(); ++i) text << ' ' << moveText(line.at(i));
        text << '\n';
    };
    if (r.ranked) {
        for (std::size_t i = 0; i < r.ranked->size(); ++i)
            print(static_cast<int>(i) + 1, (*r.ranked)[i].score, (*r.ranked)[i].line);
    } else {
        print(0, r.score, r.line);
    }
    write(text.str());
}

void SearchCommands::printBestMove() {
    const Engine& e = *engine_;
    std::string text;
    if (e.engineMove > 0) {
        const SearchMove best = makeSearchMove(e.engineMove / 100, e.engineMove % 100);
        text = "bestmove " + moveText(best);
        // A ponder move is offered only when the shown line begins with the best move and
        // continues past it.
        if (e.DisplayLine.size() >= 2 && e.DisplayLine.at(0) == best)
            text += " ponder " + moveText(e.DisplayLine.at(1));
    } else if (fallbackMove_ > 0) {
        // Stopped before its first iteration ended: nothing was searched.
        text = "bestmove " + coordinateMove(fallbackMove_ / 100, fallbackMove_ % 100);
    } else {
        // Reached only when the position had no legal move at all.
        text = "info string no legal move\nbestmove (none)";
    }
    write(text + '\n');
}

void SearchCommands::perft(const UciPosition& position, int depth) {
    finish();
    // Copies owned by the job, so a later position command cannot change what perft walks.
    auto board = std::make_shared<EngineBoard>(position.board);
    auto history = std::make_shared<GameHistory>(position.history);
    const Colour side = position.side;
    start([this, board, history, side, depth] {
        MoveList roots;
        generateLegalMoves(*board, *history, side, roots);
        std::uint64_t total = 0;
        for (int m = 0; m < roots.count; ++m) {
            const Square from = roots.moves[m].origin, to = roots.moves[m].destination;
            std::uint64_t nodes = 1;
            // At depth 1 each root move counts as one node without being played.
            if (depth > 1 && playMove(*board, *history, from, to)) {
                // stopJob_ is passed so the recursion can stop midway.
                nodes = tamsel::perft(*board, *history, opponent(side), depth - 1, &stopJob_);
                takeBackMove(*board, *history);
            }
            // Checked after every root move; the totals so far are discarded and only the stop is
            // reported.
            if (stopJob_) {
                write("info string perft stopped after " + std::to_string(m) + " of " +
                      std::to_string(roots.count) + " moves\n");
                return;
            }
            total += nodes;
            write(coordinateMove(from, to) + ": " + std::to_string(nodes) + '\n');
        }
        write("\nNodes searched: " + std::to_string(total) + '\n');
    });
}

void SearchCommands::bench(int depth) {
    finish();
    start([this, depth] {
        std::uint64_t total = 0;
        std::int64_t totalMs = 0;
        int index = 0;
        for (std::string_view fen : kBenchPositions) {
            // A fresh engine per position: the count must not depend on what ran before.
            auto engine = std::make_unique<Engine>(kBenchTableEntries);
            Colour side;
            parseFen(fen, engine->searchBoard(), side);
            // No book, and only the depth ends the search, so the node counts depend only on the
            // position and the depth.
            engine->useBook = false;
            engine->MaxDepth = depth;
            engine->LevelCode = -1;
            engine->SoftTimeMs = engine->HardTimeMs = kNoTimeLimit;
            engine->thinkState = kThinking;
            {
                std::lock_guard lock(stateMutex_);
                // Registered under stateMutex_ so stop() can reach this engine; a stop that came
                // before registration is applied on the next line.
                benchEngine_ = engine.get();
                if (stopJob_) engine->stopSearch = true;
            }
            const auto history = std::make_unique<GameHistory>();
            const auto start = std::chrono::steady_clock::now();
            engine->think(side, *history);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            {
                std::lock_guard lock(stateMutex_);
                // Unregistered before the engine is destroyed at the end of this pass, so stop()
                // never touches a freed engine.
                benchEngine_ = nullptr;
            }
            if (stopJob_) {
                write("info string bench stopped after " + std::to_string(index) + " of " +
                      std::to_string(kBenchPositions.size()) + " positions\n");
                return;
            }
            const std::uint64_t nodes = engine->nodes() + engine->quiescenceNodes();
            total += nodes;
            totalMs += ms;
            const int m = engine->engineMove;
            std::ostringstream line;
            line << "Position " << ++index << '/' << kBenchPositions.size() << ": " << fen
                 << "\n  bestmove " << (m > 0 ? coordinateMove(m / 100, m % 100) : "(none)")
                 << " score " << scoreText(engine->lastIterationScore()) << " nodes " << nodes
                 << '\n';
            write(line.str());
        }
        const std::uint64_t perSecond =
            total * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(totalMs, 1));
        write("\nTotal time (ms): " + std::to_string(totalMs) + "\nNodes searched: " +
              std::to_string(total) + "\nNodes/second: " + std::to_string(perSecond) + '\n');
    });
}

std::optional<std::string> SearchCommands::setOption(const std::string& name,
                                                     const std::string& value) {
    // No option changes while a job is running.
    finish();
    std::string error;
    if (name == "Level") {
        const auto level = parseLevel(value, error);
        if (!level) return error;
        level_ = *level;
    } else if (name == "EvalStyle") {
        const auto style = parseEvalStyle(value, error);
        if (!style) return error;
        engine_->EvalStyle = *style;
    } else if (name == "Hash") {
        int mb = 0;
        if (!parseNumber(value, 1, kMaxHashMb, mb))
            return "Hash needs megabytes from 1 to " + std::to_string(kMaxHashMb);
        // 16 bytes per entry: 64 MB gives 2^26 / 16 = 4,194,304 entries.
        tableEntries_ = (std::size_t{1} << 20) * static_cast<std::size_t>(mb) / 16;
        engine_->resizeTable(tableEntries_);
        // The allocation is checked after resizing, and a failed one is reported as an error.
        if (!engine_->table().allocated()) return "no memory for a table of " + value + " MB";
    } else if (name == "MultiPV") {
        // Used as rootLines at the next go.
        if (!parseNumber(value, 1, kMaxMultiPv, multiPv_))
            return "MultiPV needs a count from 1 to " + std::to_string(kMaxMultiPv);
    } else if (name == "OwnBook") {
        // Case matters: only "true" and "false" are accepted.
        if (value != "true" && value != "false") return "OwnBook is 'true' or 'false'";
        engine_->useBook = value == "true";
    } else if (name == "BookFile") {
        if (value.empty()) return "BookFile needs a path";
        // The book in use stays until a new one has been read whole.
        OpeningBook book;
        // Loads into a local book first, so a failed load leaves the engine's book untouched.
        if (!book.load(value, &error))
            return "cannot read book file '" + value + "': " + error +
                   "; the previous book is kept";
        engine_->book() = std::move(book);
    } else if (name == "UCI_Variant") {
        // Nothing is stored; the value is only checked.
        if (value != "xiangqi") return "UCI_Variant can only be xiangqi";
    } else {
        return "unknown option '" + name + "'";
    }
    return std::nullopt;
}

std::string SearchCommands::optionLines() const {
    std::ostringstream lines;
    // The reported default comes from kDefaultTableEntries, not from a size set with Hash.
    printOptions(lines, kDefaultTableEntries);
    return lines.str();
}

}  // namespace tamsel
