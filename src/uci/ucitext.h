// The lines a UCI xiangqi engine writes, read into plain values, and its
// move notation turned into ours. Engines disagree on rank numbering
// (Fairy-Stockfish counts 1-10, ours 0-9): the rank base says which, and every
// move is in our notation once it has passed through here.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::uci {

// The score of an info line: centipawns, or moves to mate (negative: the
// side to move is mated), both from the side to move's view.
struct Score {
    bool mate = false;
    int value = 0;

    // One number that orders all scores: mates as +-(30000 - moves).
    int sortable() const {
        if (!mate) return value;
        return value > 0 ? 30000 - value : -30000 - value;
    }
    friend bool operator==(const Score&, const Score&) = default;
};

struct InfoLine {
    int depth = -1;
    int multiPv = 1;
    std::optional<Score> score;
    bool bound = false;  // lowerbound or upperbound: not the line's value
    std::uint64_t nodes = 0;
    std::uint64_t nps = 0;
    std::int64_t timeMs = -1;
    std::vector<std::string> pv;  // as the engine wrote it
};

// An "info ..." line; nothing for any other line. Words it does not know are
// skipped with their value where UCI gives them one; a malformed number
// drops the line.
std::optional<InfoLine> parseInfo(std::string_view line);

struct BestMove {
    std::string move;  // as the engine wrote it; "(none)" or "0000" when it has none
    std::string ponder;
};
std::optional<BestMove> parseBestMove(std::string_view line);

// "h3e3" with rank base 1 is "h2e2" in ours; empty when the text is no move
// on the board under that base.
std::string toOurMove(std::string_view engineMove, int rankBase);
std::string toEngineMove(std::string_view ourMove, int rankBase);

// The rank base an engine uses when the user has not said: Fairy-Stockfish
// counts from 1, everything else we know from 0.
int rankBaseForName(std::string_view engineName);

// One line of an analysis as last reported, in our notation.
struct PvLine {
    int multiPv = 1;
    int depth = 0;
    Score score;
    std::uint64_t nodes = 0;
    std::uint64_t nps = 0;
    std::int64_t timeMs = -1;
    std::vector<std::string> moves;  // ours; cut at the first move that does not translate
};

// The lines of one search, by MultiPV index. The last report of each line
// wins: an engine may print part of an iteration before finishing it, and
// the final report comes before bestmove. Reports without a score, with a
// bound score or without a translatable first move are left out.
class LineTable {
public:
    explicit LineTable(int rankBase = 0) : rankBase_(rankBase) {}

    // True when the report changed a line.
    bool take(const InfoLine& info);
    void clear() { lines_.clear(); }
    void setRankBase(int base) { rankBase_ = base; }
    // Best first (by MultiPV index).
    std::vector<PvLine> lines() const;
    bool empty() const { return lines_.empty(); }

private:
    int rankBase_;
    std::map<int, PvLine> lines_;
};

// Splits a line into words at runs of blanks and tabs.
std::vector<std::string> words(std::string_view line);

}  // namespace tamsel::uci
