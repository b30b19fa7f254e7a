#include "uci/server/ucisession.h"

#include <charconv>
#include <memory>
#include <sstream>

#include "uci/server/bookcommand.h"
#include "engine/benchpositions.h"
#include "platform/version.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"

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

constexpr const char* kNoPositionYet =
    "go needs a position first: position startpos or position fen ...";

void error(std::ostream& reply, std::string_view what) {
    reply << "info string error: " << what << '\n';
}

}  // namespace

void UciSession::setStartPosition() {
    board_.setInitial();
    positionValid_ = false;
    positionMissing_ = kNoPositionYet;
    side_ = kRed;
    history_.count = 0;
}

void UciSession::write(const std::string& text) {
    if (text.empty()) return;
    std::lock_guard lock(outMutex_);
    out_ << text;
    out_.flush();
}

bool UciSession::handle(std::string_view line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    const std::string& cmd = words[0];
    std::ostringstream reply;
    if (cmd == "quit") {
        search_.finish();
        return false;
    } else if (cmd == "stop") {
        search_.stop();
    } else if (cmd == "ponderhit") {
        if (auto why = search_.ponderHit()) error(reply, *why);
    } else if (cmd == "isready") {
        reply << "readyok\n";
    } else if (cmd == "uci") {
        reply << "id name Tamsel " << tamselVersion() << "\nid author Tamsel developers\n"
              << search_.optionLines() << "uciok\n";
    } else if (cmd == "d") {
        commandDisplay(reply);
    } else if (cmd == "book") {
        answerBookCommand(search_.book(), board_, side_, history_, reply);
    } else if (cmd == "ucinewgame") {
        search_.finish();
        setStartPosition();
    } else if (cmd == "position") {
        // The running search is for the position being replaced.
        search_.finish();
        commandPosition(words, reply);
    } else if (cmd == "go") {
        commandGo(words, reply);
    } else if (cmd == "setoption") {
        commandSetOption(words, reply);
    } else if (cmd == "bench") {
        commandBench(words, reply);
    } else {
        error(reply, "unknown command '" + cmd + "'");
    }
    write(reply.str());
    return true;
}

void UciSession::commandPosition(const std::vector<std::string>& words, std::ostream& reply) {
    // Whatever is wrong, the position the other program meant is not the
    // one kept: searches wait for the next position that is accepted.
    auto refuse = [&](const std::string& why) {
        error(reply, why);
        positionValid_ = false;
        positionMissing_ = "the last position was refused (" + why + "); send a valid position";
    };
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
        if (!parseFen(fen, board, side, &why)) return refuse(why);
        if (!positionCanArise(board, side, &why)) return refuse("impossible position: " + why);
    } else {
        return refuse("position needs 'startpos' or 'fen <fen>'");
    }

    // The history lives on the heap: the command builds a whole new position
    // and only replaces the current one when every move was legal. Moves are
    // legal here whatever repetition rule the other program keeps.
    auto history = std::make_unique<GameHistory>();
    if (i < words.size()) {
        if (words[i] != "moves") return refuse("expected 'moves' but read '" + words[i] + "'");
        for (++i; i < words.size(); ++i) {
            Square from, to;
            if (!parseCoordinateMove(words[i], from, to))
                return refuse("'" + words[i] + "' is not a move like h2e2");
            if (history->full()) return refuse("too many moves (at most 500)");
            MoveList legal;
            generateLegalMoves(board, *history, side, legal, CheckBan::Ignore);
            if (!legal.contains(from, to)) return refuse("illegal move '" + words[i] + "'");
            playMove(board, *history, from, to);
            side = opponent(side);
        }
    }
    board_ = board;
    side_ = side;
    history_ = *history;
    positionValid_ = true;
}

void UciSession::commandGo(const std::vector<std::string>& words, std::ostream& reply) {
    if (words.size() >= 2 && words[1] == "perft") {
        long long depth = 0;
        if (words.size() != 3 || !parseInt(words[2], depth) || depth < 1 || depth > kMaxPerftDepth)
            return error(reply,
                         "go perft needs a depth from 1 to " + std::to_string(kMaxPerftDepth));
        return search_.perft({board_, side_, history_}, static_cast<int>(depth));
    }
    if (!positionValid_) return search_.refuseGo(positionMissing_);
    search_.go(words, {board_, side_, history_});
}

// setoption name <name> [value <value>]; both may hold spaces.
void UciSession::commandSetOption(const std::vector<std::string>& words, std::ostream& reply) {
    if (words.size() < 3 || words[1] != "name")
        return error(reply, "setoption needs 'name <option> [value <value>]'");
    std::string name, value;
    std::size_t i = 2;
    for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
    for (++i; i < words.size(); ++i) value += (value.empty() ? "" : " ") + words[i];
    if (auto why = search_.setOption(name, value)) error(reply, *why);
}

void UciSession::commandBench(const std::vector<std::string>& words, std::ostream& reply) {
    long long depth = kBenchDepth;
    if (words.size() > 2 || (words.size() == 2 && (!parseInt(words[1], depth) || depth < 1 ||
                                                   depth > kMaxBenchDepth)))
        return error(reply,
                     "bench takes an optional depth from 1 to " + std::to_string(kMaxBenchDepth));
    search_.bench(static_cast<int>(depth));
}

void UciSession::commandDisplay(std::ostream& reply) {
    static const char* kFenLetters = "pabncrk";
    for (int row = 0; row < kRows; ++row) {
        reply << ' ' << (9 - row) << ' ';
        for (int file = 0; file < kFiles; ++file) {
            const Square s = makeSquare(row, file);
            char c = '.';
            if (!board_.isEmpty(s) && board_.kinds[s] < kKinds) {
                c = kFenLetters[board_.kinds[s]];
                if (board_.colours[s] == kRed) c = static_cast<char>(c - 0x20);
            }
            reply << ' ' << c;
        }
        reply << '\n';
    }
    reply << "    a b c d e f g h i\n\n";
    reply << "Fen: " << toFen(board_, side_) << '\n';
    reply << "Board string: " << boardString(board_) << '\n';
    reply << "Side to move: " << (side_ == kRed ? "red" : "black") << '\n';
}

}  // namespace tamsel
