// The moves played in the current game, each with the position hash before it,
// so repetitions and the perpetual-check ban can be decided.
#pragma once

#include <array>
#include <cstdint>

#include "rules/positionhash.h"

namespace tamsel {

struct HistoryRecord {
    std::uint8_t destination = 0;
    std::uint8_t origin = 0;
    std::uint8_t captured = kEmpty;  // kind captured, or kEmpty
    std::uint8_t gaveCheck = 0;      // 1 when the move left the opponent's general attacked
    std::uint32_t extra = 0;         // the controller's own value; nothing here reads it
    PositionHash hash = 0;           // hash before the move, with the record's ply parity
    std::int16_t quietRun = 0;       // 0 after a capture, else 1 + the previous record's run
};

inline constexpr int kMaxHistory = 500;

struct GameHistory {
    std::int16_t count = 0;
    std::array<HistoryRecord, kMaxHistory> records{};

    bool full() const { return count >= kMaxHistory; }
    const HistoryRecord& last() const { return records[count - 1]; }
    // Gave-check flag of record i; indices below 0 count as no check.
    bool gaveCheck(int i) const { return i >= 0 && i < count && records[i].gaveCheck; }
};

}  // namespace tamsel
