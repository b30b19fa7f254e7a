// The engine's UCI options: the playing level (the program's level table and
// the free level's three kinds of limits), the evaluation style, the table
// size, and the opening book. Parsing only; SearchCommands applies them.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/evaluate.h"
#include "engine/levels.h"

namespace tamsel {

// The search's time figures for one level.
struct LevelSetting {
    std::int8_t levelCode;
    std::int64_t softTimeMs;
    std::int64_t hardTimeMs;

    friend bool operator==(const LevelSetting&, const LevelSetting&) = default;
};

// Level values: 入门 (入门级) 初级 中级 高级 (or entry, beginner, intermediate,
// advanced); 自由 (自由级, free) alone for the free level's defaults;
// "自由 time S H" for S seconds soft and H hard; "自由 fixed S" for S seconds
// both; "自由 depth D" to search at least D plies. Empty with `error` set
// when the value is none of these.
std::optional<LevelSetting> parseLevel(std::string_view value, std::string& error);

// A level of the program's level table.
constexpr LevelSetting levelSetting(int level) {
    const LevelLimits& l = kLevelTable[level];
    return {static_cast<std::int8_t>(l.levelCode), l.softMs, l.hardMs};
}

// The level at start-up: 初级.
inline constexpr LevelSetting kDefaultLevel = levelSetting(kChuJi);

// complex / simple, or 复杂 / 简单.
std::optional<EvalStyle> parseEvalStyle(std::string_view value, std::string& error);

// Megabytes of table; the default stands for the program's fixed entry count.
inline constexpr int kMaxHashMb = 8192;

// The most lines a search reports (MultiPV).
inline constexpr int kMaxMultiPv = 10;

// The `option` lines of the uci reply.
void printOptions(std::ostream& out, std::size_t defaultTableEntries);

}  // namespace tamsel
