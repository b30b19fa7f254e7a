// Writing records and reading them back: move codes for awkward files, branch
// groups and nested variations, the faults the reader refuses, and round
// trips over the shipped library.
#include "records/recordwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/library.h"
#include "records/movecode.h"
#include "records/recordtext.h"
#include "records/recordtree.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

EngineBoard fromFen(const char* fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side)) << fen;
    return board;
}

Square at(int column, int row) {
    return makeSquare(row, column);
}

constexpr const char* kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

TEST(EncodeMoveCode, WritesTheCodeThatReadsBack) {
    const struct {
        const char* what;
        const char* fen;
        Square from, to;
        const char* code;  // "" when no code reaches the move
    } cases[] = {
        {"cannon to the centre", kStart, at(7, 7), at(4, 7), "P205"},
        {"black horse", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b", at(7, 0),
         at(6, 2), "m817"},
        {"chariot advances", kStart, at(0, 9), at(0, 7), "C912"},
        {"general steps up", "3k5/9/9/9/9/9/9/9/9/4K4 w", at(4, 9), at(4, 8), "J511"},
        {"general steps across", "3k5/9/9/9/9/9/9/9/9/4K4 w", at(4, 9), at(5, 9), "J504"},
        {"elephant retreats", "3k5/9/9/9/9/9/9/4B4/9/4K4 w", at(4, 7), at(6, 9), "X523"},
        {"upper of two chariots", "5k3/9/9/9/9/9/3R5/9/3R5/4K4 w", at(3, 6), at(3, 5), "QC11"},
        {"lower of two chariots", "5k3/9/9/9/9/9/3R5/9/3R5/4K4 w", at(3, 8), at(3, 7), "HC11"},
        {"black front chariot is the lower", "3rk4/9/3r5/9/9/9/9/9/9/4K4 b", at(3, 2), at(3, 3),
         "qc11"},
        {"black rear chariot", "3r1k3/9/3r5/9/9/9/9/9/9/4K4 b", at(3, 0), at(3, 1), "hc11"},
        {"tandem soldiers, front one across", "3k5/9/9/2P6/2P6/9/9/9/9/4K4 w", at(2, 3), at(1, 3),
         "QB08"},
        {"tandem soldiers, rear one across", "3k5/9/9/2P6/2P6/9/9/9/9/4K4 w", at(2, 4), at(3, 4),
         "HB06"},
        {"middle of three soldiers", "3k5/9/2P6/2P6/2P6/9/9/9/9/4K4 w", at(2, 3), at(1, 3), ""},
        // The front/rear scan stops at the first file holding two soldiers:
        // the second pair's upper soldier takes the plain code, its lower one
        // has none (the plain code moves the upper one).
        {"second pair, upper soldier", "3k5/9/2P3P2/2P3P2/9/9/9/9/9/4K4 w", at(6, 2), at(5, 2),
         "B304"},
        {"second pair, lower soldier", "3k5/9/2P3P2/2P3P2/9/9/9/9/9/4K4 w", at(6, 3), at(5, 3), ""},
        // Upper cannon screened from the centre by its own horse: the plain
        // code falls back on the lower one, but the rear form comes first.
        {"lower cannon past a blocked upper one", "4k4/9/9/9/4P4/5N1C1/9/7C1/9/4K4 w", at(7, 7),
         at(4, 7), "HP05"},
        {"two advisors on a file", "3k5/9/9/9/9/9/9/3A5/9/3AK4 w", at(3, 9), at(4, 8), "S615"},
    };
    for (const auto& c : cases) {
        EngineBoard board = fromFen(c.fen);
        GameHistory history;
        const std::string code = EncodeMoveCode(board, history, c.from, c.to);
        EXPECT_EQ(code, c.code) << c.what;
        if (code.empty()) continue;
        const DecodedMove move = DecodeMoveCode(board, history, code);
        EXPECT_EQ(move.from, c.from) << c.what;
        EXPECT_EQ(move.to, c.to) << c.what;
    }
}

TEST(EncodeMoveCode, EveryLegalMoveOfBusyPositionsReadsBack) {
    const char* fens[] = {
        kStart,
        "r1bakab1r/9/1cn4c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB1R w",
        "2bak4/4a4/4b4/p3R4/2p3P2/2P3P2/P3p4/2N1B4/4A4/2BAK4 w",
        "3k5/4a4/4ba3/3P5/3P1R3/9/9/4B4/4A4/2BAK4 w",
        "4k4/4a4/4b4/9/9/1r2p4/1r2p4/9/9/4K4 b",
    };
    for (const char* fen : fens) {
        EngineBoard board;
        Colour side;
        ASSERT_TRUE(parseFen(fen, board, side)) << fen;
        GameHistory history;
        MoveList moves;
        generateLegalMoves(board, history, side, moves);
        ASSERT_GT(moves.count, 0) << fen;
        for (int i = 0; i < moves.count; ++i) {
            const Square from = moves.moves[i].origin, to = moves.moves[i].destination;
            const std::string code = EncodeMoveCode(board, history, from, to);
            ASSERT_EQ(code.size(), 4u) << fen << " " << from << "-" << to;
            const DecodedMove move = DecodeMoveCode(board, history, code);
            EXPECT_TRUE(move.from == from && move.to == to) << fen << " " << code;
        }
    }
}

GameNode nodeOf(const char* fen, const char* code) {
    EngineBoard board = fromFen(fen);
    GameHistory history;
    const DecodedMove move = DecodeMoveCode(board, history, code);
    GameNode node;
    node.from = move.from;
    node.to = move.to;
    return node;
}

// A tree read from the text, which the tests below then write again.
GameTree treeOf(const std::string& text) {
    const RecordReadResult read = readRecordTree(text);
    EXPECT_TRUE(read.ok()) << read.error << "\n" << text;
    return read.tree;
}

const std::string kBoard(kInitialBoardString);

TEST(WriteRecordText, GroupsAndNestsVariationsInTextOrder) {
    const std::string cases[] = {
        kBoard + "END.",
        kBoard + "P205m817END.",
        kBoard + "P205T000T001T002m817C112END.V000m819C112END.V001p205END.V002c911END.",
        // A branch inside a variation, and one on the main line after it:
        // markers are numbered as they stand in the text.
        kBoard + "P205T000m817T001M817END.V000m819T002C112END.V001C112END.V002M817END.",
        // Black begins.
        kBoard + "m817T000P205END.V000P201END.",
    };
    for (const std::string& text : cases) {
        const RecordWriteResult written = writeRecordText(treeOf(text));
        EXPECT_TRUE(written.ok()) << written.error;
        EXPECT_EQ(written.text, text);
    }
}

TEST(WriteRecordText, AlternativesOfAnAlternativeJoinItsGroup) {
    GameTree tree;
    tree.start.setInitial();
    const char* fen = kStart;
    tree.main.nodes.push_back(nodeOf(fen, "P205"));
    GameLine second;
    second.nodes.push_back(nodeOf(fen, "P201"));
    GameLine third;
    third.nodes.push_back(nodeOf(fen, "M817"));
    second.nodes[0].alternatives.push_back(third);
    tree.main.nodes[0].alternatives.push_back(second);
    tree.main.nodes[0].alternatives.push_back(GameLine{});  // an empty line offers nothing
    const RecordWriteResult written = writeRecordText(tree);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(written.text, kBoard + "T000T001P205END.V000P201END.V001M817END.");
}

TEST(WriteRecordText, RefusesWhatNoRecordCanHold) {
    GameTree tree;
    tree.start.setInitial();
    GameHistory history;
    MoveList moves;
    generateLegalMoves(tree.start, history, kRed, moves);
    ASSERT_GE(moves.count, 21);

    // Twenty-one alternatives for one move.
    GameTree wide = tree;
    GameNode first{moves.moves[0].origin, moves.moves[0].destination, {}, {}};
    for (int i = 1; i <= 20; ++i) {
        GameLine line;
        line.nodes.push_back(GameNode{moves.moves[i].origin, moves.moves[i].destination, {}, {}});
        first.alternatives.push_back(line);
    }
    wide.main.nodes.push_back(first);
    EXPECT_NE(writeRecordText(wide).error.find("more than 20"), std::string::npos);
    wide.main.nodes[0].alternatives.pop_back();
    EXPECT_TRUE(writeRecordText(wide).ok());

    // Horses out and back, each move with an alternative, until the text
    // passes 2,999 characters.
    GameTree longTree = tree;
    const char* cycle[] = {"M817", "m817", "M728", "m728"};
    EngineBoard board = tree.start;
    for (int i = 0; i < 200; ++i) {
        const DecodedMove move = DecodeMoveCode(board, history, cycle[i % 4]);
        ASSERT_TRUE(move.found());
        GameNode node{move.from, move.to, {}, {}};
        MoveList legal;
        generateLegalMoves(board, history, board.colours[move.from], legal);
        for (int k = 0; k < legal.count; ++k) {
            if (legal.moves[k].origin == move.from && legal.moves[k].destination == move.to)
                continue;
            GameLine line;
            line.nodes.push_back(
                GameNode{legal.moves[k].origin, legal.moves[k].destination, {}, {}});
            node.alternatives.push_back(line);
            break;
        }
        longTree.main.nodes.push_back(node);
        playMove(board, history, move.from, move.to);
    }
    EXPECT_NE(writeRecordText(longTree).error.find("more than 2999"), std::string::npos);

    // Who moves first is read from a record's first token: a record black
    // begins may not open with a branch marker.
    const RecordReadResult blackBranch = readRecordTree(kBoard + "T000m817END.V000m819END.");
    ASSERT_TRUE(blackBranch.ok()) << blackBranch.error;
    EXPECT_EQ(blackBranch.tree.toMove, kBlack);
    EXPECT_NE(writeRecordText(blackBranch.tree).error.find("black begins"), std::string::npos);

    // A move the side to move cannot make.
    GameTree illegal = tree;
    illegal.main.nodes.push_back(GameNode{at(0, 9), at(0, 4), {}, {}});
    EXPECT_FALSE(writeRecordText(illegal).ok());
    GameTree wrongSide = tree;
    wrongSide.main.nodes.push_back(nodeOf(kStart, "P205"));
    wrongSide.main.nodes.push_back(nodeOf(kStart, "P201"));
    EXPECT_FALSE(writeRecordText(wrongSide).ok());
    // An alternative to red's first move that black would play.
    GameTree wrongAlternative = tree;
    wrongAlternative.main.nodes.push_back(nodeOf(kStart, "P205"));
    GameLine blackLine;
    blackLine.nodes.push_back(
        nodeOf("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b", "m817"));
    wrongAlternative.main.nodes[0].alternatives.push_back(blackLine);
    EXPECT_FALSE(writeRecordText(wrongAlternative).ok());
}

TEST(ReadRecordTree, RefusesFaultyRecords) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no END.", kBoard + "P205"},
        {"variation missing", kBoard + "T000P205END."},
        {"variation no marker names", kBoard + "P205END.V000P201END."},
        {"variation start twice", kBoard + "T000P205END.V000P201END.V000P203END."},
        {"marker not followed by a move", kBoard + "T000END.V000P201END."},
        {"variation begins with a group", kBoard + "T000P205END.V000T001P201END.V001P203END."},
        {"move code finds nothing", kBoard + "M815END."},
        {"illegal move", kBoard + "C915END."},
        {"black moves twice", kBoard + "m817c911END."},
        {"unknown token", kBoard + "P205ZZZZEND."},
        {"a variation start met while stepping", kBoard + "V000P205END."},
        {"token after every line", kBoard + "P205END.P201"},
        {"half a token", kBoard + "P205END"},
        {"bad board", std::string(89, 'N') + "Z" + "END."},
        {"variation reached twice", kBoard + "T000P205T000m817END.V000P201END."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readRecordTree(c.text).ok()) << c.what;
    }
    std::string twenty = kBoard;
    std::string starts;
    for (int i = 0; i < 20; ++i) {
        const std::string digits = (i < 10 ? "00" : "0") + std::to_string(i);
        twenty += "T" + digits;
        starts += "V" + digits + "P205END.";
    }
    EXPECT_NE(readRecordTree(twenty + "P205END." + starts).error.find("19"), std::string::npos);
}

bool sameLine(const GameLine& a, const GameLine& b) {
    if (a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const GameNode &x = a.nodes[i], &y = b.nodes[i];
        if (x.from != y.from || x.to != y.to || x.alternatives.size() != y.alternatives.size()) {
            return false;
        }
        for (std::size_t k = 0; k < x.alternatives.size(); ++k) {
            if (!sameLine(x.alternatives[k], y.alternatives[k])) return false;
        }
    }
    return true;
}

TEST(RecordTreeRoundTrip, EveryRecordReadsWritesAndReadsTheSame) {
    for (const std::string& folder :
         {std::string(TAMSEL_LIBRARY_FOLDER), std::string(TAMSEL_TEST_DATA) + "/library-sample"}) {
        std::vector<std::string> errors;
        const RecordLibrary library = RecordLibrary::loadFolder(folder, &errors);
        ASSERT_FALSE(library.collections().empty()) << folder;
        int records = 0;
        for (const Collection& c : library.collections()) {
            for (int id = c.firstId; id <= c.lastId; ++id) {
                const std::string text = library.LoadRecordText(id);
                if (text.empty()) continue;
                ++records;
                const RecordReadResult read = readRecordTree(text);
                ASSERT_TRUE(read.ok()) << id << ": " << read.error;
                const RecordWriteResult written = writeRecordText(read.tree);
                ASSERT_TRUE(written.ok()) << id << ": " << written.error;
                const RecordReadResult again = readRecordTree(written.text);
                ASSERT_TRUE(again.ok()) << id << ": " << again.error;
                EXPECT_EQ(again.tree.start, read.tree.start) << id;
                EXPECT_EQ(again.tree.toMove, read.tree.toMove) << id;
                EXPECT_TRUE(sameLine(again.tree.main, read.tree.main)) << id;
                EXPECT_EQ(writeRecordText(again.tree).text, written.text) << id;
            }
        }
        EXPECT_GT(records, 0) << folder;
    }
}

}  // namespace
}  // namespace tamsel
