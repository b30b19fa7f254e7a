// The UCI client against the real tamsel-engine (searches bounded by depth,
// never by time) and against scripted stand-ins that crash, fall silent or
// write rubbish. A stand-in that never answers fails by the answer timeout
// whatever its length, so a short one only makes the test quick.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "rules/fen.h"
#include "rules/gamehistory.h"
#include "rules/movegen.h"
#include "uci/uciclient.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;

// Long enough for any engine under load; only hanging engines meet it.
constexpr int kGuardMs = 120000;

QString script(const std::string& name, const std::string& body) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
    return QString::fromStdString(path);
}

// Answers the handshake like Fairy-Stockfish: ranks 1-10.
const std::string kHandshake = R"(
    uci) printf 'id name Fairy-Stockfish scripted\noption name MultiPV type spin\noption name UCI_Variant type combo\nuciok\n' ;;
    isready) echo readyok ;;
)";

std::string engineLoop(const std::string& cases) {
    return "while read -r line; do\n  case \"$line\" in" + kHandshake + cases +
           "\n    quit) exit 0 ;;\n  esac\ndone\n";
}

// The first moves of a position's legal moves, in our notation.
std::set<std::string> legalMoves(const std::string& fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side));
    GameHistory history;
    MoveList list;
    generateLegalMoves(board, history, side, list);
    std::set<std::string> moves;
    for (int i = 0; i < list.count; ++i)
        moves.insert(coordinateMove(list.moves[i].origin, list.moves[i].destination));
    return moves;
}

// Runs the event loop until the client reports a line or `kGuardMs` passes.
bool waitForLines(UciClient& client) {
    QEventLoop loop;
    bool seen = false;
    QObject::connect(&client, &UciClient::linesChanged, &loop, [&] {
        seen = true;
        loop.quit();
    });
    QTimer::singleShot(kGuardMs, &loop, &QEventLoop::quit);
    loop.exec();
    return seen;
}

UciClient::Settings quickSettings(int answerMs = kGuardMs) {
    UciClient::Settings s;
    s.answerTimeoutMs = answerMs;
    return s;
}

TEST(UciClient, ReadsAFairyStockfishStyleEngineInOurNotation) {
    const QString path = script("fake-fairy.sh", engineLoop(R"(
    setoption*) echo "$line" >> "$0.options" ;;
    go*) printf '%s\n' \
      'info depth 13 multipv 1 score cp 50 pv h3e3 h10g8' \
      'info depth 13 multipv 2 score cp 40 pv b3e3 b10c8' \
      'info depth 14 multipv 1 score cp 55 pv h3e3 h10g8 h1g3' \
      'bestmove h3e3 ponder h10g8' ;;)"));
    fs::remove(path.toStdString() + ".options");
    UciClient client;
    client.start(path, quickSettings());
    ASSERT_TRUE(client.waitForIdle(kGuardMs)) << client.failureText().toStdString();
    EXPECT_EQ(client.engineName(), "Fairy-Stockfish scripted");
    EXPECT_EQ(client.rankBase(), 1);
    EXPECT_TRUE(client.supportsMultiPv());
    client.analyse(std::string(kInitialFen), 2, "go depth 14");
    ASSERT_TRUE(client.waitForIdle(kGuardMs));
    EXPECT_EQ(client.bestMove(), "h2e2");
    const auto lines = client.lines().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].moves, (std::vector<std::string>{"h2e2", "h9g7", "h0g2"}));
    EXPECT_EQ(lines[1].moves.front(), "b2e2");
    std::ifstream options(path.toStdString() + ".options");
    std::string all((std::istreambuf_iterator<char>(options)), {});
    EXPECT_NE(all.find("UCI_Variant value xiangqi"), std::string::npos);
    EXPECT_NE(all.find("MultiPV value 2"), std::string::npos);
}

TEST(UciClient, ReportsEnginesThatFail) {
    struct Case {
        const char* name;
        std::string body;  // empty: no such program
        bool searchFirst;
        UciClient::Failure failure;
    };
    const Case cases[] = {
        {"missing", "", false, UciClient::Failure::CannotStart},
        {"mute.sh", "while read -r line; do :; done\n", false, UciClient::Failure::Silent},
        {"rubbish.sh", "while read -r line; do echo 'ready? uciok!'; printf '\\001\\377zz\\n'; done\n",
         false, UciClient::Failure::Silent},
        {"dies-on-go.sh", engineLoop("\n    go*) exit 3 ;;"), true, UciClient::Failure::Crashed},
        {"ignores-stop.sh", engineLoop("\n    go*) echo 'info depth 1 score cp 5 pv a1a2' ;;"),
         true, UciClient::Failure::Silent},
    };
    for (const Case& c : cases) {
        const QString path = c.body.empty() ? QStringLiteral("/nonexistent/engine")
                                            : script(c.name, c.body);
        UciClient client;
        int failed = 0;
        QObject::connect(&client, &UciClient::failed, [&] { ++failed; });
        client.start(path, quickSettings(300));
        if (c.searchFirst) {
            ASSERT_TRUE(client.waitForIdle(kGuardMs)) << c.name;
            client.analyse(std::string(kInitialFen), 1, "go infinite");
            // A new position stops the search; an engine that never
            // answers the stop is given up.
            client.analyse(std::string(kInitialFen), 1, "go infinite");
        }
        EXPECT_FALSE(client.waitForIdle(kGuardMs)) << c.name;
        EXPECT_EQ(client.state(), UciClient::State::Failed) << c.name;
        EXPECT_EQ(client.failure(), c.failure) << c.name;
        EXPECT_EQ(failed, 1) << c.name;
        EXPECT_FALSE(client.failureText().isEmpty());
        // Asking a failed client for more does nothing.
        client.analyse(std::string(kInitialFen), 1, "go depth 1");
        EXPECT_EQ(client.state(), UciClient::State::Failed);
    }
}

TEST(UciClient, SkipsRubbishBetweenGoodLines) {
    const QString path = script("noisy.sh", engineLoop(R"(
    go*) printf '%s\n' 'info depth x score cp 1 pv h3e3' 'info depth 2 score cp 9 pv z1z2' \
      'bestmovex' '   ' 'info depth 3 score cp 12 pv h3e3 h10g8' 'bestmove h3e3' ;;)"));
    UciClient client;
    client.start(path, quickSettings());
    ASSERT_TRUE(client.waitForIdle(kGuardMs));
    client.analyse(std::string(kInitialFen), 1, "go depth 3");
    ASSERT_TRUE(client.waitForIdle(kGuardMs));
    const auto lines = client.lines().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].depth, 3);
    EXPECT_EQ(lines[0].moves.size(), 2u);
}

// A middle-game position out of the book, and one with black to move.
constexpr const char* kRedToMove =
    "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN3NC1/9/R1BAKAB1R w - - 0 1";
constexpr const char* kBlackToMove =
    "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN3NC1/9/R1BAKABR1 b - - 0 1";

TEST(UciClient, TamselEngineGivesSeveralDistinctLegalLines) {
    UciClient client;
    client.start(TAMSEL_ENGINE_PATH, quickSettings());
    ASSERT_TRUE(client.waitForIdle(kGuardMs)) << client.failureText().toStdString();
    ASSERT_TRUE(client.supportsMultiPv());
    EXPECT_EQ(client.rankBase(), 0);
    const std::set<std::string> legal = legalMoves(kRedToMove);
    for (int multiPv : {1, 3, 5}) {
        client.analyse(kRedToMove, multiPv, "go depth 4");
        ASSERT_TRUE(client.waitForIdle(kGuardMs));
        const auto lines = client.lines().lines();
        ASSERT_EQ(static_cast<int>(lines.size()), multiPv);
        std::set<std::string> firsts;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].depth, 4);
            EXPECT_EQ(lines[i].multiPv, static_cast<int>(i) + 1);
            EXPECT_TRUE(legal.count(lines[i].moves.front())) << lines[i].moves.front();
            firsts.insert(lines[i].moves.front());
            if (i > 0) {
                EXPECT_LE(lines[i].score.sortable(), lines[i - 1].score.sortable());
            }
        }
        EXPECT_EQ(static_cast<int>(firsts.size()), multiPv);
        EXPECT_EQ(client.bestMove(), lines[0].moves.front());
    }
}

TEST(UciClient, ANewPositionStopsTheSearchAndDropsItsLines) {
    UciClient client;
    client.start(TAMSEL_ENGINE_PATH, quickSettings());
    client.analyse(kRedToMove, 2, "go infinite");
    ASSERT_TRUE(waitForLines(client));
    const int first = client.searchNumber();
    client.analyse(kBlackToMove, 2, "go depth 3");
    ASSERT_TRUE(client.waitForIdle(kGuardMs));
    EXPECT_EQ(client.searchNumber(), first + 1);
    const std::set<std::string> legal = legalMoves(kBlackToMove);
    const auto lines = client.lines().lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_TRUE(legal.count(line.moves.front()));
    // stopSearch ends an endless search with its lines kept.
    client.analyse(kRedToMove, 1, "go infinite");
    ASSERT_TRUE(waitForLines(client));
    client.stopSearch();
    ASSERT_TRUE(client.waitForIdle(kGuardMs));
    EXPECT_FALSE(client.lines().empty());
    EXPECT_TRUE(legalMoves(kRedToMove).count(client.lines().lines().front().moves.front()));
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

// The system's Fairy-Stockfish, where installed: ranks 1-10 and its variant
// option, both handled without being told.
TEST(UciClient, FairyStockfishLinesArriveInOurNotation) {
    const char* program = "/usr/games/fairy-stockfish";
    if (!fs::exists(program)) GTEST_SKIP() << "fairy-stockfish is not installed";
    UciClient client;
    client.start(program, quickSettings());
    ASSERT_TRUE(client.waitForIdle(kGuardMs)) << client.failureText().toStdString();
    EXPECT_EQ(client.rankBase(), 1);
    for (const char* fen : {kRedToMove, kBlackToMove}) {
        client.analyse(fen, 2, "go depth 8");
        ASSERT_TRUE(client.waitForIdle(kGuardMs));
        const std::set<std::string> legal = legalMoves(fen);
        const auto lines = client.lines().lines();
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines) EXPECT_TRUE(legal.count(line.moves.front())) << fen;
        EXPECT_TRUE(legal.count(client.bestMove()));
    }
}

}  // namespace
}  // namespace tamsel
