#include "game/players/engineadapter.h"

#include <algorithm>
#include <atomic>

namespace tamsel {

void EngineAdapter::setLimits(const SearchLimits& limits) {
    engine_.MaxDepth = limits.maxDepth;
    engine_.SoftTimeMs = limits.softMs;
    engine_.HardTimeMs = limits.hardMs;
    engine_.LevelCode = static_cast<std::int8_t>(std::clamp(limits.levelCode, -128, 127));
    engine_.EvalStyle = limits.evalStyle == 1 ? EvalStyle::Simple : EvalStyle::Complex;
}

void EngineAdapter::setPonderInput(Square replyOrigin, Square replyDestination,
                                   Colour gameSideToMove) {
    engine_.predictedReply = static_cast<SearchMove>((replyOrigin << 8) | replyDestination);
    ponderSide_ = gameSideToMove;
}

int EngineAdapter::engineMove() const {
    // Asked while the search runs too (may the computer be forced to move
    // yet?); the search writes one aligned int, so a relaxed load sees
    // either the old or the new move.
    return std::atomic_ref<int>(engine_.engineMove).load(std::memory_order_relaxed);
}

std::vector<int> EngineAdapter::displayLine() const {
    std::vector<int> moves;
    const MoveLine& line = engine_.DisplayLine;
    for (int i = 0; i < line.size(); ++i) moves.push_back(engineMoveOf(line.at(i)));
    return moves;
}

}  // namespace tamsel
