// tamsel-engine as a guest in another program: whole UCI conversations, each
// with the answers it must get. Where timing matters a session repeats its
// cycle often enough that a fault would show in it, and counts answers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/openingbook.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "rules/positionhash.h"
#include "runengine.h"

namespace tamsel {
namespace {

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The position of a "position" command's arguments ("startpos moves ..." or
// "fen ... moves ..."), its moves replayed without the perpetual-check ban.
bool replay(const std::string& arguments, EngineBoard& board, Colour& side, GameHistory& history) {
    std::istringstream in(arguments);
    std::string word, fen;
    in >> word;
    if (word == "startpos") {
        board.setInitial();
        side = kRed;
    } else {
        while (in >> word && word != "moves") fen += word + ' ';
        if (!parseFen(fen, board, side)) return false;
    }
    history.count = 0;
    while (in >> word) {
        if (word == "moves") continue;
        Square from, to;
        MoveList legal;
        generateLegalMoves(board, history, side, legal, CheckBan::Ignore);
        if (!parseCoordinateMove(word, from, to) || !legal.contains(from, to)) return false;
        playMove(board, history, from, to);
        side = opponent(side);
    }
    return true;
}

struct SessionCase {
    const char* name;
    std::string script;  // runSession's: lines sent, "< text" waited for
    std::vector<std::pair<std::string, int>> counts;  // text and how often it is printed
    std::vector<std::string> absent;
    // The position the last bestmove answers ("startpos moves ..." or "fen ...
    // moves ..."): it must be a move there that the program's rules allow.
    std::string lastAnswerFor = "";
};

void PrintTo(const SessionCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(EngineSession, AnswersAsExpected) {
    const SessionCase& c = GetParam();
    const std::string out = runSession("setoption name Hash value 4\n" + c.script);
    for (const auto& [text, times] : c.counts)
        EXPECT_EQ(occurrences(out, text), times) << "'" << text << "' in:\n" << out;
    for (const std::string& text : c.absent)
        EXPECT_EQ(occurrences(out, text), 0) << "'" << text << "' in:\n" << out;
    if (!c.lastAnswerFor.empty()) {
        const std::size_t at = out.rfind("bestmove ");
        ASSERT_NE(at, std::string::npos) << out;
        const std::string move = out.substr(at + 9, 4);
        EngineBoard board;
        Colour side;
        auto history = std::make_unique<GameHistory>();
        ASSERT_TRUE(replay(c.lastAnswerFor, board, side, *history)) << c.lastAnswerFor;
        MoveList legal;
        generateLegalMoves(board, *history, side, legal);
        Square from, to;
        ASSERT_TRUE(parseCoordinateMove(move, from, to)) << out;
        EXPECT_TRUE(legal.contains(from, to)) << move << " is no move in " << c.lastAnswerFor;
    }
}

const std::string kNoBook = "setoption name OwnBook value false\n";
// After h2e2: what d prints for the position kept when a later one is refused.
const std::string kAfterH2e2 =
    "Fen: rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1";
// Red's chariot checks black's general up and down the board; black's
// chariots threaten mate, so red has nothing better than to keep checking.
const std::string kChecker = "fen 3k5/9/9/9/9/9/9/rr7/9/4K3R w - - 0 1";
const std::string kFourChecks = " moves i0i9 d9d8 i9i8 d8d9 i8i9 d9d8 i9i8";
const std::string kBeforeFourthCheck = " moves i0i9 d9d8 i9i8 d8d9 i8i9 d9d8";

std::vector<SessionCase> listeningCases() {
    std::vector<SessionCase> cases{
        // Reading input never flushes the output under the search's feet.
        {"OneBestmovePerGo",
         kNoBook + "position startpos\n" + repeat("go nodes 1\nstop\n", 1000) + "quit",
         {{"bestmove ", 1000}},
         {"(none)"}},
        {"RepeatedPositionIsSearched",
         kNoBook + "position startpos moves" + repeat(" b0c2 b9c7 c2b0 c7b9", 3) +
             "\ngo depth 3\n< bestmove",
         {{"bestmove ", 1}, {"info depth 3 ", 1}},
         {"(none)"},
         "startpos moves" + repeat(" b0c2 b9c7 c2b0 c7b9", 3)},
        {"NoLegalMoveIsNone",
         "position fen 3R1k3/1R7/9/9/9/9/9/9/9/4K4 b - - 0 1\ngo depth 2\n< bestmove",
         {{"info string no legal move\nbestmove (none)\n", 1}},
         {}},
        // A clock so long the search would never end by itself.
        {"NewGoEndsTheRunningSearch",
         kNoBook + "position startpos\ngo wtime 109951277\ngo nodes 1\nisready\n< readyok\nquit",
         {{"bestmove ", 2}, {"readyok", 1}},
         {}},
        {"NewPositionEndsTheRunningSearch",
         kNoBook + "position startpos\ngo depth 30\nposition startpos moves h2e2\ngo depth 1\n"
                   "< bestmove\n< bestmove\nisready\n< readyok",
         {{"bestmove ", 2}},
         {"error"},
         "startpos moves h2e2"},
        {"EndOfInputEndsAFiniteSearch",
         kNoBook + "position startpos\ngo depth 30",
         {{"bestmove ", 1}},
         {"(none)"}},
        {"QuitEndsASearch",
         kNoBook + "position startpos\ngo depth 30\nquit",
         {{"bestmove ", 1}},
         {}},
        {"AnsweredWhileSearching",
         "position startpos moves h2e2\ngo infinite\nd\nbook\nuci\nisready\n< " + kAfterH2e2 +
             "\n< book moves\n< uciok\n< readyok\nstop\n< bestmove",
         {{"bestmove ", 1}},
         {"error"}},
        {"SetOptionEndsTheRunningSearch",
         "position startpos\ngo infinite\nsetoption name EvalStyle value simple\n< bestmove\n"
         "isready\n< readyok",
         {{"bestmove ", 1}},
         {"error"}},
        {"PerftCanBeStopped",
         "position startpos\ngo perft 8\nstop\nisready\n< readyok\nquit",
         {{"info string perft stopped after ", 1}, {"Nodes searched", 0}},
         {}},
        {"QuitEndsAPerft",
         "position startpos\ngo perft 8\nquit",
         {{"info string perft stopped after ", 1}, {"Nodes searched", 0}},
         {}},
        // A count piped in is what the input asked for: it is finished.
        {"EndOfInputLetsAPerftFinish",
         "position startpos\ngo perft 3",
         {{"\nNodes searched: 79666\n", 1}},
         {"stopped"}},
        {"BenchCanBeStopped",
         "bench 20\nstop\nisready\n< readyok\nquit",
         {{"info string bench stopped after ", 1}, {"Nodes searched", 0}},
         {}},
    };
    // A stop right behind go usually comes before the first iteration ends.
    for (const char* go : {"go infinite", "go ponder", "go depth 20", "go movetime 5000"}) {
        cases.push_back({go,
                         kNoBook + "position startpos moves h2e2\n" +
                             repeat(std::string(go) + "\nstop\n", 100) + "quit",
                         {{"bestmove ", 100}},
                         {"(none)"}});
    }
    return cases;
}

std::string sessionName(const ::testing::TestParamInfo<SessionCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Listening, EngineSession, ::testing::ValuesIn(listeningCases()),
                         sessionName);

// A position that cannot arise is refused like bad input: the previous one is
// kept, and go answers nothing until a valid position arrives.
std::vector<SessionCase> impossibleCases() {
    const std::vector<std::pair<const char*, const char*>> fens{
        {"WaitingSideInCheck", "4k4/9/4R4/9/9/9/9/9/9/3K5 w - - 0 1"},
        {"GeneralsFace", "4k4/9/9/9/9/9/9/9/9/4K4 b - - 0 1"},
        {"ThreeChariots", "rrr1k4/9/9/9/9/9/9/9/9/3K5 w - - 0 1"},
        {"SixSoldiers", "4k4/9/9/9/PPPPPP3/9/9/9/9/3K5 w - - 0 1"},
        {"AdvisorOffItsPoints", "4k4/9/9/9/9/9/9/4A4/9/3K5 w - - 0 1"},
        {"ElephantOffItsPoints", "4k4/9/9/9/9/9/9/9/9/3KB4 w - - 0 1"},
        {"SoldierBehindItsLine", "4k4/9/9/9/9/9/9/9/4P4/3K5 w - - 0 1"},
        {"BlackSoldierBehindItsLine", "4k4/4p4/9/9/9/9/9/9/9/3K5 w - - 0 1"},
        {"TwoSoldiersOnAFileAtHome", "4k4/9/9/9/9/P8/P8/9/9/3K5 w - - 0 1"},
        {"SoldierOnAnOddFileAtHome", "4k4/9/9/9/9/9/1P7/9/9/3K5 w - - 0 1"},
    };
    std::vector<SessionCase> cases;
    for (const auto& [name, fen] : fens) {
        cases.push_back({name,
                         "position startpos moves h2e2\nposition fen " + std::string(fen) +
                             "\nd\ngo depth 1\n< bestmove\nposition startpos\ngo depth 1\n"
                             "< bestmove",
                         {{"info string error: impossible position: ", 1},
                          {kAfterH2e2, 1},
                          {"bestmove (none)", 1},
                          {"bestmove ", 2}},
                         {},
                         "startpos"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ImpossiblePosition, EngineSession, ::testing::ValuesIn(impossibleCases()),
                         sessionName);

// Another program's referee decides repetitions; the engine answers for the
// position it is given, and never for another one.
std::vector<SessionCase> guestCases() {
    return {
        {"PerpetualCheckInTheMovesIsPlayed",
         kNoBook + "position " + kChecker + kFourChecks + "\nd\ngo depth 3\n< bestmove",
         {{"Fen: 9/3k4R/9/9/9/9/9/rr7/9/4K4 b - - 0 1", 1}, {"bestmove ", 1}},
         {"error", "(none)"},
         kChecker + kFourChecks},
        {"EngineKeepsTheBanForItsOwnMove",
         kNoBook + "position " + kChecker + kBeforeFourthCheck + "\ngo depth 4\n< bestmove",
         {{"bestmove ", 1}},
         {"error", "bestmove i9i8"},
         kChecker + kBeforeFourthCheck},
        {"IllegalMoveLeavesNoPosition",
         kNoBook +
             "position startpos moves h2e2\nposition startpos moves h2e2 h9g7 a0a4\ngo depth 2\n"
             "< bestmove\ngo ponder\n< bestmove\nd\n< Side to move",
         {{"info string error: illegal move 'a0a4'", 1},
          {"info string error: the last position was refused", 2},
          {"bestmove (none)", 2},
          {kAfterH2e2, 1}},
         {}},
        {"ValidPositionAfterARefusedOne",
         kNoBook + "position startpos moves h2e2 h9g7 a0a4\nposition startpos moves h2e2 h9g7\n"
                   "go depth 2\n< bestmove",
         {{"info string error: illegal move 'a0a4'", 1}, {"bestmove ", 1}},
         {"(none)"},
         "startpos moves h2e2 h9g7"},
    };
}

INSTANTIATE_TEST_SUITE_P(Guest, EngineSession, ::testing::ValuesIn(guestCases()), sessionName);

// --- The book file.

void writeBook(const std::string& path, const std::vector<BookRecord>& records) {
    std::ofstream book(path, std::ios::binary);
    auto put = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) book.put(static_cast<char>(v >> (8 * i) & 0xff));
    };
    put(records.size(), 4);
    for (const BookRecord& r : records) {
        put(r.hash & 0xffffffff, 4);
        put(r.hash >> 32, 4);
        put(r.move, 2);
        put(r.weightA, 1);
        put(r.weightB, 1);
    }
}

TEST(EngineSessionBook, UnreadableBooksAreRefusedAndThePreviousOneKept) {
    const std::string folder = ::testing::TempDir() + "book_folder_" + std::to_string(getpid());
    const std::string huge = ::testing::TempDir() + "book_huge_" + std::to_string(getpid());
    std::filesystem::create_directory(folder);
    {
        std::ofstream(huge, std::ios::binary).put(1);
        std::filesystem::resize_file(huge, OpeningBook::kMaxFileBytes + 1);  // sparse
    }
    const std::vector<std::pair<std::string, std::string>> refused{
        {folder, "not a regular file"},
        {"/dev/urandom", "not a regular file"},
        {huge, "larger than 32 MB"},
        {"/no/such/book.dat", "no such file"},
    };
    std::string script = "position startpos\nbook\n< book moves\n";
    for (const auto& [path, why] : refused)
        script += "setoption name BookFile value " + path + "\nbook\n< book moves\n";
    const std::string out = runSession(script);
    std::filesystem::remove(folder);
    std::filesystem::remove(huge);

    // The shipped book's answer for the start, every time.
    const std::size_t end = out.find("book moves");
    ASSERT_NE(end, std::string::npos) << out;
    const std::string listing = out.substr(0, out.find('\n', end) + 1);
    EXPECT_NE(listing, "book moves 0\n");
    EXPECT_EQ(occurrences(out, listing), static_cast<int>(refused.size()) + 1) << out;
    for (const auto& [path, why] : refused)
        EXPECT_EQ(occurrences(out, "info string error: cannot read book file '" + path +
                                       "': " + why + "; the previous book is kept\n"),
                  1)
            << out;
}

TEST(EngineSessionBook, ListsOnlyMovesThatCanBePlayed) {
    EngineBoard start;
    start.setInitial();
    const PositionHash key = positionHash(start, 0);
    const std::string path = ::testing::TempDir() + "book_damaged_" + std::to_string(getpid());
    // Sorted by hash as a book is; all for the start position.
    writeBook(path, {{key, 9999, 5, 0},    // squares beyond the board
                     {key, 4049, 5, 0},    // e5 to e4: nothing stands there
                     {key, 8154, 5, 0},    // a0 to a3: onto its own soldier
                     {key, 8145, 5, 0},    // a0 to a4: over it
                     {key, 7067, 3, 1}});  // h2e2, and b2e2 from the mirror image
    const std::string out = runSession("setoption name BookFile value " + path +
                                       "\nposition startpos\nbook\n< book moves");
    std::remove(path.c_str());
    EXPECT_EQ(out, "book h2e2 3 1\nbook b2e2 3 1\nbook moves 2\n");
}

}  // namespace
}  // namespace tamsel
