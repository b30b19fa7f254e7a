// The record library: its file format, what it refuses, and the shipped
// collections, every line of every record stepped with legal moves.
#include "records/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/movecode.h"
#include "records/recordtext.h"
#include "rules/engineboard.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

// The opening position's board string, used as the text of records that need no moves.
const std::string kBoard(kInitialBoardString);

TEST(RecordLibrary, ReadsCollectionsAndRecords) {
    RecordLibrary library;
    std::vector<std::string> errors;
    // Comment lines, blank lines and a trailing carriage return are skipped; a book line gives
    // book number, first id, last id and caption, and each record line gives id, title and record
    // text, all split by tabs.
    library.addFile("# comment\n\nbook\t2\t10\t12\t第二本\r\n10\t甲\t" + kBoard + "C405END.\n" +
                        "12\t丙\t" + kBoard + "\n",
                    "b.txt", &errors);
    // This file is added second but holds book 1, so it comes first in collections().
    library.addFile("book\t1\t1\t3\t第一本\n1\t对面笑(一)\t" + kBoard + "END.\n", "a.txt", &errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(library.collections().size(), 2u);
    EXPECT_EQ(library.collections()[0].book, 1);  // menu order, whatever the file order
    EXPECT_EQ(library.collection(2)->caption, "第二本");
    EXPECT_EQ(library.collection(2)->firstId, 10);
    EXPECT_EQ(library.collection(3), nullptr);
    EXPECT_EQ(library.title(1), "对面笑(一)");
    EXPECT_EQ(library.LoadRecordText(10), kBoard + "C405END.");
    // A record may be the board string alone, with no moves and no END. token.
    EXPECT_EQ(library.LoadRecordText(12), kBoard);
    // Id 11 lies inside book 2's range but has no line, so both its text and its title come back
    // empty.
    EXPECT_EQ(library.LoadRecordText(11), "");
    EXPECT_EQ(library.title(11), "");
}

TEST(RecordLibrary, RefusesWhatBreaksTheFormat) {
    // Book 1 takes ids 1 to 5; most cases append their record lines to this one.
    const std::string book = "book\t1\t1\t5\t书\n";
    // Two of these make an 80-byte title, over the 76-byte limit; the longest case is 90 board
    // bytes plus 2912, 3002 in all, over 2999.
    const std::string longTitle(40, 'x');
    const struct {
        const char* what;
        std::string text;
        std::size_t records;  // records still loaded
    } cases[] = {
        {"record before the book line", "1\t甲\t" + kBoard + "END.\n" + book, 0},
        {"book line without caption", "book\t1\t1\t5\n1\t甲\t" + kBoard + "END.\n", 0},
        {"book number 14", "book\t14\t1\t5\t书\n", 0},
        {"empty id range", "book\t1\t5\t4\t书\n", 0},
        {"id outside the range", book + "6\t甲\t" + kBoard + "END.\n", 0},
        {"id twice", book + "1\t甲\t" + kBoard + "END.\n1\t乙\t" + kBoard + "END.\n", 1},
        {"id not a number", book + "x\t甲\t" + kBoard + "END.\n", 0},
        {"missing record text", book + "1\t甲\n", 0},
        {"title over 76 bytes", book + "1\t" + longTitle + longTitle + "\t" + kBoard + "END.\n", 0},
        {"bad board letter", book + "1\t甲\t" + std::string(89, 'N') + "ZEND.\n", 0},
        {"board string cut short", book + "1\t甲\tNNNN\n", 0},
        {"half a token", book + "1\t甲\t" + kBoard + "EN\n", 0},
        {"not ASCII", book + "1\t甲\t" + kBoard + "车车\n", 0},
        {"longer than 2999", book + "1\t甲\t" + kBoard + std::string(2912, 'C') + "\n", 0},
        {"good next to bad", book + "1\t甲\t" + kBoard + "END.\n2\t乙\tNNN\n", 1},
    };
    // Each case loads into a fresh library and must report an error whose first line begins with
    // the file name and a line position, while records counts what still loaded beside the fault.
    for (const auto& c : cases) {
        RecordLibrary library;
        std::vector<std::string> errors;
        library.addFile(c.text, "x.txt", &errors);
        EXPECT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(library.recordCount(), c.records) << c.what;
        if (!errors.empty()) {
            EXPECT_EQ(errors[0].rfind("x.txt：第", 0), 0u) << errors[0];
        }
    }
    // Two files may not share a menu place or ids.
    RecordLibrary library;
    std::vector<std::string> errors;
    library.addFile("book\t1\t1\t10\t甲\n", "a.txt", &errors);
    // Book 1 is already taken by a.txt, so b.txt is refused even though its ids are free.
    library.addFile("book\t1\t20\t30\t乙\n", "b.txt", &errors);
    // Ids 5 to 15 overlap a.txt's 1 to 10, so c.txt is refused too, leaving two errors and one
    // collection.
    library.addFile("book\t2\t5\t15\t丙\n", "c.txt", &errors);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(library.collections().size(), 1u);
}

// What stepping every line of the shipped records met.
struct Walk {
    // End tokens reached, one per complete line.
    int lines = 0;
    // Moves played, each alternative of a branch counted.
    int moves = 0;
    // Most alternatives met at a single branch.
    int widestBranch = 0;
    // Deepest nesting of branches, 1 for a branch on the main line.
    int deepestBranch = 0;
    // One text per problem, reported together after the walk.
    std::vector<std::string> faults;
};

// Steps a line from position with side to move, recursing into each alternative of a branch on its
// own copies of board and history, so one alternative's moves never reach its siblings.
void walkLine(const std::string& text, int position, EngineBoard board, GameHistory history,
              Colour side, int depth, const std::string& where, Walk& walk) {
    // The guard caps a line at 1000 steps, so a text that never reaches an end is reported rather
    // than looping.
    for (int guard = 0; guard < 1000; ++guard) {
        const RecordStep step = AnalyseRecordStep(text, position, false);
        if (step.kind == StepKind::End) {
            ++walk.lines;
            return;
        }
        if (step.kind != StepKind::Move && step.kind != StepKind::Branch) {
            walk.faults.push_back(where + ": faulty at " + std::to_string(position));
            return;
        }
        if (step.kind == StepKind::Branch) {
            walk.widestBranch = std::max(walk.widestBranch, step.count);
            walk.deepestBranch = std::max(walk.deepestBranch, depth + 1);
        }
        // A plain move has a single start; a branch has count starts, each tried on fresh copies.
        for (int i = 0; i < step.count; ++i) {
            EngineBoard b = board;
            GameHistory h = history;
            const std::string_view code = recordToken(text, step.starts[i]);
            const DecodedMove move = DecodeMoveCode(b, h, code);
            // The decoded piece must belong to the side to move and the move must be legal; a bad
            // plain move ends the line, a bad alternative skips only itself.
            if (!move.found() || b.colours[move.from] != side ||
                !isLegalMove(b, h, move.from, move.to, side, 1)) {
                walk.faults.push_back(where + ": " + std::string(code) + " is not a legal move");
                if (step.kind == StepKind::Move) return;
                continue;
            }
            playMove(b, h, move.from, move.to);
            ++walk.moves;
            if (step.kind == StepKind::Move) {
                board = b;
                history = h;
                // Tokens are four characters, so the next step starts four past this one.
                position = step.starts[0] + 4;
                side = opponent(side);
                break;
            }
            walkLine(text, step.starts[i] + 4, b, h, opponent(side), depth + 1, where, walk);
        }
        // A branch's alternatives carry the rest of the line between them, so nothing follows it
        // at this level.
        if (step.kind == StepKind::Branch) return;
    }
    walk.faults.push_back(where + ": a line without end");
}

TEST(ShippedLibrary, EveryLineOfEveryRecordIsLegal) {
    std::vector<std::string> errors;
    const RecordLibrary library = RecordLibrary::loadFolder(TAMSEL_LIBRARY_FOLDER, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(library.collections().empty());
    Walk walk;
    int records = 0, blackFirst = 0, empty = 0;
    for (const Collection& c : library.collections()) {
        EXPECT_FALSE(c.caption.empty());
        for (int id = c.firstId; id <= c.lastId; ++id) {
            const std::string text = library.LoadRecordText(id);
            const std::string where = "record " + std::to_string(id);
            ASSERT_FALSE(text.empty()) << where << " is missing";
            EXPECT_FALSE(library.title(id).empty()) << where;
            EngineBoard board;
            // The first kBoardStringLength characters must form a board, whatever follows them.
            ASSERT_TRUE(parseBoardString(text.substr(0, kBoardStringLength), board)) << where;
            ++records;
            // A record that is only its board string counts as an empty one.
            if (text.size() == kBoardStringLength) ++empty;
            // The text decides whether black moves first; the walk starts with that side and an
            // empty history.
            const Colour first = blackMovesFirst(text) ? kBlack : kRed;
            if (first == kBlack) ++blackFirst;
            walkLine(text, kFirstTokenPosition, board, GameHistory{}, first, 0, where, walk);
        }
    }
    // Each fault becomes its own failure, so every bad line shows, not just the first.
    for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
    // The collections show the study's features: a branch of three, a
    // branch inside a variation, a record black begins, an empty board.
    EXPECT_GE(walk.widestBranch, 3);
    EXPECT_GE(walk.deepestBranch, 2);
    EXPECT_GE(blackFirst, 1);
    EXPECT_GE(empty, 1);
    std::printf("library: %d records, %d lines, %d moves stepped\n", records, walk.lines,
                walk.moves);
}

}  // namespace
}  // namespace tamsel
