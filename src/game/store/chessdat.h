// The bytes of chess.dat to and from the profiles and settings. Nothing here
// touches a file; ChessDatStore does.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

#include "game/interfacesettings.h"
#include "game/store/userprofile.h"

namespace tamsel {

// One byte of the filler written into the unused move slots; the profile
// masks are drawn from it.
using FillerSource = std::function<std::uint8_t()>;

// Bytes 0..254 from a generator seeded with the current time.
FillerSource timeSeededFiller();

// The whole 7,076-byte file. A saved game longer than kMaxSavedMoves moves
// cannot be read back whole, so such a profile is written with no saved game.
QByteArray encodeChessDat(const PlayerProfiles& profiles, const InterfaceSettings& settings,
                          const FillerSource& filler);

struct ChessDatReading {
    int wholeRecords = 0;       // profile records read; the others keep their defaults
    bool settingsRead = false;  // the settings block was there in full

    bool complete() const { return wholeRecords == kUserCount && settingsRead; }
};

// Reads what bytes holds over profiles and settings, which the caller fills
// with defaults first. Only whole records and a whole settings block are
// used, so a file cut short by a crash keeps what it still has in full.
// Values out of their range (a board size of 9, a saved move to square 200,
// a current user of 7) keep the default instead, so a damaged file never
// puts a value into the program that nothing else expects; the points, the
// counts and the names are used as they are.
ChessDatReading decodeChessDat(const QByteArray& bytes, PlayerProfiles& profiles,
                               InterfaceSettings& settings);

}  // namespace tamsel
