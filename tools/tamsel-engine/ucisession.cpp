#include "ucisession.h"

#include <charconv>
#include <memory>
#include <sstream>

#include "bookcommand.h"
#include "engine/benchpositions.h"
#include "platform/version.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parseInt(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

constexpr int kMaxPerftDepth = 8;
constexpr int kMaxBenchDepth = 20;

}  // namespace

void UciSession::setStartPosition() {
    board_.setInitial();
    positionGiven_ = false;
    side_ = kRed;
    history_.count = 0;
}

void UciSession::error(std::string_view what) { out_ << "info string error: " << what << '\n'; }

bool UciSession::handle(std::string_view line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    const std::string& cmd = words[0];
    if (cmd == "quit") {
        search_.stop();
        search_.waitForSearch();
        return false;
    }
    if (cmd == "stop") {
        search_.stop();
        return true;
    }
    if (cmd != "isready" && cmd != "ponderhit" && search_.running()) {
        if (search_.endless()) {
            std::lock_guard lock(outMutex_);
            error("a search is running until stop; '" + cmd + "' was ignored");
            out_.flush();
            return true;
        }
        search_.waitForSearch();
    }
    std::lock_guard lock(outMutex_);
    if (cmd == "uci") {
        out_ << "id name Tamsel " << tamselVersion() << "\nid author Tamsel developers\n";
        search_.printOptions();
        out_ << "uciok\n";
    } else if (cmd == "isready") {
        out_ << "readyok\n";
    } else if (cmd == "ponderhit") {
        if (auto why = search_.ponderHit()) error(*why);
    } else if (cmd == "ucinewgame") {
        setStartPosition();
    } else if (cmd == "position") {
        commandPosition(words);
    } else if (cmd == "go") {
        commandGo(words);
    } else if (cmd == "setoption") {
        commandSetOption(words);
    } else if (cmd == "bench") {
        commandBench(words);
    } else if (cmd == "d") {
        commandDisplay();
    } else if (cmd == "book") {
        answerBookCommand(search_.book(), board_, side_, history_, out_);
    } else {
        error("unknown command '" + cmd + "'");
    }
    out_.flush();
    return true;
}

void UciSession::commandPosition(const std::vector<std::string>& words) {
    std::size_t i = 1;
    EngineBoard board;
    Colour side = kRed;
    if (i < words.size() && words[i] == "startpos") {
        board.setInitial();
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        std::string fen;
        for (++i; i < words.size() && words[i] != "moves"; ++i) fen += (fen.empty() ? "" : " ") + words[i];
        std::string why;
        if (!parseFen(fen, board, side, &why)) return error(why);
    } else {
        return error("position needs 'startpos' or 'fen <fen>'");
    }

    // The history lives on the heap: the command builds a whole new position
    // and only replaces the current one when every move was legal.
    auto history = std::make_unique<GameHistory>();
    if (i < words.size()) {
        if (words[i] != "moves") return error("expected 'moves' but read '" + words[i] + "'");
        for (++i; i < words.size(); ++i) {
            Square from, to;
            if (!parseCoordinateMove(words[i], from, to))
                return error("'" + words[i] + "' is not a move like h2e2");
            if (history->full()) return error("too many moves (at most 500)");
            if (!isLegalMove(board, *history, from, to, side, 1))
                return error("illegal move '" + words[i] + "'");
            playMove(board, *history, from, to);
            side = opponent(side);
        }
    }
    board_ = board;
    side_ = side;
    history_ = *history;
    positionGiven_ = true;
}

void UciSession::commandGo(const std::vector<std::string>& words) {
    if (words.size() >= 2 && words[1] == "perft") return commandPerft(words);
    if (!positionGiven_) return error("go needs a position first: position startpos or position fen ...");
    if (auto why = search_.go(words, board_, side_, history_)) error(*why);
}

// setoption name <name> [value <value>]; both may hold spaces.
void UciSession::commandSetOption(const std::vector<std::string>& words) {
    if (words.size() < 3 || words[1] != "name")
        return error("setoption needs 'name <option> [value <value>]'");
    std::string name, value;
    std::size_t i = 2;
    for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
    for (++i; i < words.size(); ++i) value += (value.empty() ? "" : " ") + words[i];
    if (auto why = search_.setOption(name, value)) error(*why);
}

void UciSession::commandBench(const std::vector<std::string>& words) {
    long long depth = kBenchDepth;
    if (words.size() > 2 || (words.size() == 2 && (!parseInt(words[1], depth) || depth < 1 ||
                                                   depth > kMaxBenchDepth)))
        return error("bench takes an optional depth from 1 to " + std::to_string(kMaxBenchDepth));
    search_.bench(static_cast<int>(depth));
}

void UciSession::commandPerft(const std::vector<std::string>& words) {
    long long depth = 0;
    if (words.size() != 3 || !parseInt(words[2], depth) || depth < 1 || depth > kMaxPerftDepth)
        return error("go perft needs a depth from 1 to " + std::to_string(kMaxPerftDepth));
    MoveList roots;
    generateLegalMoves(board_, history_, side_, roots);
    std::uint64_t total = 0;
    for (int m = 0; m < roots.count; ++m) {
        const Square from = roots.moves[m].origin, to = roots.moves[m].destination;
        std::uint64_t nodes = 1;
        if (depth > 1 && playMove(board_, history_, from, to)) {
            nodes = perft(board_, history_, opponent(side_), static_cast<int>(depth) - 1);
            takeBackMove(board_, history_);
        }
        total += nodes;
        out_ << coordinateMove(from, to) << ": " << nodes << '\n';
    }
    out_ << "\nNodes searched: " << total << '\n';
}

void UciSession::commandDisplay() {
    static const char* kFenLetters = "pabncrk";
    for (int row = 0; row < kRows; ++row) {
        out_ << ' ' << (9 - row) << ' ';
        for (int file = 0; file < kFiles; ++file) {
            const Square s = makeSquare(row, file);
            char c = '.';
            if (!board_.isEmpty(s) && board_.kinds[s] < kKinds) {
                c = kFenLetters[board_.kinds[s]];
                if (board_.colours[s] == kRed) c = static_cast<char>(c - 0x20);
            }
            out_ << ' ' << c;
        }
        out_ << '\n';
    }
    out_ << "    a b c d e f g h i\n\n";
    out_ << "Fen: " << toFen(board_, side_) << '\n';
    out_ << "Board string: " << boardString(board_) << '\n';
    out_ << "Side to move: " << (side_ == kRed ? "red" : "black") << '\n';
}

}  // namespace tamsel
