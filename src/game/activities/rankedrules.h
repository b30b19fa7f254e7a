// The rules of ranked play that need no game: which levels a user's points
// open, what a result does to the points, the promotion messages, and
// whether an unfinished game can be replayed. The controller and the
// new-game dialog both decide with these.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/levels.h"
#include "game/store/userprofile.h"
#include "rules/gamehistory.h"

namespace tamsel {

// Points from which each level is open (入门级 always).
inline constexpr std::array<std::int32_t, 5> kLevelThresholds{0, 120, 180, 280, 480};
// What a won or lost game at each level is worth; the free level counts nothing.
inline constexpr std::array<std::int32_t, 5> kRankedStakes{10, 30, 50, 100, 0};
// Take-backs a user has for all his ranked games together.
inline constexpr int kRankedTakeBacks = 50;
// The free level in ranked play thinks longer than the table's default.
inline constexpr LevelLimits kRankedFreeLevel{4, 35000, 120000};

enum class RankedResult { Won, Lost, Drawn };

// The levels open for a ranked game, and the one the dialog moves to.
struct RankedLevels {
    std::array<bool, 5> open{};
    int focus = kRuMen;

    bool allows(int level) const { return level >= 0 && level < 5 && open[level]; }
};

// Only the level of an unfinished game while one waits; otherwise 入门级 and
// every level whose threshold the points reach.
RankedLevels rankedLevels(const UserProfile& user);

// The highest level the points reach: the user's standing on the ladder.
int standingLevel(std::int32_t points);

// The level names as the program writes them: "入门级" ... "自由级".
const char* levelName(int level);

// Points after a game at level; they have no bound but stay within 32 bits.
std::int32_t pointsAfter(std::int32_t points, int level, RankedResult result);

// The one promotion message a win from `before` to `after` earns, or null.
const char* promotionMessage(std::int32_t before, std::int32_t after);

// "积分120分，初级；再得60分升到中级" (not yet converted for display).
QString standingText(std::int32_t points);

// Whether the moves, from the initial position with red to move, are each
// legal and take what their slot says.
bool savedGameReplays(const std::vector<SavedMove>& moves);

// The first `count` moves of a game's history as a profile keeps them.
std::vector<SavedMove> savedMovesOf(const GameHistory& history, int count);

}  // namespace tamsel
