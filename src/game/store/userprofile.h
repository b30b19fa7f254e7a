// The five player profiles kept in chess.dat: who plays, their points, the
// take-backs they have used in ranked games, the colour of their next ranked
// game and room for one unfinished ranked game.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "rules/types.h"

namespace tamsel {

inline constexpr int kUserCount = 5;
inline constexpr std::int32_t kNewUserPoints = 100;
// Levels are 0..4; this marks a profile with no unfinished ranked game.
inline constexpr std::uint8_t kNoSavedLevel = 255;
// The most moves an unfinished ranked game keeps: the record's move slots.
// (The 200-round rule ends every game well before this.)
inline constexpr int kMaxSavedMoves = 451;
// The longest unfinished game whose count fits the record's one-byte count,
// which older versions read as a signed number; longer ones are counted in
// the reserved bytes instead (see chessdat.h).
inline constexpr int kMaxShortSavedMoves = 127;
// Names are typed in a box that takes at most this many characters.
inline constexpr int kMaxNameChars = 12;

// The name every new or unnamed profile has.
QString defaultUserName();

// One move of an unfinished ranked game, squares in canonical orientation as
// the game's history holds them; captured is a piece kind or kEmpty.
struct SavedMove {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t captured = kEmpty;

    friend bool operator==(const SavedMove&, const SavedMove&) = default;
};

struct UserProfile {
    QString name = defaultUserName();
    std::int32_t points = kNewUserPoints;  // no lower or upper bound
    std::uint8_t takeBackCount = 0;        // over all ranked games together
    Colour nextRankedColour = kBlack;
    std::uint8_t savedLevel = kNoSavedLevel;
    std::vector<SavedMove> savedMoves;  // the unfinished ranked game, at most kMaxSavedMoves

    bool hasSavedGame() const { return savedLevel <= 4 && !savedMoves.empty(); }

    friend bool operator==(const UserProfile&, const UserProfile&) = default;
};

struct PlayerProfiles {
    std::array<UserProfile, kUserCount> users{};
    int currentUser = 0;

    UserProfile& current() { return users[currentUser]; }
    const UserProfile& current() const { return users[currentUser]; }

    // Out-of-range indices are ignored: the new-game dialog is the only
    // caller and a bad index there must not pick a profile that is not there.
    void selectUser(int index);
    // Starts the profile at index afresh under name (spaces around it
    // dropped, "隐者" for an empty name, cut to kMaxNameChars) and makes it
    // the current user.
    void replaceUser(int index, const QString& name);

    friend bool operator==(const PlayerProfiles&, const PlayerProfiles&) = default;
};

}  // namespace tamsel
