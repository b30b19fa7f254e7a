// The book source and its conversion into openbook.dat: canonical mirror
// positions, hashes with the side-to-move parity, sorting, the byte layout,
// and the refusals that keep a broken source out of the build.
#include <gtest/gtest.h>

#include <string>

#include "engine/booksource.h"
#include "rules/fen.h"

namespace tamsel {
namespace {

constexpr const char* kAfterRightCannon =  // h2e2, canonical: "1C2C4" < "4C2C1"
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1";
constexpr const char* kAfterLeftCannon =  // b2e2, its mirror image
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/4C2C1/9/RNBAKABNR b - - 0 1";

PositionHash hashOf(const char* fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side));
    return positionHash(board, side == kBlack ? 1 : 0);
}

std::vector<BookFileRecord> parse(const std::string& text) {
    std::vector<BookFileRecord> records;
    std::string error;
    EXPECT_TRUE(parseBookSource(text, records, &error)) << error;
    return records;
}

TEST(BookSource, StartPositionRecordUsesParityZeroAndOriginTimes100) {
    const auto records = parse(std::string(kInitialFen) + " | h2e2 | 7 | 3 | 14 | 40 | 45\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].hash, hashOf(std::string(kInitialFen).c_str()));
    EXPECT_EQ(records[0].move, 70 * 100 + 67);
    EXPECT_EQ(records[0].weightA, 7);
    EXPECT_EQ(records[0].weightB, 3);
}

TEST(BookSource, BlackToMoveHashesWithParityOne) {
    const auto records = parse(std::string(kAfterRightCannon) + " | h9g7 | 1 | 0\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].hash, hashOf(kAfterRightCannon));
    EXPECT_NE(records[0].hash, hashOf(kAfterRightCannon) ^ kSideKeys[1] ^ kSideKeys[0]);
}

// A mirrored position is stored as its canonical twin with the move mirrored,
// so one record serves both and a second listing of it is a mistake.
TEST(BookSource, MirrorImageIsStoredOnceAsTheCanonicalPosition) {
    const auto viaMirror = parse(std::string(kAfterLeftCannon) + " | h9g7 | 5 | 0\n");
    const auto direct = parse(std::string(kAfterRightCannon) + " | b9c7 | 5 | 0\n");
    EXPECT_EQ(viaMirror, direct);
    EXPECT_EQ(direct[0].move, 1 * 100 + 20);  // b9 = square 1, c7 = square 20

    std::vector<BookFileRecord> records;
    std::string error;
    EXPECT_FALSE(parseBookSource(std::string(kAfterLeftCannon) + " | h9g7 | 5 | 0\n" +
                                     kAfterRightCannon + " | b9c7 | 1 | 0\n",
                                 records, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(BookSource, RecordsAreSortedByHashAndCommentsSkipped) {
    const std::string start(kInitialFen);
    const auto records = parse("# a comment\n\n" + start + " | h2e2 | 9 | 0\n" +
                               kAfterRightCannon + " | h9g7 | 8 | 0\n" + start +
                               " | b0c2 | 0 | 4\r\n");
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_LE(records[i - 1].hash, records[i].hash);
    // The two moves of the start position stay in source order next to each other.
    const std::size_t first = records[0].hash == hashOf(start.c_str()) ? 0 : 1;
    EXPECT_EQ(records[first].move, 7067);
    EXPECT_EQ(records[first + 1].move, 82 * 100 + 65);  // b0c2
}

TEST(BookSource, EncodesCountThenLittleEndianRecords) {
    const std::vector<BookFileRecord> records = {
        {0x0123456789ABCDEFULL, 7067, 200, 1},
        {0xFEDCBA9876543210ULL, 8265, 0, 255},
    };
    const std::string bytes = encodeBookFile(records);
    ASSERT_EQ(bytes.size(), 4u + 12 * 2);
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(byte(0), 2);
    EXPECT_EQ(byte(1) | byte(2) | byte(3), 0);
    EXPECT_EQ(byte(4), 0xEF);   // low half of the hash first
    EXPECT_EQ(byte(7), 0x89);
    EXPECT_EQ(byte(8), 0x67);   // then the high half
    EXPECT_EQ(byte(11), 0x01);
    EXPECT_EQ(byte(12) | byte(13) << 8, 7067);
    EXPECT_EQ(byte(14), 200);
    EXPECT_EQ(byte(15), 1);
    EXPECT_EQ(byte(16 + 10), 0);
    EXPECT_EQ(byte(16 + 11), 255);
}

TEST(BookSource, BadLinesAreRefusedWithTheirLineNumber) {
    const std::string start(kInitialFen);
    const struct {
        std::string line;
        std::string says;
    } cases[] = {
        {start + " | h2e2 | 1", "expected FEN"},
        {"rnbakabnr/9/9 w - - 0 1 | h2e2 | 1 | 0", "bad FEN"},
        {start + " | h2x2 | 1 | 0", "bad move"},
        {start + " | h2h8 | 1 | 0", "not a legal move"},   // a cannon cannot pass a piece
        {start + " | h9g7 | 1 | 0", "not a legal move"},   // black's horse, red to move
        {start + " | h2e2 | 256 | 0", "0..255"},
        {start + " | h2e2 | 1 | -1", "0..255"},
        {start + " | h2e2 | 1x | 0", "0..255"},
        {start + " | h2e2 | 1 | 0\n" + start + " | h2e2 | 2 | 0", "already listed"},
        {start + " | h2e2 | 1 | 0\n" + start + " | b2e2 | 2 | 0", ""},  // distinct moves: fine
    };
    for (const auto& c : cases) {
        std::vector<BookFileRecord> records;
        std::string error;
        const bool ok = parseBookSource("# header\n" + c.line + "\n", records, &error);
        if (c.says.empty()) {
            EXPECT_TRUE(ok) << c.line << ": " << error;
            continue;
        }
        EXPECT_FALSE(ok) << c.line;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace tamsel
