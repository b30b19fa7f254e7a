// The computer's playing levels: the values the search runs with at each
// level, shared by the program's game and tamsel-engine's Level option.
#pragma once

#include <array>

namespace tamsel {

// Levels, in the order of the level table.
inline constexpr int kRuMen = 0;    // 入门级
inline constexpr int kChuJi = 1;    // 初级
inline constexpr int kZhongJi = 2;  // 中级
inline constexpr int kGaoJi = 3;    // 高级
inline constexpr int kZiYouJi = 4;  // 自由级

struct LevelLimits {
    int levelCode;
    int softMs;
    int hardMs;

    friend bool operator==(const LevelLimits&, const LevelLimits&) = default;
};

// Level code, soft and hard time limit per level. The free level's entry is
// its default; the settings can change it.
inline constexpr std::array<LevelLimits, 5> kLevelTable{{
    {0, 500, 5000},
    {1, 4000, 10000},
    {2, 9000, 25000},
    {3, 16000, 50000},
    {4, 30000, 90000},
}};

}  // namespace tamsel
