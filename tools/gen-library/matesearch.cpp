#include "matesearch.h"

#include <algorithm>
#include <vector>

#include "rules/movegen.h"

namespace tamsel::gen {

std::uint64_t positionKey(const EngineBoard& board, Colour toMove) {
    std::uint64_t h = 1469598103934665603ull ^ toMove;
    for (Square s = 0; s < kSquares; ++s) {
        h = (h ^ board.kinds[s]) * 1099511628211ull;
        h = (h ^ board.colours[s]) * 1099511628211ull;
    }
    return h;
}

namespace {

// Whether the move just made gives check. (A quiet move that leaves the
// other side without a move is found by the full-width test near the end.)
bool forcing(EngineBoard& board, GameHistory&, Colour defender) {
    return colourInCheck(board, defender);
}

}  // namespace

int MateSearch::distance(EngineBoard& board, GameHistory& history, Colour attacker, int limit) {
    for (int n = 1; n <= limit; ++n) {
        const int d = attackerDistance(board, history, attacker, n);
        if (exhausted()) return kNoMate;
        if (d <= n) return d;
    }
    return kNoMate;
}

// Fewest moves <= limit to mate with checks from here, else kNoMate.
int MateSearch::attackerDistance(EngineBoard& board, GameHistory& history, Colour attacker,
                                 int limit) {
    if (limit <= 0 || ++nodes_ > budget_) return kNoMate;
    const std::uint64_t key = positionKey(board, attacker);
    Entry& cached = table_[key];
    if (cached.exact != kNoMate) return cached.exact <= limit ? cached.exact : kNoMate;
    if (cached.noneWithin >= limit) return kNoMate;
    MoveList moves;
    generateLegalMoves(board, history, attacker, moves);
    int best = kNoMate;
    for (int i = 0; i < moves.count && best > 1; ++i) {
        const Square from = moves.moves[i].origin, to = moves.moves[i].destination;
        if (!playMove(board, history, from, to)) continue;
        const Colour defender = opponent(attacker);
        if (forcing(board, history, defender)) {
            const int d = defenderDistance(board, history, attacker, std::min(limit, best - 1) - 1);
            if (d != kNoMate) best = std::min(best, d + 1);
        }
        takeBackMove(board, history);
    }
    if (exhausted()) return kNoMate;
    Entry& entry = table_[key];
    if (best != kNoMate) {
        entry.exact = best;  // the shortest: every move was tried below it
    } else {
        entry.noneWithin = std::max(entry.noneWithin, limit);
    }
    return best;
}

// Longest defence (moves the attacker still needs) when every reply is mated
// within limit; kNoMate when a reply escapes. 0 when the defender has no move.
int MateSearch::defenderDistance(EngineBoard& board, GameHistory& history, Colour attacker,
                                 int limit) {
    const Colour defender = opponent(attacker);
    MoveList replies;
    generateLegalMoves(board, history, defender, replies);
    if (replies.count == 0) return 0;
    if (limit <= 0) return kNoMate;
    int worst = 0;
    for (int i = 0; i < replies.count; ++i) {
        if (!playMove(board, history, replies.moves[i].origin, replies.moves[i].destination)) {
            return kNoMate;
        }
        const int d = attackerDistance(board, history, attacker, limit);
        takeBackMove(board, history);
        if (d == kNoMate) return kNoMate;
        worst = std::max(worst, d);
    }
    return worst;
}

// Whether some move, checks included, mates within n whatever the defence
// (full width; used for n <= 2 only).
bool MateSearch::anyMateWithin(EngineBoard& board, GameHistory& history, Colour attacker, int n) {
    if (n <= 0) return false;
    MoveList moves;
    generateLegalMoves(board, history, attacker, moves);
    const Colour defender = opponent(attacker);
    for (int i = 0; i < moves.count; ++i) {
        if (!playMove(board, history, moves.moves[i].origin, moves.moves[i].destination)) continue;
        ++nodes_;
        MoveList replies;
        generateLegalMoves(board, history, defender, replies);
        bool mates = replies.count == 0;
        if (!mates && n > 1) {
            mates = true;
            for (int k = 0; k < replies.count && mates; ++k) {
                playMove(board, history, replies.moves[k].origin, replies.moves[k].destination);
                mates = anyMateWithin(board, history, attacker, n - 1);
                takeBackMove(board, history);
            }
        }
        takeBackMove(board, history);
        if (mates) return true;
    }
    return false;
}

// Whether a move that gives no check (other than from -> to) mates within n.
bool MateSearch::quietMoveMatesWithin(EngineBoard& board, GameHistory& history, Colour attacker,
                                      int n, Square skipFrom, Square skipTo) {
    MoveList moves;
    generateLegalMoves(board, history, attacker, moves);
    const Colour defender = opponent(attacker);
    for (int i = 0; i < moves.count; ++i) {
        const Square from = moves.moves[i].origin, to = moves.moves[i].destination;
        if (from == skipFrom && to == skipTo) continue;
        if (!playMove(board, history, from, to)) continue;
        bool mates = false;
        if (!colourInCheck(board, defender)) {
            MoveList replies;
            generateLegalMoves(board, history, defender, replies);
            mates = replies.count == 0;
            if (!mates && n > 1) {
                mates = true;
                for (int k = 0; k < replies.count && mates; ++k) {
                    playMove(board, history, replies.moves[k].origin, replies.moves[k].destination);
                    mates = anyMateWithin(board, history, attacker, n - 1);
                    takeBackMove(board, history);
                }
            }
        }
        takeBackMove(board, history);
        if (mates) return true;
    }
    return false;
}

bool MateSearch::buildAttacker(EngineBoard& board, GameHistory& history, Colour attacker, int moves,
                               GameLine& line) {
    const Colour defender = opponent(attacker);
    MoveList legal;
    generateLegalMoves(board, history, attacker, legal);
    Square keyFrom = -1, keyTo = -1;
    int found = 0;
    for (int i = 0; i < legal.count; ++i) {
        const Square from = legal.moves[i].origin, to = legal.moves[i].destination;
        if (!playMove(board, history, from, to)) continue;
        if (forcing(board, history, defender)) {
            const int d = defenderDistance(board, history, attacker, moves - 1);
            if (d != kNoMate && d + 1 <= moves) {
                ++found;
                keyFrom = from;
                keyTo = to;
            }
        }
        takeBackMove(board, history);
        if (found > 1 || exhausted()) return false;
    }
    if (found != 1) return false;
    if (moves <= 2 && quietMoveMatesWithin(board, history, attacker, moves, keyFrom, keyTo)) {
        return false;
    }
    GameNode node;
    node.from = keyFrom;
    node.to = keyTo;
    line.nodes.push_back(node);
    playMove(board, history, keyFrom, keyTo);
    // Every defence, each with the moves it still costs the attacker.
    MoveList replies;
    generateLegalMoves(board, history, defender, replies);
    struct Defence {
        Square from, to;
        int length;
    };
    std::vector<Defence> defences;
    for (int i = 0; i < replies.count; ++i) {
        const Square from = replies.moves[i].origin, to = replies.moves[i].destination;
        playMove(board, history, from, to);
        const int d = distance(board, history, attacker, moves - 1);
        takeBackMove(board, history);
        if (d == kNoMate) {
            takeBackMove(board, history);
            return false;
        }
        defences.push_back({from, to, d});
    }
    bool sound = true;
    if (!defences.empty()) {
        if (defences.size() > 20) sound = false;
        // The longest defence is the main line; the others follow by length.
        std::stable_sort(defences.begin(), defences.end(),
                         [](const Defence& a, const Defence& b) { return a.length > b.length; });
        GameNode reply;
        reply.from = defences[0].from;
        reply.to = defences[0].to;
        for (std::size_t k = 1; k < defences.size() && sound; ++k) {
            GameLine alternative;
            GameNode first;
            first.from = defences[k].from;
            first.to = defences[k].to;
            alternative.nodes.push_back(first);
            playMove(board, history, first.from, first.to);
            sound = buildAttacker(board, history, attacker, defences[k].length, alternative);
            takeBackMove(board, history);
            reply.alternatives.push_back(std::move(alternative));
        }
        if (sound) {
            line.nodes.push_back(reply);
            playMove(board, history, reply.from, reply.to);
            sound = buildAttacker(board, history, attacker, defences[0].length, line);
            takeBackMove(board, history);
        }
    }
    takeBackMove(board, history);
    return sound;
}

bool MateSearch::buildPuzzle(EngineBoard& board, GameHistory& history, Colour attacker, int moves,
                             GameLine& line) {
    return buildAttacker(board, history, attacker, moves, line);
}

}  // namespace tamsel::gen
