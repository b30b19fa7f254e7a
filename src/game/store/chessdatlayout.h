// Byte layout of chess.dat: five profile records, then the settings block.
// All numbers are little-endian.
#pragma once

#include <array>
#include <cstdint>

namespace tamsel {

inline constexpr int kProfileRecordSize = 1396;
inline constexpr int kSettingsBlockSize = 96;
inline constexpr int kChessDatSize = 5 * kProfileRecordSize + kSettingsBlockSize;  // 7,076

using ProfileRecord = std::array<std::uint8_t, kProfileRecordSize>;
using SettingsBlock = std::array<std::uint8_t, kSettingsBlockSize>;

// Within a profile record. Fields marked masked are stored scrambled.
namespace record {
inline constexpr int kTakeBackCount = 0;  // masked
// Reserved (zero) in older versions. Here they count an unfinished game too
// long for the one-byte count: a tag with the level, then the count.
inline constexpr int kLongGameTag = 1;    // kLongGameMark | level
inline constexpr int kLongGameCount = 2;  // unsigned 16-bit
inline constexpr std::uint8_t kLongGameMark = 0xC0;
inline constexpr std::uint8_t kLongGameMarkMask = 0xF8;
inline constexpr int kPoints = 4;         // masked, signed 32-bit
inline constexpr int kName = 8;           // masked, GBK, zero-terminated
inline constexpr int kNameSize = 28;
inline constexpr int kCurrentUser = 36;  // the same in all five records
inline constexpr int kSavedMoveCount = 37;
inline constexpr int kNextRankedColour = 38;
inline constexpr int kMoveSlots = 39;  // 3 bytes each: from, to, captured kind
inline constexpr int kMoveSlotCount = 451;
inline constexpr int kSavedLevel = 1395;  // masked
}  // namespace record

// Within the settings block.
namespace settings {
inline constexpr int kSound = 0;
inline constexpr int kWindowTop = 22;    // signed 16-bit
inline constexpr int kWindowLeft = 24;   // signed 16-bit
inline constexpr int kBoardColour = 72;  // the colour sign-extended to 64 bits
inline constexpr int kNotSaveQuestion = 80;
inline constexpr int kBoardSize = 88;
inline constexpr int kShowThinking = 89;
inline constexpr int kPriority = 90;
inline constexpr int kEvalStyle = 91;
inline constexpr int kPonder = 92;
}  // namespace settings

}  // namespace tamsel
