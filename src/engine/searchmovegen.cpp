// The search's move generator: walks the destination tables per piece, in
// origin order, and scores every move for ordering as it goes.
#include "engine/movetables.h"
#include "engine/searchposition.h"
#include "rules/geometry.h"

namespace tamsel {

namespace {

// Captures: the victim's kind counts most, then the cheaper attacker first.
inline std::int32_t captureScore(PieceKind victim, PieceKind attacker) {
    // For example, victim kind 3 taken by attacker kind 1 scores 300 - 1 + 300 = 599, and victim
    // kind 2 taken by attacker kind 0 scores 500, so a higher victim kind wins whenever the
    // attacker kinds differ by less than 100.
    return 100 * victim - attacker + 300;
}

// With kCapturesOnly the body of quiet is discarded at compile time, so history is never
// dereferenced and may be null.
template <bool kCapturesOnly>
void generate(const EngineBoard& board, Colour side, SearchMoveList& list,
              const HistoryTable* history) {
    const Colour enemy = opponent(side);
    // The list is reset, so it holds only this call's moves.
    list.count = 0;
    for (Square s = 0; s < kSquares; ++s) {
        if (board.colours[s] != side) continue;
        const PieceKind kind = board.kinds[s];
        // Squares of the side whose kind is out of range produce no moves.
        if (kind >= kKinds) continue;
        const ClassTables& tables = kDestinationTables[moveClassOf(kind, side)];
        // From a destination, nextSame gives the next square along the same ray, and nextDirection
        // gives the first square of the next ray; -1 ends either walk.
        const auto& nextSame = tables.nextSame[s];
        const auto& nextDirection = tables.nextDirection[s];
        auto quiet = [&](Square t) {
            if constexpr (!kCapturesOnly)
                list.add(makeSearchMove(s, t), kind + history->counter[s][t]);
        };
        auto capture = [&](Square t) {
            list.add(makeSearchMove(s, t), captureScore(board.kinds[t], kind));
        };
        // A negative first entry means the piece has no destinations, so the loops below do
        // nothing.
        int t = tables.first[s];
        switch (kind) {
            case kChariot:
                while (t >= 0) {
                    if (board.colours[t] == kEmpty) {
                        quiet(t);
                        const int n = nextSame[t];
                        // On an empty square the walk continues along the ray, or moves to the
                        // next ray when this one ends.
                        t = n >= 0 ? n : nextDirection[t];
                    } else {
                        if (board.colours[t] == enemy) capture(t);
                        // Any occupied square ends the ray, whether or not it was captured.
                        t = nextDirection[t];
                    }
                }
                break;
            case kCannon:
                while (t >= 0) {
                    if (board.colours[t] == kEmpty) {
                        quiet(t);
                        const int n = nextSame[t];
                        t = n >= 0 ? n : nextDirection[t];
                    } else {
                        // The occupied square is the screen. Empty squares beyond it are skipped,
                        // and only the first piece behind the screen can be taken, and only if it
                        // is an enemy's.
                        int u = nextSame[t];
                        while (u >= 0 && board.colours[u] == kEmpty) u = nextSame[u];
                        if (u >= 0 && board.colours[u] == enemy) capture(u);
                        t = nextDirection[t];
                    }
                }
                break;
            case kHorse:
                for (; t >= 0; t = nextDirection[t]) {
                    // Skips a destination held by the mover's own side, or one whose leg square
                    // kHorseLeg[s][t] is occupied.
                    if (board.colours[t] == side || board.colours[kHorseLeg[s][t]] != kEmpty)
                        continue;
                    if (board.colours[t] == kEmpty)
                        quiet(t);
                    else
                        capture(t);
                }
                break;
            case kElephant:
            case kAdvisor:
            case kGeneral: {
                const std::uint16_t bit = kKindMask[kind];
                for (; t >= 0; t = nextDirection[t]) {
                    // The destination must carry this kind's bit in the side's square mask; the
                    // elephant also needs its eye square empty.
                    if (board.colours[t] == side || !(squareMaskFor(side, t) & bit)) continue;
                    if (kind == kElephant && board.colours[kElephantEye[s][t]] != kEmpty)
                        continue;
                    if (board.colours[t] == kEmpty)
                        quiet(t);
                    else
                        capture(t);
                }
                break;
            }
            // Soldier tables list only the squares the soldier can reach, and nothing can block
            // them, so only the occupant is checked.
            default:  // soldiers
                for (; t >= 0; t = nextDirection[t]) {
                    if (board.colours[t] == kEmpty)
                        quiet(t);
                    else if (board.colours[t] == enemy)
                        capture(t);
                }
                break;
        }
    }
}

}  // namespace

void SearchPosition::generateAll(SearchMoveList& list, const HistoryTable& history) const {
    generate<false>(board, sideToMove, list, &history);
}

void SearchPosition::generateCaptures(SearchMoveList& list) const {
    // Passing null is sound only because the captures-only instance never reads history.
    generate<true>(board, sideToMove, list, nullptr);
}

}  // namespace tamsel
