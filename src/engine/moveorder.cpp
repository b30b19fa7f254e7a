/*
 * Orders a node's moves by adding fixed bonuses to its scored move list before pickNext takes
 * them, and keeps three killer moves per ply. KillerSlots is cleared at the start and has only its
 * scores reset between iterations. Interior nodes read their ply's killers through the
 * BonusContext.
 */
#include "engine/moveorder.h"

namespace tamsel {

namespace {

// Any offer scoring above this takes slot 0 of a cleared or reset ply.
constexpr std::int32_t kNoKillerScore = -20000;

struct BonusColumn {
    std::int32_t tableMove;
    std::int32_t recapture;
};

// Root nodes use the first column, interior nodes still on the previous line the second, and all
// other nodes the third.
constexpr BonusColumn kRootColumn{2500, 1000};
constexpr BonusColumn kFollowingColumn{2500, 1001};
constexpr BonusColumn kOtherColumn{3000, 1500};
constexpr std::int32_t kLineBonus = 6000;
constexpr std::array<std::int32_t, 3> kKillerBonus{500, 250, 50};

}  // namespace

void KillerSlots::clear() {
    for (Ply& p : ply) {
        p.move.fill(0);
        p.score.fill(kNoKillerScore);
    }
}

void KillerSlots::resetScores() {
    for (Ply& p : ply) p.score.fill(kNoKillerScore);
}

// Only slots 0 and 1 compare scores; slot 2 just keeps the move pushed down from slot 1. With
// scores 40 and 30, an offer of 35 goes to slot 1 and the old slot-1 move drops to slot 2.
void KillerSlots::offer(int atPly, SearchMove move, std::int32_t score) {
    Ply& p = ply[atPly];
    if (score > p.score[0]) {
        p.move[2] = p.move[1];
        p.move[1] = p.move[0];
        p.move[0] = move;
        p.score[1] = p.score[0];
        p.score[0] = score;
    } else if (score > p.score[1]) {
        p.move[2] = p.move[1];
        p.move[1] = move;
        p.score[1] = score;
    }
}

void applyBonuses(SearchMoveList& list, const BonusContext& context, bool& followLine) {
    const bool root = context.kind == NodeKind::Root;
    const bool following = root || followLine;
    const BonusColumn& column = root ? kRootColumn : following ? kFollowingColumn : kOtherColumn;
    // Cleared before the loop, so it stays false unless some entry is the line move.
    followLine = false;
    for (int i = 0; i < list.count; ++i) {
        ScoredMove& e = list.entries[i];
        if (context.tableMove != 0 && e.move == context.tableMove) e.score += column.tableMove;
        // A recaptureSquare of -1 never equals a destination byte, so no move gets the recapture
        // bonus then.
        if (destinationOf(e.move) == context.recaptureSquare) e.score += column.recapture;
        // A line move gets the line bonus instead of any killer bonus. Other moves get the bonus
        // of the first killer slot they match.
        if (following && context.lineMove != 0 && e.move == context.lineMove) {
            e.score += kLineBonus;
            followLine = true;
        } else if (context.killers) {
            for (int k = 0; k < 3; ++k) {
                if (e.move == context.killers->move[k]) {
                    e.score += kKillerBonus[k];
                    break;
                }
            }
        }
    }
}

}  // namespace tamsel
