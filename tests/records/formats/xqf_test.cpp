#include "records/formats/xqf.h"

#include <gtest/gtest.h>

#include "records/formats/dhtmlxq.h"
#include "records/formats/pgn.h"
#include "treecompare.h"
#include "xqfgenerator.h"

namespace tamsel {
namespace {

using testing::treeDifference;
using testing::XqfGenerator;

// XQF keeps the alternatives of the first move of an alternative as further
// siblings of the move it replaces: the same flattening here.
void flatten(GameLine& line) {
    for (GameNode& node : line.nodes) {
        for (std::size_t a = 0; a < node.alternatives.size(); ++a) {
            GameNode& first = node.alternatives[a].nodes.front();
            std::vector<GameLine> nested = std::move(first.alternatives);
            first.alternatives.clear();
            node.alternatives.insert(node.alternatives.begin() + static_cast<long>(a) + 1,
                                     nested.begin(), nested.end());
        }
        for (GameLine& alt : node.alternatives) flatten(alt);
    }
}

const char* const kGames[] = {
    R"([Format "ICCS"]
{开局 opening} 1. H2-E2 {当头炮} (1. B2-E2 (1. C3-C4 {仙人指路}) 1... H9-G7) 1... H9-G7
(1... B7-E7 2. H0-G2 (2. B0-C2 B9-C7 {nested 嵌套}) 2... B9-C7) (1... C6-C5)
2. H0-G2 I9-H9 3. I0-H0 (3. G3-G4) 3... B9-C7 (3... H7-I7 {last}) *)",
    R"([FEN "3k5/4a4/4b4/9/9/4r4/9/4B4/4A4/2C1K4 b - - 0 1"]
[Format "ICCS"]
1... E4-D4 {黑先} (1... E4-E3 2. C0-C2) 2. E0-F0 D4-D0 3. F0-F1 *)",
    R"([FEN "5k3/9/4P4/2P1P4/2P1P4/9/9/9/9/3K5 w - - 0 1"]
[Format "ICCS"]
1. E6-D6 F9-F8 2. C6-C7 (2. C5-B5 F8-F9) 2... F8-F9 *)",
};

TEST(Xqf, EveryVersionDecodesToTheSameGame) {
    for (const char* game : kGames) {
        FormatRead source = readPgn(game);
        ASSERT_TRUE(source.tree) << source.problem.where();
        GameTree expected = *source.tree;
        flatten(expected.main);
        expected.tags = {{"Title", "第一局 Game 1"}, {"Red", "胡荣华"}};
        for (int version : {9, 10, 11, 12, 15, 18}) {
            SCOPED_TRACE("version " + std::to_string(version));
            const std::string bytes =
                XqfGenerator(version).file(expected, "第一局 Game 1", "胡荣华");
            const FormatRead read = readXqf(bytes);
            ASSERT_TRUE(read.tree) << read.problem.where();
            EXPECT_EQ(treeDifference(expected, *read.tree), "");
        }
    }
}

TEST(Xqf, RefusesDamagedFilesSayingWhere) {
    const FormatRead source = readPgn(kGames[0]);
    ASSERT_TRUE(source.tree);
    const std::string good = XqfGenerator(12).file(*source.tree, "t", "r");
    std::string badSum = good;
    badSum[12] = static_cast<char>(badSum[12] + 1);
    std::string newer = good;
    newer[2] = 19;
    const struct {
        std::string bytes;
        const char* where;
    } cases[] = {
        {good.substr(0, 500), "第500字节：文件比 1024 字节的文件头还短"},
        {"XY" + good.substr(2), "第0字节：没有“XQ”标志"},
        {badSum, "第12字节：加密密钥对不上"},
        {newer, "第2字节：XQF 版本 19 太新，读不了"},
        {good.substr(0, good.size() - 3), "字节："},
    };
    for (const auto& c : cases) {
        const FormatRead r = readXqf(c.bytes);
        EXPECT_FALSE(r.tree);
        EXPECT_NE(r.problem.where().find(c.where), std::string::npos) << r.problem.where();
    }
}

// Zero bytes and control characters in the text fields, as fuzzed and
// careless writers leave them, are cleaned on reading: a field written as a
// C string ends at its zero, a comment keeps its lines, and what is then
// written as PGN or DhtmlXQ reads back as the same game.
TEST(Xqf, TextFieldsAreCleanedSoWhatIsWrittenFromThemReadsBack) {
    FormatRead source = readPgn(kGames[0]);
    ASSERT_TRUE(source.tree);
    GameTree game = *source.tree;
    flatten(game.main);
    game.comment = std::string("开局\0\0x", 9) + "\x01\x1b" + "2J\r\n第二行\r\n" + std::string(1, '\0');
    game.main.nodes[1].comment = std::string("a\0b", 3) + "\x7f" + "c\t" + "d";
    const std::string bytes = XqfGenerator(12).file(game, std::string("第一局\0junk", 14),
                                                    "胡\x01荣华\n");
    const FormatRead read = readXqf(bytes);
    ASSERT_TRUE(read.tree) << read.problem.where();
    EXPECT_EQ(read.tree->tags, (std::vector<std::pair<std::string, std::string>>{
                                   {"Title", "第一局"}, {"Red", "胡 荣华"}}));
    EXPECT_EQ(read.tree->comment, "开局x  2J\n第二行");
    EXPECT_EQ(read.tree->main.nodes[1].comment, "ab c d");

    const FormatRead pgn = readPgn(writePgn(*read.tree, Notation::Iccs));
    ASSERT_TRUE(pgn.tree) << pgn.problem.where();
    EXPECT_EQ(treeDifference(*read.tree, *pgn.tree), "");
    const FormatRead dhtml = readDhtmlXq(writeDhtmlXq(*read.tree));
    ASSERT_TRUE(dhtml.tree) << dhtml.problem.where();
    EXPECT_EQ(treeDifference(*read.tree, *dhtml.tree), "");
}

}  // namespace
}  // namespace tamsel
