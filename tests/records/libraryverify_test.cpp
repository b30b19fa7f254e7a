// What the library check asks of a record's lines: mates that end in mate,
// tactics that win (tries excepted), the lines listed for export, and a
// library laid out at the wrong ids or with a doubled title.
#include "records/libraryverify.h"

#include <gtest/gtest.h>

#include <string>

#include "records/recordtree.h"
#include "rules/fen.h"

namespace tamsel {
namespace {

GameTree treeOf(const std::string& text) {
    const RecordReadResult read = readRecordTree(text);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.tree;
}

// A chariot on the back rank mates a bare general that the other chariot
// keeps off the rank below; the chariot can also go elsewhere.
const std::string kBoard = [] {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen("4k4/8R/9/9/9/9/9/9/9/R2K5 w", board, side));
    return boardString(board);
}();

TEST(RecordEndFault, MatesEndInMateAndTacticsWinUnlessTheyAreTries) {
    const struct {
        const char* what;
        std::string text;
        CollectionKind kind;
        bool sound;
    } cases[] = {
        {"chariot mate", kBoard + "C919END.", CollectionKind::Mates, true},
        {"a line that stops short of mate", kBoard + "C918END.", CollectionKind::Mates, false},
        {"a variation that stops short", kBoard + "T000C919END.V000C918END.", CollectionKind::Mates,
         false},
        {"openings ask nothing of their ends", kBoard + "C918END.", CollectionKind::Openings, true},
        {"an empty board", std::string(90, 'N'), CollectionKind::Mates, true},
        {"a board with pieces and no moves", kBoard, CollectionKind::Mates, false},
        // A tactic that mates wins; another first move offered beside it is
        // a try and shows its refutation.
        {"tactic with a try", kBoard + "T000C919END.V000C918END.", CollectionKind::Tactics, true},
        {"tactic that wins nothing", kBoard + "C918END.", CollectionKind::Tactics, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordEndFault(treeOf(c.text), c.kind).empty(), c.sound) << c.what;
    }
}

TEST(TreeLines, MainLineFirstThenEachVariationFromTheStart) {
    const std::string board(kInitialBoardString);
    const GameTree tree =
        treeOf(board + "P205T000m817T001M817END.V000m819T002C112END.V001C112END.V002M817END.");
    const auto lines = treeLines(tree);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 3u);
    // V000 is black's other reply, V002 branches inside it, V001 is red's
    // other second move.
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        std::string t;
        for (const auto& [from, to] : line) t += coordinateMove(from, to) + " ";
        texts.push_back(t);
    }
    EXPECT_EQ(texts[0], "h2e2 h9g7 b0c2 ");
    EXPECT_EQ(texts[1], "h2e2 h9i7 i0i2 ");
    EXPECT_EQ(texts[2], "h2e2 h9i7 b0c2 ");
    EXPECT_EQ(texts[3], "h2e2 h9g7 i0i2 ");
}

TEST(VerifyLibrary, FindsWhatTheLoaderLetsThrough) {
    const std::string mate = kBoard + "C919END.";
    std::string book1 = "book\t1\t1\t42\t杀\n";
    for (int id = 1; id <= 42; ++id) {
        book1 += std::to_string(id) + "\t题" + std::to_string(id) + "\t" + mate + "\n";
    }
    RecordLibrary sound;
    sound.addFile(book1, "book01.txt", nullptr);
    LibraryReport report = verifyLibrary(sound);
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.records, 42);
    EXPECT_EQ(report.notes.size(), 12u);  // the other collections are not shipped

    std::string doubled = book1;
    doubled.replace(doubled.find("题2\t"), 4, "题1\t");
    RecordLibrary twice;
    twice.addFile(doubled, "book01.txt", nullptr);
    EXPECT_EQ(verifyLibrary(twice).faults.size(), 1u);

    // A record black begins with a branch would be studied as red's.
    const std::string board(kInitialBoardString);
    std::string openingBook = "book\t3\t103\t180\t布局\n";
    for (int id = 103; id <= 180; ++id) {
        openingBook += std::to_string(id) + "\t变" + std::to_string(id) + "\t" + board +
                       (id == 150 ? "T000m817END.V000m819END." : "P205END.") + "\n";
    }
    RecordLibrary openings;
    openings.addFile(openingBook, "book03.txt", nullptr);
    report = verifyLibrary(openings);
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(report.faults[0].rfind("150：", 0), 0u) << report.faults[0];

    RecordLibrary shortBook;
    shortBook.addFile("book\t1\t1\t41\t杀\n", "book01.txt", nullptr);
    EXPECT_EQ(verifyLibrary(shortBook).faults.size(), 1u);

    std::string broken = book1;
    broken.replace(broken.find("C919END.\n42"), 8, "C918END.");
    RecordLibrary unfinished;
    unfinished.addFile(broken, "book01.txt", nullptr);
    report = verifyLibrary(unfinished);
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(report.faults[0], "41：第1路没有以杀棋结束");
}

}  // namespace
}  // namespace tamsel
