/*
 * Converts the profiles and interface settings to and from the chess.dat bytes: one fixed-size
 * record per user, then a settings block. Encoding writes each profile's fields little-endian at
 * fixed record offsets, fills unused move slots from the filler and masks the record. Decoding
 * unmasks a copy, reads the fields back and range-checks the saved game and the settings, leaving
 * defaults where a value does not fit. An unfinished game is counted either in the short count
 * byte or by the long-game tag with a two-byte count.
 */
#include "game/store/chessdat.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "game/store/chessdatlayout.h"
#include "game/store/profilemask.h"
#include "text/gbk.h"

namespace tamsel {

namespace {

// Writes the low `bytes` bytes of value least significant first: 0x1234 over 2 bytes becomes 0x34,
// 0x12, and getLe reads that back as 0x1234.
void putLe(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t getLe(const std::uint8_t* at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return v;
}

// GBK bytes of name cut at a character boundary so the terminating zero fits.
std::string nameBytes(const QString& name) {
    const std::string gbk = utf8ToGbk(name.toStdString());
    std::string out;
    for (std::size_t i = 0; i < gbk.size();) {
        // A lead byte of 0x81 or above starts a two-byte GBK character, so a character is never
        // split; copying stops at the field size less one or at an embedded zero.
        const std::size_t length = static_cast<unsigned char>(gbk[i]) >= 0x81 ? 2 : 1;
        if (out.size() + length > record::kNameSize - 1 || gbk[i] == '\0') break;
        out.append(gbk, i, length);
        i += length;
    }
    return out;
}

bool validSavedMove(const SavedMove& m) {
    return isSquare(m.from) && isSquare(m.to) && m.from != m.to &&
           (m.captured < kKinds || m.captured == kEmpty);
}

static_assert(kMaxSavedMoves == record::kMoveSlotCount);

// A game is written only with between 1 and kMaxSavedMoves moves and a level of at most 4;
// otherwise encodeRecord uses 0 moves.
bool storable(const UserProfile& user) {
    const auto moves = user.savedMoves.size();
    return moves > 0 && moves <= static_cast<std::size_t>(kMaxSavedMoves) && user.savedLevel <= 4;
}

ProfileRecord encodeRecord(const UserProfile& user, int currentUser, const FillerSource& filler) {
    ProfileRecord r{};
    r[record::kTakeBackCount] = user.takeBackCount;
    putLe(&r[record::kPoints], static_cast<std::uint32_t>(user.points), 4);
    const std::string name = nameBytes(user.name);
    std::copy(name.begin(), name.end(), r.begin() + record::kName);

    const int moves = storable(user) ? static_cast<int>(user.savedMoves.size()) : 0;
    r[record::kSavedLevel] = moves > 0 ? user.savedLevel : kNoSavedLevel;
    // Up to kMaxShortSavedMoves moves use the count byte. A longer game puts its level into the
    // long-game tag beside the mark and its count into two little-endian bytes, leaving the level
    // byte at kNoSavedLevel and the count byte zero.
    if (moves <= kMaxShortSavedMoves) {
        r[record::kSavedMoveCount] = static_cast<std::uint8_t>(moves);
    } else {
        r[record::kSavedLevel] = kNoSavedLevel;
        r[record::kLongGameTag] =
            static_cast<std::uint8_t>(record::kLongGameMark | user.savedLevel);
        putLe(&r[record::kLongGameCount], static_cast<std::uint32_t>(moves), 2);
    }
    r[record::kNextRankedColour] = user.nextRankedColour == kRed ? 1 : 0;
    for (int i = 0; i < record::kMoveSlotCount; ++i) {
        std::uint8_t* slot = &r[record::kMoveSlots + 3 * i];
        if (i < moves) {
            const SavedMove& m = user.savedMoves[i];
            slot[0] = m.from;
            slot[1] = m.to;
            slot[2] = m.captured;
        } else {
            // Unused slots take three filler bytes each rather than zeros.
            for (int k = 0; k < 3; ++k) slot[k] = filler();
        }
    }
    // Masking comes last, after every field is in place; decodeRecord undoes it first.
    maskProfileRecord(r, static_cast<std::uint8_t>(currentUser));
    return r;
}

struct DecodedRecord {
    UserProfile user;
    bool gameDropped = false;
};

// The unfinished game of an unmasked record into user; false when the
// record holds one that cannot be resumed.
bool decodeSavedGame(const ProfileRecord& r, UserProfile& user) {
    int moves = r[record::kSavedMoveCount];
    int level = r[record::kSavedLevel];
    const std::uint8_t tag = r[record::kLongGameTag];
    // The long form counts only when both short fields say no game and the tag carries the mark;
    // its level is the tag without the mark bits.
    if (moves == 0 && level == kNoSavedLevel &&
        (tag & record::kLongGameMarkMask) == record::kLongGameMark) {
        moves = static_cast<int>(getLe(&r[record::kLongGameCount], 2));
        level = tag & ~record::kLongGameMarkMask;
        // A long form holding a count that fits the short form is not one that encodeRecord
        // writes, so it is refused.
        if (moves <= kMaxShortSavedMoves) return false;
    } else if (moves > kMaxShortSavedMoves) {
        return false;  // a negative count
    }
    // No game at all is a valid record and leaves the user's saved game as it was.
    if (moves == 0 && level == kNoSavedLevel) return true;  // none
    // Moves with level kNoSavedLevel fail through the level > 4 test.
    if (moves == 0 || moves > kMaxSavedMoves || level > 4) return false;
    std::vector<SavedMove> game;
    for (int i = 0; i < moves; ++i) {
        const std::uint8_t* slot = &r[record::kMoveSlots + 3 * i];
        const SavedMove m{slot[0], slot[1], slot[2]};
        if (!validSavedMove(m)) return false;
        game.push_back(m);
    }
    // user is changed only after every move passes validSavedMove, so a refused game leaves it
    // untouched.
    user.savedMoves = std::move(game);
    user.savedLevel = static_cast<std::uint8_t>(level);
    return true;
}

// Takes the record by value so that unmasking does not touch the caller's copy.
DecodedRecord decodeRecord(ProfileRecord r) {
    unmaskProfileRecord(r);
    DecodedRecord out;
    UserProfile& user = out.user;
    user.takeBackCount = r[record::kTakeBackCount];
    user.points = static_cast<std::int32_t>(getLe(&r[record::kPoints], 4));
    // At most 27 bytes: the last one is the terminator even in a damaged
    // file. Bytes that are no GBK become '?', as they would when written back.
    const auto* name = reinterpret_cast<const char*>(&r[record::kName]);
    const std::string gbk(name, std::find(name, name + record::kNameSize - 1, '\0'));
    user.name = QString::fromStdString(gbkToUtf8(gbk));
    user.name.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
    user.nextRankedColour = r[record::kNextRankedColour] == 1 ? kRed : kBlack;
    // A game that cannot be replayed is dropped whole rather than resumed
    // from a wrong position.
    out.gameDropped = !decodeSavedGame(r, user);
    return out;
}

SettingsBlock encodeSettings(const InterfaceSettings& s) {
    SettingsBlock b{};
    b[settings::kSound] = s.soundOn ? 1 : 0;
    putLe(&b[settings::kWindowTop], static_cast<std::uint16_t>(s.windowTop), 2);
    putLe(&b[settings::kWindowLeft], static_cast<std::uint16_t>(s.windowLeft), 2);
    // Sign-extended from 32 bits: 0x80000000 fills the upper four bytes with 0xFF; decodeSettings
    // keeps only the low 24 bits.
    const auto colour = static_cast<std::int64_t>(static_cast<std::int32_t>(s.boardColour));
    putLe(&b[settings::kBoardColour], static_cast<std::uint64_t>(colour), 8);
    b[settings::kNotSaveQuestion] = s.notSaveQuestion ? 1 : 0;
    b[settings::kBoardSize] = static_cast<std::uint8_t>(s.boardSize);
    b[settings::kShowThinking] = s.showThinking ? 1 : 0;
    b[settings::kPriority] = static_cast<std::uint8_t>(s.priority);
    b[settings::kEvalStyle] = static_cast<std::uint8_t>(s.evalStyle);
    b[settings::kPonder] = s.ponder ? 1 : 0;
    return b;
}

void decodeSettings(const std::uint8_t* b, InterfaceSettings& s) {
    s.soundOn = b[settings::kSound] != 0;
    s.windowTop = static_cast<std::int16_t>(getLe(&b[settings::kWindowTop], 2));
    s.windowLeft = static_cast<std::int16_t>(getLe(&b[settings::kWindowLeft], 2));
    s.boardColour = static_cast<ColourRef>(getLe(&b[settings::kBoardColour], 8) & 0xFFFFFF);
    s.notSaveQuestion = b[settings::kNotSaveQuestion] != 0;
    const int size = b[settings::kBoardSize];
    // A board size, priority or evaluation style out of range keeps the value the caller set.
    if (size >= kSmallBoard && size <= kBigBoard) s.boardSize = size;
    s.showThinking = b[settings::kShowThinking] != 0;
    if (b[settings::kPriority] <= kNormalPriority) s.priority = b[settings::kPriority];
    if (b[settings::kEvalStyle] <= 1) s.evalStyle = b[settings::kEvalStyle];
    s.ponder = b[settings::kPonder] != 0;
}

}  // namespace

FillerSource timeSeededFiller() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    auto generator = std::make_shared<std::mt19937>(static_cast<std::uint32_t>(now));
    // The shared generator keeps one sequence across copies of the returned function; modulo 255
    // gives 0..254.
    return [generator] { return static_cast<std::uint8_t>((*generator)() % 255); };
}

QByteArray encodeChessDat(const PlayerProfiles& profiles, const InterfaceSettings& settings,
                          const FillerSource& filler) {
    QByteArray out;
    out.reserve(kChessDatSize);
    for (const UserProfile& user : profiles.users) {
        const ProfileRecord r = encodeRecord(user, profiles.currentUser, filler);
        out.append(reinterpret_cast<const char*>(r.data()), kProfileRecordSize);
    }
    const SettingsBlock b = encodeSettings(settings);
    out.append(reinterpret_cast<const char*>(b.data()), kSettingsBlockSize);
    return out;
}

ChessDatReading decodeChessDat(const QByteArray& bytes, PlayerProfiles& profiles,
                               InterfaceSettings& settings) {
    ChessDatReading reading;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    for (int i = 0; i < kUserCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kProfileRecordSize;
        // Stops at the first record not wholly present; later users keep their defaults.
        if (at + kProfileRecordSize > size) break;
        ProfileRecord r;
        std::copy_n(data + at, kProfileRecordSize, r.begin());
        // The current user is read only from the first record, as stored before unmasking, and
        // only when below kUserCount.
        if (i == 0 && r[record::kCurrentUser] < kUserCount) {
            profiles.currentUser = r[record::kCurrentUser];
        }
        const DecodedRecord decoded = decodeRecord(r);
        profiles.users[i] = decoded.user;
        if (decoded.gameDropped) reading.droppedGames.push_back(i);
        ++reading.wholeRecords;
    }
    constexpr std::size_t kSettingsAt = kUserCount * kProfileRecordSize;
    // The settings block sits at its fixed offset after kUserCount records, however many records
    // were read.
    if (size >= kSettingsAt + kSettingsBlockSize) {
        decodeSettings(data + kSettingsAt, settings);
        reading.settingsRead = true;
    }
    return reading;
}

}  // namespace tamsel
