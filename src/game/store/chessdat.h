// The bytes of chess.dat to and from the profiles and settings. Nothing here
// touches a file; ChessDatStore does.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/interfacesettings.h"
#include "game/store/userprofile.h"

namespace tamsel {

// One byte of the filler written into the unused move slots; the profile
// masks are drawn from it.
using FillerSource = std::function<std::uint8_t()>;

// Bytes 0..254 from a generator seeded with the current time.
FillerSource timeSeededFiller();

// The whole 7,076-byte file.
//
// An unfinished ranked game of up to kMaxShortSavedMoves moves is counted in
// the record's count byte. A longer one keeps the count byte 0 and the saved
// level 255, which older versions (reading the count as a signed byte) take
// for "no unfinished game", and is counted in the reserved bytes 1..3; older
// versions write those as zero, so a file they saved since holds no such
// count. A game longer than kMaxSavedMoves, or a level without moves, is
// written as no game.
QByteArray encodeChessDat(const PlayerProfiles& profiles, const InterfaceSettings& settings,
                          const FillerSource& filler);

struct ChessDatReading {
    int wholeRecords = 0;       // profile records read; the others keep their defaults
    bool settingsRead = false;  // the settings block was there in full
    // Users whose unfinished game the file held in a form that cannot be
    // resumed (a count, level or square out of range); it was left out and
    // the rest of the profile kept.
    std::vector<int> droppedGames;

    bool complete() const { return wholeRecords == kUserCount && settingsRead; }
};

// Reads what bytes holds over profiles and settings, which the caller fills
// with defaults first. Only whole records and a whole settings block are
// used, so a file cut short by a crash keeps what it still has in full.
// Values out of their range (a board size of 9, a current user of 7) keep
// the default instead, and an unfinished game with anything out of range (a
// saved move to square 200, a level of 9, moves without a level) is dropped
// whole, so a damaged file never puts a value into the program that nothing
// else expects; the points, the counts and the names are used as they are
// (a name without its terminating zero ends at the field's last byte).
ChessDatReading decodeChessDat(const QByteArray& bytes, PlayerProfiles& profiles,
                               InterfaceSettings& settings);

}  // namespace tamsel
