/*
 * Applies the ranked rules to profiles and bare numbers: which levels are open, the standing on
 * the threshold ladder, point changes, promotion messages, the standing line, and the check and
 * capture of an unfinished game's moves. The header's level tables drive every function, and none
 * of them keeps state.
 */
#include "game/activities/rankedrules.h"

#include <algorithm>
#include <limits>

#include "rules/boardtransform.h"
#include "rules/engineboard.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

constexpr std::array<const char*, 5> kLevelNames{"入门级", "初级", "中级", "高级", "自由级"};

}  // namespace

RankedLevels rankedLevels(const UserProfile& user) {
    RankedLevels levels;
    if (user.hasSavedGame()) {
        // An unfinished game pins the choice to its own level, whatever the points are now.
        levels.open[user.savedLevel] = true;
        levels.focus = user.savedLevel;
        return levels;
    }
    for (int level = 0; level < 5; ++level) {
        levels.open[level] = user.points >= kLevelThresholds[level];
    }
    // Points can fall below zero, since pointsAfter only keeps them within 32 bits, so the lowest
    // level is opened here whatever its zero threshold says.
    levels.open[kRuMen] = true;
    levels.focus = kRuMen;
    return levels;
}

int standingLevel(std::int32_t points) {
    int level = kRuMen;
    // The last threshold reached wins: 200 points pass 120 and 180 but not 280, which gives level
    // 2.
    for (int i = 1; i < 5; ++i) {
        if (points >= kLevelThresholds[i]) level = i;
    }
    return level;
}

const char* levelName(int level) {
    return kLevelNames[std::clamp(level, 0, 4)];
}

std::int32_t pointsAfter(std::int32_t points, int level, RankedResult result) {
    if (result == RankedResult::Drawn || level < 0 || level > 4) return points;
    const std::int64_t stake = kRankedStakes[level];
    // This is computed in 64 bits and clamped, so a result near the 32-bit limits stops there
    // instead of wrapping. At level 1, 100 points become 130 after a win and 70 after a loss.
    const std::int64_t after = points + (result == RankedResult::Won ? stake : -stake);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        after, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

const char* promotionMessage(std::int32_t before, std::int32_t after) {
    static constexpr std::array<const char*, 5> kMessages{nullptr, "祝贺您升到初级！",
                                                          "祝贺您升到中级!", "祝贺您升到高级!",
                                                          "祝贺您获得挑战专家的权利！"};
    // The lowest threshold crossed gives the message: going from 110 to 130 crosses 120 and gives
    // the level 1 message, and a loss never crosses upward.
    for (int level = 1; level < 5; ++level) {
        if (before < kLevelThresholds[level] && after >= kLevelThresholds[level]) {
            return kMessages[level];
        }
    }
    return nullptr;
}

QString standingText(std::int32_t points) {
    const int level = standingLevel(points);
    QString text =
        QStringLiteral("积分%1分，%2").arg(points).arg(QString::fromUtf8(levelName(level)));
    if (level < kZiYouJi) {
        // At 120 points (level 1), the gap to the next threshold, 180, is 60.
        const std::int64_t missing =
            static_cast<std::int64_t>(kLevelThresholds[level + 1]) - points;
        text += QStringLiteral("；再得%1分升到%2")
                    .arg(missing)
                    .arg(QString::fromUtf8(levelName(level + 1)));
    } else {
        text += QStringLiteral("；可挑战专家");
    }
    return text;
}

bool savedGameReplays(const std::vector<SavedMove>& moves) {
    if (moves.size() > static_cast<std::size_t>(std::min(kMaxSavedMoves, kMaxHistory))) {
        return false;
    }
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    Colour side = kRed;
    for (const SavedMove& m : moves) {
        if (!isSquare(m.from) || !isSquare(m.to)) return false;
        // Each move's recorded capture must match what its target square holds, so a list that
        // replays legally but with other captures is refused.
        const std::uint8_t taken = board.isEmpty(m.to) ? kEmpty : board.kinds[m.to];
        if (taken != m.captured) return false;
        if (!isLegalMove(board, history, m.from, m.to, side, kIdentity)) return false;
        if (!playMove(board, history, m.from, m.to)) return false;
        side = opponent(side);
    }
    return true;
}

std::vector<SavedMove> savedMovesOf(const GameHistory& history, int count) {
    std::vector<SavedMove> moves;
    // A negative count gives an empty list, and a count past the history is cut down to it.
    count = std::clamp(count, 0, static_cast<int>(history.count));
    moves.reserve(count);
    for (int i = 0; i < count; ++i) {
        const HistoryRecord& r = history.records[i];
        moves.push_back({r.origin, r.destination, r.captured});
    }
    return moves;
}

}  // namespace tamsel
