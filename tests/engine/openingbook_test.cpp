#include "engine/openingbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "rules/boardtransform.h"

namespace tamsel {
namespace {

// Writes records in the file's layout; the count in the header is `header`.
std::string writeBook(const std::string& name, std::vector<BookRecord> records,
                      long long header = -1) {
    std::sort(records.begin(), records.end(),
              [](const BookRecord& a, const BookRecord& b) { return a.hash < b.hash; });
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    auto put = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xff));
    };
    put(header < 0 ? records.size() : static_cast<std::uint64_t>(header), 4);
    for (const BookRecord& r : records) {
        put(r.hash & 0xffffffff, 4);
        put(r.hash >> 32, 4);
        put(r.move, 2);
        put(r.weightA, 1);
        put(r.weightB, 1);
    }
    return path;
}

// Black's answers in the position after b2e2 (not symmetric, so its mirror
// image is another position): h7e7, b7e7, c6c5.
constexpr std::uint16_t kH7e7 = 19 * 100 + 22;
constexpr std::uint16_t kB7e7 = 25 * 100 + 22;
constexpr std::uint16_t kC6c5 = 29 * 100 + 38;

class OpeningBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        start.setInitial();
        board = start;
        board.put(67, kCannon, kRed);
        board.remove(64);
        hash = positionHash(board, 1);
    }
    // Every move drawn over many seeds.
    std::set<int> drawn(const OpeningBook& book, const EngineBoard& board, int plies) {
        std::set<int> moves;
        for (std::uint32_t seed = 0; seed < 200; ++seed) moves.insert(book.choose(board, plies, seed));
        return moves;
    }
    EngineBoard start;
    EngineBoard board;  // after b2e2, black to move
    PositionHash hash = 0;
};

TEST_F(OpeningBookTest, LoadsLittleEndianRecordsAndDrawsByWeightA) {
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("a.dat", {{hash, kH7e7, 3, 0},
                                             {hash, kC6c5, 1, 9},
                                             {hash ^ 1, kB7e7, 5, 5},
                                             {hash + 7, kB7e7, 5, 5}})));
    EXPECT_EQ(book.count(), 4);
    EXPECT_EQ(book.records()[0].hash, std::min({hash, hash ^ 1, hash + 7}));
    // Weight A decides; weight B is not looked at when some weight A is set.
    EXPECT_EQ(drawn(book, board, 1), (std::set<int>{kH7e7, kC6c5}));
    int h7e7 = 0;
    for (std::uint32_t seed = 0; seed < 400; ++seed) h7e7 += book.choose(board, 1, seed) == kH7e7;
    EXPECT_GT(h7e7, 240);  // about three in four
    EXPECT_LT(h7e7, 360);
    // The same position with the other parity is not in the book.
    EXPECT_EQ(book.choose(board, 0, 0), -1);
}

TEST_F(OpeningBookTest, WeightBWhenEveryWeightAIsZeroAndZeroWeightsAreOnlyListed) {
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("b.dat", {{hash, kH7e7, 0, 2},
                                             {hash, kB7e7, 0, 0},
                                             {hash, kC6c5, 0, 1}})));
    EXPECT_EQ(drawn(book, board, 1), (std::set<int>{kH7e7, kC6c5}));
    const std::vector<int> listed = book.list(board, 1);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), (std::set<int>{kH7e7, kB7e7, kC6c5}));

    OpeningBook zeros;
    ASSERT_TRUE(zeros.load(writeBook("z.dat", {{hash, kH7e7, 0, 0}})));
    EXPECT_EQ(zeros.choose(board, 1, 1), -1);
    EXPECT_EQ(zeros.list(board, 1), std::vector<int>{kH7e7});
}

TEST_F(OpeningBookTest, MirroredPositionsGetTheStoredMovesMirrored) {
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("m.dat", {{hash, kH7e7, 1, 0}})));
    EngineBoard mirrored = board;
    transformBoard(mirrored, kMirrorLeftRight);  // the position after h2e2
    ASSERT_NE(positionHash(mirrored, 1), hash);
    EXPECT_EQ(book.choose(mirrored, 1, 3), kB7e7);
    EXPECT_EQ(book.list(mirrored, 1), std::vector<int>{kB7e7});
    EXPECT_EQ(book.choose(board, 1, 3), kH7e7);

    // A symmetric position is its own mirror image: each record counts for
    // its move and for the mirrored move.
    constexpr std::uint16_t kH2e2 = 70 * 100 + 67, kB2e2 = 64 * 100 + 67;
    ASSERT_TRUE(book.load(writeBook("s.dat", {{positionHash(start, 0), kH2e2, 1, 0}})));
    EXPECT_EQ(drawn(book, start, 0), (std::set<int>{kH2e2, kB2e2}));
    EXPECT_EQ(book.list(start, 0), (std::vector<int>{kH2e2, kB2e2}));
}

TEST_F(OpeningBookTest, RepeatedMovesAddUpAndListOnce) {
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("r.dat", {{hash, kH7e7, 1, 0},
                                             {hash, kH7e7, 1, 0},
                                             {hash, kB7e7, 1, 0}})));
    int h7e7 = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed) h7e7 += book.choose(board, 1, seed) == kH7e7;
    EXPECT_GT(h7e7, 160);  // about two in three
    EXPECT_LT(h7e7, 240);
    const std::vector<int> listed = book.list(board, 1);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), (std::set<int>{kH7e7, kB7e7}));
    EXPECT_EQ(listed.size(), 2u);
}

// The weights shown next to a listed move are the ones a draw uses: summed
// over repeated records, and over the mirror image in a symmetric position.
TEST_F(OpeningBookTest, ListingWithWeightsSumsWhatTheDrawSums) {
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("w.dat", {{hash, kH7e7, 3, 0},
                                             {hash, kH7e7, 2, 1},
                                             {hash, kC6c5, 0, 4}})));
    const auto listed = book.listWithWeights(board, 1);
    ASSERT_EQ(listed.size(), 2u);
    std::vector<int> moves;
    for (const auto& l : listed) moves.push_back(l.move);
    EXPECT_EQ(moves, book.list(board, 1));
    for (const auto& l : listed)
        EXPECT_EQ(l, (l.move == kH7e7 ? BookListing{kH7e7, 5, 1} : BookListing{kC6c5, 0, 4}));

    constexpr std::uint16_t kH2e2 = 70 * 100 + 67, kB2e2 = 64 * 100 + 67, kE3e4 = 58 * 100 + 49;
    ASSERT_TRUE(book.load(writeBook("ws.dat", {{positionHash(start, 0), kH2e2, 6, 0},
                                              {positionHash(start, 0), kB2e2, 4, 0},
                                              {positionHash(start, 0), kE3e4, 5, 0}})));
    const auto symmetric = book.listWithWeights(start, 0);
    EXPECT_EQ(std::set<BookListing>(symmetric.begin(), symmetric.end()),
              (std::set<BookListing>{{kH2e2, 10, 0}, {kB2e2, 10, 0}, {kE3e4, 10, 0}}));
}

TEST_F(OpeningBookTest, MissingEmptyAndShortFiles) {
    OpeningBook book;
    EXPECT_FALSE(book.load(::testing::TempDir() + "no-such-book.dat"));
    EXPECT_EQ(book.count(), 0);

    // Opens but holds nothing: accepted, and choosing says the book is empty.
    for (const std::string& bytes : {std::string(), std::string("\x05\0\0\0", 4),
                                     std::string("\x01\0\0\0abcdefghijk", 15)}) {
        const std::string path = ::testing::TempDir() + "empty.dat";
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_TRUE(book.load(path));
        EXPECT_EQ(book.count(), 0);
        EXPECT_EQ(book.choose(board, 1), 0);
        EXPECT_TRUE(book.list(board, 1).empty());
    }
}

// Only a regular file of bounded size is read; a refused file leaves the
// book empty and says why.
TEST_F(OpeningBookTest, DirectoriesDevicesAndHugeFilesAreRefused) {
    const std::string folder = ::testing::TempDir() + "book-folder";
    const std::string huge = ::testing::TempDir() + "book-huge.dat";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(writeBook("huge-start.dat", {{hash, kH7e7, 1, 0}}), huge,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(huge, OpeningBook::kMaxFileBytes + 1);  // sparse
    const std::pair<std::string, std::string> refused[] = {
        {folder, "not a regular file"},
        {"/dev/urandom", "not a regular file"},
        {huge, "larger than 32 MB"},
        {::testing::TempDir() + "no-such-book.dat", "no such file"},
    };
    for (const auto& [path, why] : refused) {
        OpeningBook book;
        ASSERT_TRUE(book.load(writeBook("good.dat", {{hash, kH7e7, 1, 0}})));
        std::string error;
        EXPECT_FALSE(book.load(path, &error)) << path;
        EXPECT_EQ(error, why) << path;
        EXPECT_EQ(book.count(), 0) << path;
    }
    std::filesystem::remove(folder);
    std::filesystem::remove(huge);
}

TEST_F(OpeningBookTest, ReadingStopsTenRecordsPastTheHeaderCount) {
    std::vector<BookRecord> records;
    for (int i = 0; i < 15; ++i) records.push_back({hash + i, kH7e7, 1, 0});
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("c.dat", records, 2)));
    EXPECT_EQ(book.count(), 12);
    // An absurd header is no reason to reserve gigabytes.
    ASSERT_TRUE(book.load(writeBook("h.dat", records, 0xffffffffLL)));
    EXPECT_EQ(book.count(), 15);
}

TEST_F(OpeningBookTest, SingleRecordAndMissesAtEitherEnd) {
    OpeningBook book;
    ASSERT_TRUE(book.load(writeBook("one.dat", {{hash, kH7e7, 1, 0}})));
    EXPECT_EQ(book.choose(board, 1, 0), kH7e7);
    EXPECT_EQ(book.choose(start, 0, 0), -1);
    std::vector<BookRecord> spread;
    for (std::uint64_t h : {std::uint64_t{1}, hash, ~std::uint64_t{0}})
        spread.push_back({h, h == hash ? kC6c5 : kB7e7, 1, 0});
    ASSERT_TRUE(book.load(writeBook("e.dat", spread)));
    EXPECT_EQ(book.choose(board, 1, 0), kC6c5);
    EXPECT_EQ(book.choose(board, 0, 0), -1);
}

}  // namespace
}  // namespace tamsel
