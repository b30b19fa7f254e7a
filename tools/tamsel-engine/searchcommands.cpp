#include "searchcommands.h"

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
    if (score > kMateBand) return "mate " + std::to_string((20001 - score + 1) / 2);
    if (score < -kMateBand) {
        const int moves = (score + 20000) / 2;  // 0: mated already
        return moves > 0 ? "mate -" + std::to_string(moves) : "mate 0";
    }
    return "cp " + std::to_string(score * 10);
}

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

std::optional<std::string> parseGo(const std::vector<std::string>& words, GoLimits& limits) {
    constexpr std::int64_t kMaxMs = std::int64_t{1} << 40;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool hasValue = i + 1 < words.size();
        const std::string value = hasValue ? words[i + 1] : "";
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
            const Colour c = w[0] == 'w' ? kRed : kBlack;
            std::int64_t& target = w[1] == 't' ? limits.time[c] : limits.increment[c];
            if (!parseNumber<std::int64_t>(value, 0, kMaxMs, target))
                return bad("milliseconds, 0 or more");
            ++i;
        } else if (w == "movestogo") {
            if (!parseNumber(value, 1, 1000, limits.movesToGo)) return bad("a count from 1 to 1000");
            ++i;
        } else {
            return "go does not know '" + w + "'";
        }
    }
    return std::nullopt;
}

}  // namespace

SearchCommands::SearchCommands(std::ostream& out, std::mutex& outMutex)
    : out_(out), outMutex_(outMutex), engine_(std::make_unique<Engine>(tableEntries_)),
      jobHistory_(std::make_unique<GameHistory>()) {
    // The program's book next to the executable; without it the engine
    // simply searches every move.
    engine_->book().load((dataFolder() / "openbook.dat").string());
    engine_->MaxDepth = kMaxSearchDepth;
    engine_->setIterationObserver([this](const IterationReport& r) { printIteration(r); });
}

SearchCommands::~SearchCommands() {
    if (endless()) stop();
    waitForSearch();
}

bool SearchCommands::running() const { return worker_.joinable(); }

bool SearchCommands::endless() const {
    std::lock_guard lock(stateMutex_);
    return !printed_ && (holdForStop_ || holdForPonderHit_);
}

void SearchCommands::waitForSearch() {
    if (worker_.joinable()) worker_.join();
}

void SearchCommands::lockedWrite(const std::string& text) {
    std::lock_guard lock(outMutex_);
    out_ << text;
    out_.flush();
}

std::optional<std::string> SearchCommands::go(const std::vector<std::string>& words,
                                              const EngineBoard& board, Colour side,
                                              const GameHistory& history) {
    GoLimits limits;
    if (auto error = parseGo(words, limits)) return error;
    waitForSearch();

    Engine& e = *engine_;
    e.MaxDepth = limits.depth > 0 ? limits.depth : kMaxSearchDepth;
    e.nodeLimit = limits.nodes;
    const bool clock = limits.time[side] >= 0;
    if (limits.movetime > 0) {
        e.LevelCode = 0;
        e.SoftTimeMs = e.HardTimeMs = limits.movetime;
    } else if (clock) {
        // A share of the time left, and never more than a third of it at once.
        const std::int64_t left = limits.time[side];
        const std::int64_t inc = limits.increment[side];
        const int movesToGo = limits.movesToGo > 0 ? limits.movesToGo : kDefaultMovesToGo;
        const std::int64_t soft = std::max<std::int64_t>(1, left / movesToGo + inc / 2);
        const std::int64_t hard = std::max(soft, std::min(4 * soft, left / 3 + inc / 2));
        e.LevelCode = 0;
        e.SoftTimeMs = soft;
        e.HardTimeMs = hard;
    } else if (limits.depth > 0 || limits.nodes > 0 || limits.infinite) {
        e.LevelCode = -1;
        e.SoftTimeMs = e.HardTimeMs = kNoTimeLimit;
    } else {
        // A plain go (or a ponder that turns into one) thinks as the level says.
        e.LevelCode = level_.levelCode;
        e.SoftTimeMs = level_.softTimeMs;
        e.HardTimeMs = level_.hardTimeMs;
    }

    {
        std::lock_guard lock(stateMutex_);
        holdForStop_ = limits.infinite;
        holdForPonderHit_ = limits.ponder;
        printed_ = false;
    }
    e.stopSearch = false;
    e.thinkState = limits.ponder ? kPondering : kThinking;

    // Pondering assumes the position's last move was the opponent's reply:
    // search from before it, with that move as the predicted reply.
    bool ponderMode = false;
    EngineBoard searchBoard = board;
    *jobHistory_ = history;
    if (limits.ponder && history.count > 0) {
        const HistoryRecord& last = history.last();
        e.predictedReply = makeSearchMove(last.origin, last.destination);
        takeBackMove(searchBoard, *jobHistory_);
        ponderMode = true;
    }
    e.searchBoard() = searchBoard;
    worker_ = std::thread([this, ponderMode, side] { work(ponderMode, side); });
    return std::nullopt;
}

void SearchCommands::work(bool ponderMode, Colour side) {
    if (ponderMode)
        engine_->ponder(opponent(side), *jobHistory_);
    else
        engine_->think(side, *jobHistory_);
    std::unique_lock lock(stateMutex_);
    released_.wait(lock, [this] { return !holdForStop_ && !holdForPonderHit_; });
    printed_ = true;
    lock.unlock();
    printBestMove();
}

void SearchCommands::stop() {
    engine_->stopSearch = true;
    std::lock_guard lock(stateMutex_);
    holdForStop_ = holdForPonderHit_ = false;
    released_.notify_all();
}

std::optional<std::string> SearchCommands::ponderHit() {
    std::lock_guard lock(stateMutex_);
    if (printed_ || !holdForPonderHit_) return "ponderhit without a go ponder";
    // The search goes on as a think: its clock applies from the ponder's start.
    engine_->thinkState = kThinking;
    holdForPonderHit_ = false;
    released_.notify_all();
    return std::nullopt;
}

void SearchCommands::printIteration(const IterationReport& r) {
    const std::uint64_t nodes = r.nodes + r.quiescenceNodes;
    const std::int64_t ms = std::max<std::int64_t>(r.elapsedMs, 0);
    std::ostringstream line;
    line << "info depth " << r.depth << " score " << scoreText(r.score) << " nodes " << nodes
         << " nps " << nodes * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 1))
         << " time " << ms << " pv";
    for (int i = 0; i < r.line.size(); ++i) line << ' ' << moveText(r.line.at(i));
    line << '\n';
    lockedWrite(line.str());
}

void SearchCommands::printBestMove() {
    const Engine& e = *engine_;
    std::string text;
    if (e.engineMove > 0) {
        const SearchMove best = makeSearchMove(e.engineMove / 100, e.engineMove % 100);
        text = "bestmove " + moveText(best);
        if (e.DisplayLine.size() >= 2 && e.DisplayLine.at(0) == best)
            text += " ponder " + moveText(e.DisplayLine.at(1));
    } else {
        if (e.searchVerdict == kVerdictNoMove) text = "info string no legal move\n";
        if (e.searchVerdict == kVerdictRepetition)
            text = "info string the position has stood here three times before\n";
        text += "bestmove (none)";
    }
    lockedWrite(text + '\n');
}

std::optional<std::string> SearchCommands::setOption(const std::string& name,
                                                     const std::string& value) {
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
        tableEntries_ = (std::size_t{1} << 20) * static_cast<std::size_t>(mb) / 16;
        engine_->resizeTable(tableEntries_);
        if (!engine_->table().allocated()) return "no memory for a table of " + value + " MB";
    } else if (name == "OwnBook") {
        if (value != "true" && value != "false") return "OwnBook is 'true' or 'false'";
        engine_->useBook = value == "true";
    } else if (name == "BookFile") {
        if (value.empty()) return "BookFile needs a path";
        OpeningBook book;
        if (!book.load(value)) return "cannot open book file '" + value + "'";
        engine_->book() = std::move(book);
    } else if (name == "UCI_Variant") {
        if (value != "xiangqi") return "UCI_Variant can only be xiangqi";
    } else {
        return "unknown option '" + name + "'";
    }
    return std::nullopt;
}

void SearchCommands::printOptions() const { tamsel::printOptions(out_, kDefaultTableEntries); }

void SearchCommands::bench(int depth) {
    std::uint64_t total = 0;
    std::int64_t totalMs = 0;
    int index = 0;
    for (std::string_view fen : kBenchPositions) {
        // A fresh engine per position: the count must not depend on what ran before.
        auto engine = std::make_unique<Engine>(kBenchTableEntries);
        Colour side;
        parseFen(fen, engine->searchBoard(), side);
        engine->useBook = false;
        engine->MaxDepth = depth;
        engine->LevelCode = -1;
        engine->SoftTimeMs = engine->HardTimeMs = kNoTimeLimit;
        engine->thinkState = kThinking;
        const auto history = std::make_unique<GameHistory>();
        const auto start = std::chrono::steady_clock::now();
        engine->think(side, *history);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        const std::uint64_t nodes = engine->nodes() + engine->quiescenceNodes();
        total += nodes;
        totalMs += ms;
        const int m = engine->engineMove;
        out_ << "Position " << ++index << '/' << kBenchPositions.size() << ": " << fen
             << "\n  bestmove " << (m > 0 ? coordinateMove(m / 100, m % 100) : "(none)")
             << " score " << scoreText(engine->lastIterationScore()) << " nodes " << nodes
             << '\n';
    }
    const std::uint64_t perSecond =
        total * 1000 / static_cast<std::uint64_t>(std::max<std::int64_t>(totalMs, 1));
    out_ << "\nTotal time (ms): " << totalMs << "\nNodes searched: " << total
         << "\nNodes/second: " << perSecond << '\n';
}

}  // namespace tamsel
