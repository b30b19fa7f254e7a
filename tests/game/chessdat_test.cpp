/*
 * Checks the fixed-size profile file. encodeChessDat writes kUserCount profile records of
 * kProfileRecordSize bytes followed by a settings block, masking parts of each record and taking a
 * FillerSource whose bytes must not change anything decoded. decodeChessDat reads these back into
 * PlayerProfiles and InterfaceSettings, and reports through ChessDatReading how many whole records
 * it read, whether the settings block was there and which users' unfinished games it dropped.
 * Tests use unmaskProfileRecord and maskProfileRecord to see or damage record fields in the clear,
 * then check that damaged values fall back to no game or a default and survive the next save.
 */
#include "game/store/chessdat.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

#include "game/store/chessdatlayout.h"
#include "game/store/profilemask.h"

namespace tamsel {
namespace {

// The settings block follows the five profile records.
constexpr int kSettingsAt = 5 * kProfileRecordSize;

// Returns the same byte on every call.
FillerSource constantFiller(std::uint8_t value) {
    return [value] { return value; };
}

// The generator lives in a shared_ptr, so every copy of the returned function draws from one
// sequence. The % 255 keeps every byte in 0..254, the range timeSeededFiller is checked to keep.
FillerSource seededFiller(std::uint32_t seed) {
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator] { return static_cast<std::uint8_t>((*generator)() % 255); };
}

// Moves are deterministic: from is 7i mod 90, and to is from plus 1..9 mod 90, so the two never
// match. Every third move captures nothing and the others capture kind i % kKinds; move 4, for
// example, is 28 -> 33.
std::vector<SavedMove> someMoves(int count) {
    std::vector<SavedMove> moves;
    for (int i = 0; i < count; ++i) {
        const auto from = static_cast<std::uint8_t>((i * 7) % 90);
        const auto to = static_cast<std::uint8_t>((from + 1 + i % 9) % 90);
        moves.push_back({from, to, static_cast<std::uint8_t>(i % 3 == 0 ? kEmpty : i % kKinds)});
    }
    return moves;
}

// Five users that between them use every field and its extremes.
PlayerProfiles variedProfiles() {
    PlayerProfiles p;
    p.users[0].name = QStringLiteral("棋王");
    p.users[0].points = 480;
    p.users[0].takeBackCount = 49;
    p.users[0].nextRankedColour = kRed;
    p.users[0].savedLevel = 3;
    // Exactly kMaxShortSavedMoves moves, while user 4 has one more, so both sides of that limit
    // get written.
    p.users[0].savedMoves = someMoves(kMaxShortSavedMoves);

    p.users[1].name = QStringLiteral("abcdefghijkl");
    p.users[1].points = -250;
    p.users[1].takeBackCount = 255;
    p.users[1].savedLevel = 0;
    p.users[1].savedMoves = someMoves(1);

    // Twelve characters of two bytes each in GBK make 24 bytes, inside the 27-byte name limit the
    // cutting test shows.
    p.users[2].name = QStringLiteral("十二个汉字的名字长长长长");
    p.users[2].points = std::numeric_limits<std::int32_t>::max();
    p.users[2].savedLevel = 2;
    p.users[2].savedMoves = someMoves(kMaxSavedMoves);  // reaches the mask bytes

    p.users[3].name = QStringLiteral("Li 小龙");
    p.users[3].points = std::numeric_limits<std::int32_t>::min();
    p.users[3].takeBackCount = 0;
    p.users[3].savedLevel = 4;
    p.users[3].savedMoves = someMoves(40);

    // Keeps the default name but saves a game one move over the short limit.
    p.users[4].savedLevel = 1;
    p.users[4].savedMoves = someMoves(kMaxShortSavedMoves + 1);

    // Every record repeats this index, as the layout test reads it from each.
    p.currentUser = 3;
    return p;
}

// Settings away from the defaults, with a negative window top to test sign handling and a colour
// with three distinct channel bytes.
InterfaceSettings variedSettings() {
    InterfaceSettings s;
    s.soundOn = false;
    s.windowTop = -32;
    s.windowLeft = 1500;
    s.boardColour = makeColourRef(1, 2, 250);
    s.notSaveQuestion = true;
    s.boardSize = kSmallBoard;
    s.showThinking = false;
    s.priority = kLowestPriority;
    s.evalStyle = 1;
    s.ponder = true;
    return s;
}

// What the file keeps of the settings: not the swap option nor the free level.
InterfaceSettings keptPart(InterfaceSettings s) {
    const InterfaceSettings defaults;
    s.swapOnlyPanels = defaults.swapOnlyPanels;
    s.freeLevel = defaults.freeLevel;
    return s;
}

struct Decoded {
    PlayerProfiles profiles;
    InterfaceSettings settings;
    ChessDatReading reading;
};

// Decodes into fresh profiles and settings, so the short-file test can compare unread parts with
// defaults.
Decoded decode(const QByteArray& bytes) {
    Decoded d;
    d.reading = decodeChessDat(bytes, d.profiles, d.settings);
    return d;
}

struct FillerCase {
    const char* name;
    FillerSource filler;
};

// The constant-255 filler is included although timeSeededFiller never yields 255, because decoding
// must give the same profiles whatever the filler wrote.
TEST(ChessDat, RoundTripKeepsEverythingWhateverTheFiller) {
    const FillerCase cases[] = {
        {"zeros", constantFiller(0)},         {"254s", constantFiller(254)},
        {"255s", constantFiller(255)},  // never made, but must not matter
        {"seed 1", seededFiller(1)},          {"seed 2", seededFiller(2)},
        {"seed 3", seededFiller(0xDEADBEEF)}, {"time", timeSeededFiller()},
    };
    const PlayerProfiles profiles = variedProfiles();
    const InterfaceSettings settings = variedSettings();
    for (const FillerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = encodeChessDat(profiles, settings, c.filler);
        ASSERT_EQ(bytes.size(), kChessDatSize);
        const Decoded d = decode(bytes);
        EXPECT_TRUE(d.reading.complete());
        EXPECT_EQ(d.profiles, profiles);
        // Only the kept part comes back, with swapOnlyPanels and freeLevel read as defaults.
        EXPECT_EQ(d.settings, keptPart(settings));
        EXPECT_TRUE(d.reading.droppedGames.empty());
    }
}

// A name outside GBK is lost on the first save. After that, decoding and encoding again with the
// same seed must reproduce the file exactly, so a read-and-save cycle changes nothing.
TEST(ChessDat, AFileWrittenAndReadBackIsWrittenAgainByteForByte) {
    PlayerProfiles profiles = variedProfiles();
    profiles.users[4].name = QStringLiteral("한국");  // written as "??"
    for (std::uint32_t seed : {1u, 2u, 99u}) {
        const QByteArray first = encodeChessDat(profiles, variedSettings(), seededFiller(seed));
        const Decoded d = decode(first);
        EXPECT_EQ(encodeChessDat(d.profiles, d.settings, seededFiller(seed)), first) << seed;
    }
}

TEST(ChessDat, DefaultProfilesRoundTrip) {
    const PlayerProfiles defaults;
    // Fresh users carry the default name, 100 points, black as next ranked colour and no saved
    // game.
    for (const UserProfile& user : defaults.users) {
        EXPECT_EQ(user.name, QStringLiteral("隐者"));
        EXPECT_EQ(user.points, 100);
        EXPECT_EQ(user.takeBackCount, 0);
        EXPECT_EQ(user.nextRankedColour, kBlack);
        EXPECT_EQ(user.savedLevel, kNoSavedLevel);
        EXPECT_TRUE(user.savedMoves.empty());
    }
    // The {} passes default InterfaceSettings.
    EXPECT_EQ(decode(encodeChessDat(defaults, {}, seededFiller(7))).profiles, defaults);
}

// Fields the layout keeps in the clear must sit at their offsets, both in each record and in the
// settings block.
TEST(ChessDat, PlainFieldsSitWhereTheLayoutPutsThem) {
    const PlayerProfiles profiles = variedProfiles();
    const QByteArray bytes = encodeChessDat(profiles, variedSettings(), seededFiller(5));
    const auto byte = [&](int at) { return static_cast<std::uint8_t>(bytes[at]); };

    for (int i = 0; i < kUserCount; ++i) {
        const int at = i * kProfileRecordSize;
        // Every record holds the current user index, here 3.
        EXPECT_EQ(byte(at + record::kCurrentUser), 3) << "record " << i;
        // Bytes 1 to 3 stay zero whenever the count fits the count byte, whereas the long-game
        // test shows longer games counted in reserved bytes.
        if (profiles.users[i].savedMoves.size() <= 127) {
            EXPECT_EQ(byte(at + 1), 0);
            EXPECT_EQ(byte(at + 2), 0);
            EXPECT_EQ(byte(at + 3), 0);
        }
        const std::size_t moves = profiles.users[i].savedMoves.size();
        // The count byte holds the count up to 127 and 0 beyond it.
        EXPECT_EQ(byte(at + record::kSavedMoveCount), moves <= 127 ? moves : 0);
        EXPECT_EQ(byte(at + record::kNextRankedColour), profiles.users[i].nextRankedColour);
    }
    // Saved moves are stored in the clear, three bytes each.
    const SavedMove& m = profiles.users[0].savedMoves[10];
    EXPECT_EQ(byte(record::kMoveSlots + 30), m.from);
    EXPECT_EQ(byte(record::kMoveSlots + 31), m.to);
    EXPECT_EQ(byte(record::kMoveSlots + 32), m.captured);

    const auto block = [&](int at) { return byte(kSettingsAt + at); };
    EXPECT_EQ(block(settings::kSound), 0);
    // Two-byte values are little-endian: -32 is 0xFFE0, and 1500 is stored as 0xDC then 0x05.
    EXPECT_EQ(block(settings::kWindowTop), 0xE0);  // -32
    EXPECT_EQ(block(settings::kWindowTop + 1), 0xFF);
    EXPECT_EQ(block(settings::kWindowLeft), 1500 & 0xFF);
    EXPECT_EQ(block(settings::kWindowLeft + 1), 1500 >> 8);
    // The three arguments given to makeColourRef come out in order, followed by five zero bytes up
    // to eight.
    EXPECT_EQ(block(settings::kBoardColour), 1);
    EXPECT_EQ(block(settings::kBoardColour + 1), 2);
    EXPECT_EQ(block(settings::kBoardColour + 2), 250);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(block(settings::kBoardColour + i), 0);
    EXPECT_EQ(block(settings::kNotSaveQuestion), 1);
    // kSmallBoard is written as 1, and so is kLowestPriority.
    EXPECT_EQ(block(settings::kBoardSize), 1);
    EXPECT_EQ(block(settings::kShowThinking), 0);
    EXPECT_EQ(block(settings::kPriority), 1);
    EXPECT_EQ(block(settings::kEvalStyle), 1);
    EXPECT_EQ(block(settings::kPonder), 1);
}

TEST(ChessDat, FirstStartSettingsBlockHasTheFirstStartValues) {
    // Default settings must write the first-start values: sound on, no-save question off, show
    // thinking on and priority 3.
    const QByteArray bytes = encodeChessDat({}, InterfaceSettings{}, seededFiller(1));
    const auto block = [&](int at) { return static_cast<std::uint8_t>(bytes[kSettingsAt + at]); };
    EXPECT_EQ(block(settings::kSound), 1);
    EXPECT_EQ(block(settings::kNotSaveQuestion), 0);
    EXPECT_EQ(block(settings::kShowThinking), 1);
    EXPECT_EQ(block(settings::kPriority), 3);
}

// The name and points of a fresh record must not be readable in the bytes as written. After
// unmasking, the name is zero-terminated and the points byte holds the default 100.
TEST(ChessDat, MaskedFieldsAreNotStoredInTheClear) {
    PlayerProfiles profiles;
    profiles.users[0].name = QStringLiteral("abc");
    const QByteArray bytes = encodeChessDat(profiles, {}, seededFiller(11));
    ProfileRecord r;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), kProfileRecordSize,
                r.begin());
    EXPECT_NE(QByteArray(reinterpret_cast<const char*>(&r[record::kName]), 3), "abc");
    unmaskProfileRecord(r);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&r[record::kName]), 4),
              QByteArray("abc\0", 4));
    EXPECT_EQ(r[record::kPoints], 100);
}

// 20000 draws, and any 255 fails at once.
TEST(ChessDat, FillerOfTheTimeSeededSourceIsNever255) {
    const FillerSource filler = timeSeededFiller();
    for (int i = 0; i < 20000; ++i) ASSERT_NE(filler(), 255);
}

TEST(ChessDat, NamesAreCutToFitAtACharacterBoundary) {
    struct Case {
        QString written;
        QString read;
    };
    // Names are cut to 27 GBK bytes without splitting a character. Thirteen two-byte characters
    // make 26 bytes, and 'a' plus thirteen makes 27, so both are kept. 'ab' plus thirteen would be
    // 28, so the last character goes. Forty ASCII letters become 27, a character GBK lacks becomes
    // '?', and an empty name stays empty.
    const Case cases[] = {
        {QStringLiteral("十四个汉字的名字长长长长长长"),
         QStringLiteral("十四个汉字的名字长长长长长")},
        {QStringLiteral("a十三个汉字的名字长长长长长"),
         QStringLiteral("a十三个汉字的名字长长长长长")},
        {QStringLiteral("ab十三个汉字的名字长长长长长"),
         QStringLiteral("ab十三个汉字的名字长长长长")},
        {QString(40, QChar('x')), QString(27, QChar('x'))},
        {QStringLiteral("한국"), QStringLiteral("??")},  // not in GBK
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        PlayerProfiles profiles;
        profiles.users[2].name = c.written;
        const Decoded d = decode(encodeChessDat(profiles, {}, seededFiller(3)));
        EXPECT_EQ(d.profiles.users[2].name, c.read) << c.written.toStdString();
    }
}

// A game of more than 127 moves is counted in the reserved bytes, where an
// older version, reading only the count byte and the level, sees none.
TEST(ChessDat, ALongGameIsCountedWhereOlderVersionsSeeNoGame) {
    PlayerProfiles profiles;
    profiles.users[1].savedMoves = someMoves(300);
    profiles.users[1].savedLevel = 2;
    const QByteArray bytes = encodeChessDat(profiles, {}, seededFiller(3));
    // Copies user 1's record, the second one, so it can be unmasked.
    ProfileRecord r;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kProfileRecordSize,
                kProfileRecordSize, r.begin());
    unmaskProfileRecord(r);
    EXPECT_EQ(r[record::kSavedMoveCount], 0);
    EXPECT_EQ(r[record::kSavedLevel], kNoSavedLevel);
    EXPECT_EQ(r[record::kLongGameTag], 0xC2);
    // The count 300 is split little-endian into 44 and 1.
    EXPECT_EQ(r[record::kLongGameCount] | r[record::kLongGameCount + 1] << 8, 300);
    // Decoding still restores the full 300-move game and its level.
    EXPECT_EQ(decode(bytes).profiles, profiles);
}

// Games the format cannot hold are written as no game, and since the file then holds none, reading
// reports nothing dropped.
TEST(ChessDat, WhatCannotBeStoredIsWrittenAsNoGame) {
    struct Case {
        const char* name;
        int moves;
        std::uint8_t level;
    };
    const Case cases[] = {
        {"longer than the slots", kMaxSavedMoves + 1, 2},
        {"moves without a level", 5, kNoSavedLevel},
        {"a level without moves", 0, 3},
    };
    for (const Case& c : cases) {
        PlayerProfiles profiles;
        profiles.users[1].savedMoves = someMoves(c.moves);
        profiles.users[1].savedLevel = c.level;
        const Decoded d = decode(encodeChessDat(profiles, {}, seededFiller(3)));
        EXPECT_TRUE(d.profiles.users[1].savedMoves.empty()) << c.name;
        EXPECT_EQ(d.profiles.users[1].savedLevel, kNoSavedLevel) << c.name;
        EXPECT_TRUE(d.reading.droppedGames.empty()) << c.name;
    }
}

// A short file yields only whole records, and settings only when the file is full length. A
// partial record, such as the 700 bytes after three records, is ignored, and so are bytes past
// kChessDatSize.
TEST(ChessDat, AShortFileKeepsTheWholeRecordsItHolds) {
    const PlayerProfiles written = variedProfiles();
    const InterfaceSettings writtenSettings = variedSettings();
    const QByteArray full = encodeChessDat(written, writtenSettings, seededFiller(9));
    const struct {
        int length;
        int records;
        bool settings;
    } cases[] = {
        {0, 0, false},
        {35, 0, false},
        {kProfileRecordSize - 1, 0, false},
        {kProfileRecordSize, 1, false},
        {3 * kProfileRecordSize + 700, 3, false},
        {kSettingsAt, 5, false},
        {kChessDatSize - 1, 5, false},
        {kChessDatSize, 5, true},
        {kChessDatSize + 100, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray bytes = full.left(c.length);
        // full.left cannot go past the encoded size, so the 'z' bytes are what make the longer
        // case; for other lengths max(0, ...) appends nothing.
        bytes.append(QByteArray(std::max(0, c.length - kChessDatSize), 'z'));
        const Decoded d = decode(bytes);
        EXPECT_EQ(d.reading.wholeRecords, c.records);
        EXPECT_EQ(d.reading.settingsRead, c.settings);
        for (int i = 0; i < kUserCount; ++i) {
            EXPECT_EQ(d.profiles.users[i], i < c.records ? written.users[i] : UserProfile{});
        }
        // The current user comes from the records, so with none read it stays 0.
        EXPECT_EQ(d.profiles.currentUser, c.records > 0 ? written.currentUser : 0);
        EXPECT_EQ(d.settings, c.settings ? keptPart(writtenSettings) : InterfaceSettings{});
    }
}

// Values only a damaged file holds must not reach the program.
void expectSane(const PlayerProfiles& p, const InterfaceSettings& s) {
    EXPECT_GE(p.currentUser, 0);
    EXPECT_LT(p.currentUser, kUserCount);
    for (const UserProfile& u : p.users) {
        EXPECT_LE(u.savedMoves.size(), static_cast<std::size_t>(kMaxSavedMoves));
        EXPECT_TRUE(u.savedLevel <= 4 || u.savedLevel == kNoSavedLevel);
        EXPECT_TRUE(u.nextRankedColour == kRed || u.nextRankedColour == kBlack);
        for (const SavedMove& m : u.savedMoves) {
            EXPECT_LT(m.from, kSquares);
            EXPECT_LT(m.to, kSquares);
            EXPECT_TRUE(m.captured < kKinds || m.captured == kEmpty);
        }
    }
    EXPECT_GE(s.boardSize, kSmallBoard);
    EXPECT_LE(s.boardSize, kBigBoard);
    EXPECT_GE(s.priority, kIdlePriority);
    EXPECT_LE(s.priority, kNormalPriority);
    EXPECT_TRUE(s.evalStyle == 0 || s.evalStyle == 1);
    // A colour reference fits in 24 bits, three channel bytes.
    EXPECT_LE(s.boardColour, 0xFFFFFFu);
}

// Builds 50 files of random bytes, each exactly kChessDatSize long, so decoding is always
// complete. Whatever the reader makes of them must already be values that a save and a second read
// keep unchanged.
TEST(ChessDat, RandomBytesGiveSaneValuesThatSurviveTheNextSave) {
    std::mt19937 random(77);
    for (int round = 0; round < 50; ++round) {
        QByteArray garbage(kChessDatSize, '\0');
        for (char& b : garbage) b = static_cast<char>(random());
        const Decoded d = decode(garbage);
        ASSERT_TRUE(d.reading.complete());
        expectSane(d.profiles, d.settings);
        const Decoded again = decode(encodeChessDat(d.profiles, d.settings, seededFiller(round)));
        EXPECT_EQ(again.profiles, d.profiles);
        EXPECT_EQ(again.settings, d.settings);
    }
}

// A record as stored, changed by `damage` in the clear and masked again.
QByteArray withRecordDamage(const QByteArray& file, int user,
                            const std::function<void(ProfileRecord&)>& damage) {
    ProfileRecord r;
    auto* at = reinterpret_cast<const std::uint8_t*>(file.constData()) + user * kProfileRecordSize;
    std::copy_n(at, kProfileRecordSize, r.begin());
    // Masking again takes the record's current-user byte, read here before unmasking.
    const std::uint8_t current = r[record::kCurrentUser];
    unmaskProfileRecord(r);
    damage(r);
    maskProfileRecord(r, current);
    QByteArray out = file;
    // Only that user's record changes, and the other records and the settings keep their bytes.
    std::copy(r.begin(), r.end(), out.begin() + user * kProfileRecordSize);
    return out;
}

// Every way an unfinished game can be damaged drops that game, says so, and
// keeps the rest of the profile.
TEST(ChessDat, ADamagedUnfinishedGameIsDroppedAndTheProfileKept) {
    struct Case {
        const char* name;
        std::function<void(ProfileRecord&)> damage;
    };
    // Gives a reference to byte `part` (0 origin, 1 destination, 2 captured) of move `move` in the
    // slots. The cases damage moves 0 to 4 of a six-move game.
    const auto slot = [](ProfileRecord& r, int move, int part) -> std::uint8_t& {
        return r[record::kMoveSlots + 3 * move + part];
    };
    const Case cases[] = {
        {"origin outside the board", [&](ProfileRecord& r) { slot(r, 3, 0) = 90; }},
        {"destination outside the board", [&](ProfileRecord& r) { slot(r, 0, 1) = 200; }},
        {"no move at all", [&](ProfileRecord& r) { slot(r, 2, 1) = slot(r, 2, 0); }},
        {"captured kind unknown", [&](ProfileRecord& r) { slot(r, 4, 2) = 9; }},
        {"level out of range", [](ProfileRecord& r) { r[record::kSavedLevel] = 5; }},
        {"level of no game with moves", [](ProfileRecord& r) { r[record::kSavedLevel] = 255; }},
        {"level without moves", [](ProfileRecord& r) { r[record::kSavedMoveCount] = 0; }},
        {"negative count", [](ProfileRecord& r) { r[record::kSavedMoveCount] = 0x80; }},
        {"long count too short", [](ProfileRecord& r) {
             // Writes the count byte as 0 and the level byte as 255, as the long-game test finds
             // them, but with a long count of 20, small enough for the count byte.
             r[record::kSavedMoveCount] = 0;
             r[record::kSavedLevel] = 255;
             r[record::kLongGameTag] = 0xC1;
             r[record::kLongGameCount] = 20;
         }},
        {"long count beyond the slots", [](ProfileRecord& r) {
             r[record::kSavedMoveCount] = 0;
             r[record::kSavedLevel] = 255;
             r[record::kLongGameTag] = 0xC1;
             // 452 is split little-endian into 196 and 1.
             r[record::kLongGameCount] = 452 & 0xFF;
             r[record::kLongGameCount + 1] = 452 >> 8;
         }},
        {"long level out of range", [](ProfileRecord& r) {
             r[record::kSavedMoveCount] = 0;
             r[record::kSavedLevel] = 255;
             r[record::kLongGameTag] = 0xC6;
             r[record::kLongGameCount] = 200;
         }},
    };
    PlayerProfiles profiles = variedProfiles();
    // Gives user 1 a six-move, level-1 game, so every case has moves 0 to 4 and a level to damage.
    profiles.users[1].savedMoves = someMoves(6);
    profiles.users[1].savedLevel = 1;
    const QByteArray good = encodeChessDat(profiles, variedSettings(), seededFiller(8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(withRecordDamage(good, 1, c.damage));
        // Only user 1 is reported, the rest of its profile survives, and the other four users are
        // untouched.
        EXPECT_EQ(d.reading.droppedGames, std::vector<int>{1});
        UserProfile expected = profiles.users[1];
        expected.savedMoves.clear();
        expected.savedLevel = kNoSavedLevel;
        EXPECT_EQ(d.profiles.users[1], expected);
        for (int i : {0, 2, 3, 4}) EXPECT_EQ(d.profiles.users[i], profiles.users[i]);
    }
}

// A name field with no zero byte is read as its first kNameSize - 1 bytes, and nothing else in the
// record is lost.
TEST(ChessDat, AnUnterminatedNameEndsAtTheFieldsLastByte) {
    PlayerProfiles profiles = variedProfiles();
    const QByteArray good = encodeChessDat(profiles, variedSettings(), seededFiller(8));
    const Decoded d = decode(withRecordDamage(good, 3, [](ProfileRecord& r) {
        std::fill_n(&r[record::kName], record::kNameSize, static_cast<std::uint8_t>('x'));
    }));
    EXPECT_EQ(d.profiles.users[3].name, QString(record::kNameSize - 1, QChar('x')));
    EXPECT_EQ(d.profiles.users[3].points, profiles.users[3].points);
    EXPECT_EQ(d.profiles.users[3].savedMoves, profiles.users[3].savedMoves);
    EXPECT_TRUE(d.reading.droppedGames.empty());
}

// Damage goes straight into the stored bytes without unmasking. The layout test shows that the
// current-user byte, move slots, count byte, colour byte and settings all sit in the clear.
TEST(ChessDat, DamagedFieldsFallBackToNoGameOrTheDefault) {
    PlayerProfiles profiles;
    profiles.users[0].savedMoves = someMoves(5);
    profiles.users[0].savedLevel = 1;
    profiles.users[1].savedMoves = someMoves(5);
    profiles.users[1].savedLevel = 1;
    profiles.users[2].savedMoves = someMoves(5);
    profiles.users[2].savedLevel = 2;
    QByteArray bytes = encodeChessDat(profiles, variedSettings(), seededFiller(4));

    // An index past the last user reads as user 0.
    bytes[record::kCurrentUser] = 7;
    bytes[record::kMoveSlots + 3 * 2 + 1] = static_cast<char>(200);  // user 0, move 2 to square 200
    // A count of 200 is over 127, so user 1's game is dropped, as in the negative-count case.
    bytes[kProfileRecordSize + record::kSavedMoveCount] = static_cast<char>(200);  // user 1
    // An unknown colour falls back to black, the default.
    bytes[2 * kProfileRecordSize + record::kNextRankedColour] = 9;
    // Board size 9, priority 4 and eval style 2 lie outside the ranges expectSane allows.
    bytes[kSettingsAt + settings::kBoardSize] = 9;
    bytes[kSettingsAt + settings::kPriority] = 4;
    bytes[kSettingsAt + settings::kEvalStyle] = 2;

    const Decoded d = decode(bytes);
    const InterfaceSettings defaults;
    EXPECT_EQ(d.profiles.currentUser, 0);
    EXPECT_TRUE(d.profiles.users[0].savedMoves.empty());
    EXPECT_EQ(d.profiles.users[0].savedLevel, kNoSavedLevel);
    EXPECT_TRUE(d.profiles.users[1].savedMoves.empty());
    EXPECT_EQ(d.profiles.users[1].savedLevel, kNoSavedLevel);
    // Dropped games are listed by user index, in order.
    EXPECT_EQ(d.reading.droppedGames, (std::vector<int>{0, 1}));
    EXPECT_EQ(d.profiles.users[2].savedMoves, profiles.users[2].savedMoves);
    EXPECT_EQ(d.profiles.users[2].nextRankedColour, kBlack);
    EXPECT_EQ(d.settings.boardSize, defaults.boardSize);
    EXPECT_EQ(d.settings.priority, defaults.priority);
    EXPECT_EQ(d.settings.evalStyle, defaults.evalStyle);
    EXPECT_EQ(d.settings.soundOn, false);  // the rest of the block is still used
}

// replaceUser resets the chosen profile, trims spaces, cuts the name to 12 characters, gives a
// blank name the default and selects the user. For an index outside 0..4, both replaceUser and
// selectUser leave the current user as it was.
TEST(PlayerProfiles, ReplacingAUserStartsItAfreshAndSelectsIt) {
    PlayerProfiles p = variedProfiles();
    p.replaceUser(0, QString());
    EXPECT_EQ(p.users[0], UserProfile{});
    EXPECT_EQ(p.currentUser, 0);

    // Fourteen characters go in and twelve are kept.
    p.replaceUser(1, QStringLiteral("一二三四五六七八九十一二三四"));
    EXPECT_EQ(p.users[1].name, QStringLiteral("一二三四五六七八九十一二"));
    p.replaceUser(2, QStringLiteral("   "));
    EXPECT_EQ(p.users[2].name, QStringLiteral("隐者"));
    p.replaceUser(1, QStringLiteral(" 小明 "));
    EXPECT_EQ(p.users[1].name, QStringLiteral("小明"));
    EXPECT_EQ(p.users[1].points, 100);
    EXPECT_EQ(p.currentUser, 1);

    p.selectUser(4);
    EXPECT_EQ(p.currentUser, 4);
    for (int bad : {-1, 5, 255}) {
        p.selectUser(bad);
        p.replaceUser(bad, QStringLiteral("x"));
        EXPECT_EQ(p.currentUser, 4);
    }
}

}  // namespace
}  // namespace tamsel
