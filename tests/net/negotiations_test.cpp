// What the two players agree on over loopback: take back, draw, resign,
// swap sides, the start with and without handicap, a set-up position and
// the continuation of a saved game, each accepted and refused; the rule for
// a question answered after the peer has gone; and answers nobody asked for.
#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <string>

#include "netfixture.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

using test::Node;
using test::RawHost;
using test::settle;
using test::sq;
using test::waitFor;

using test::shownSquare;

// A position text: the board string, each move as two characters (square
// + 30, canonical), then the trailer of the game file.
std::string positionText(std::string_view board, std::initializer_list<const char*> moves) {
    std::string text(board);
    for (const char* m : moves) {
        text += static_cast<char>(sq(m) + 30);
        text += static_cast<char>(sq(m + 2) + 30);
    }
    return text + "END.140";
}

class NegotiationsTest : public test::NetworkTest {
protected:
    void SetUp() override {
        connectPlayers(host, challenger);
        watch(watcher, "甲", host);
    }
    void play(std::initializer_list<const char*> moves) { test::playMoves(host, challenger, moves); }
    bool watcherInStep() {
        return waitFor([&] { return watcher.state().board == host.state().board; });
    }

    Node host, challenger, watcher;
};

TEST_F(NegotiationsTest, TakeBackAccepted) {
    // Moves made, who asks, plies taken back, moves left.
    const struct {
        std::initializer_list<const char*> moves;
        bool hostAsks;
        int left;
    } cases[] = {
        {{"h2e2", "h9g7"}, false, 1},          // the asker has just moved: one ply
        {{"h2e2", "h9g7", "h0g2"}, false, 1},  // the opponent replied: two plies
        {{"h2e2"}, true, 0},                   // the only move: red to move
        {{"h2e2", "h9g7", "h0g2"}, true, 2},   // the asker has just moved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        startGame(host, challenger);
        play(c.moves);
        Node& asker = c.hostAsks ? host : challenger;
        Node& other = c.hostAsks ? challenger : host;
        other.view.answers = {true};
        asker.controller->RepentBtnClick();
        EXPECT_FALSE(asker.view.enabled(Control::RepentBtn));
        ASSERT_TRUE(waitFor([&] {
            return other.view.questions.contains(c.hostAsks ? "“擂主”想悔棋,行不行?"
                                                            : "“攻擂者”想悔棋,行不行?");
        }));
        ASSERT_TRUE(waitFor([&] { return asker.state().history.count == c.left; }));
        EXPECT_EQ(other.state().history.count, c.left);
        EXPECT_EQ(asker.canonical(), other.canonical());
        EXPECT_EQ(asker.state().sideToMove, c.left == 0 ? Colour{kRed} : asker.state().mySide);
        EXPECT_EQ(other.state().sideToMove, asker.state().sideToMove);
        EXPECT_EQ(asker.view.moveLines.size(), c.left);
        EXPECT_TRUE(asker.view.enabled(Control::RepentBtn));
        EXPECT_TRUE(watcherInStep());
        // The game goes on from there.
        play({c.left % 2 == 0 ? "b0c2" : "b9c7"});
        // Next round: end this game.
        host.view.answers = {true};
        host.controller->EndBtnClick();
        ASSERT_TRUE(waitFor([&] { return !challenger.state().mode.network(); }));
        connectPlayers(host, challenger);
        watch(watcher, "甲", host);
    }
}

TEST_F(NegotiationsTest, TakeBackRefused) {
    startGame(host, challenger);
    play({"h2e2", "h9g7"});
    host.view.answers = {false};
    challenger.controller->RepentBtnClick();
    ASSERT_TRUE(
        waitFor([&] { return challenger.view.chatTexts().contains("“擂主”不同意悔棋。"); }));
    EXPECT_EQ(host.state().history.count, 2);
    EXPECT_EQ(challenger.state().history.count, 2);
    // The request cannot be repeated until its cooldown has run out.
    EXPECT_FALSE(challenger.view.enabled(Control::RepentBtn));
    for (int i = 0; i < 198 * 10; ++i) challenger.tick();
    EXPECT_FALSE(challenger.view.enabled(Control::RepentBtn));
    for (int i = 0; i < 10; ++i) challenger.tick();  // 199 clock seconds
    EXPECT_TRUE(challenger.view.enabled(Control::RepentBtn));
}

TEST_F(NegotiationsTest, DrawAgreedSwapsTheColoursForTheNextGame) {
    startGame(host, challenger);
    play({"h2e2", "h9g7"});
    host.view.answers = {true};        // 真的要求和棋吗？
    challenger.view.answers = {true};  // 想和棋,行不行？
    host.controller->DrawItemClick();
    EXPECT_TRUE(host.view.questions.contains("真的要求和棋吗？"));
    ASSERT_TRUE(waitFor([&] { return !host.state().networkStarted; }));
    EXPECT_TRUE(challenger.view.questions.contains("“擂主”想和棋,行不行？"));
    for (Node* n : {&host, &challenger}) {
        EXPECT_TRUE(n->view.chat.back() == std::pair(QString("双方握手言和！"), ChatKind::Own));
        n->tick();
        EXPECT_TRUE(n->view.messages.contains("双方握手言和！"));
        EXPECT_FALSE(n->state().inGame);
        EXPECT_TRUE(n->view.enabled(Control::KaiZhanBtn));
    }
    EXPECT_EQ(host.state().mySide, kBlack);
    EXPECT_EQ(challenger.state().mySide, kRed);
    // The next game: the challenger now opens as red.
    startGame(host, challenger);
    EXPECT_EQ(host.canonical(), challenger.canonical());
    challenger.move(shownSquare(challenger, "h2"), shownSquare(challenger, "e2"));
    ASSERT_TRUE(waitFor([&] { return host.state().history.count == 1; }));
    EXPECT_EQ(host.view.moveLines, QStringList{"1 红:炮二平五"});
    EXPECT_TRUE(watcherInStep());
}

TEST_F(NegotiationsTest, DrawRefused) {
    startGame(host, challenger);
    challenger.view.answers = {true};
    host.view.answers = {false};
    challenger.controller->DrawItemClick();
    ASSERT_TRUE(waitFor([&] { return challenger.view.chatTexts().contains("对方不同意和棋."); }));
    EXPECT_TRUE(challenger.state().networkStarted);
    EXPECT_TRUE(host.state().networkStarted);
    EXPECT_FALSE(challenger.view.enabled(Control::DrawItem));
    // Outside a started game there is nothing to offer.
    Node alone;
    alone.controller->DrawItemClick();
    EXPECT_TRUE(alone.view.questions.isEmpty());
}

TEST_F(NegotiationsTest, Resignation) {
    startGame(host, challenger);
    play({"h2e2"});
    challenger.view.answers = {true};  // 真的要认输?
    challenger.controller->FailItemClick();
    EXPECT_TRUE(challenger.view.chatTexts().contains("革命尚未成功,同志仍需努力"));
    ASSERT_TRUE(waitFor([&] { return host.view.chatTexts().contains("“攻擂者”认输,自己获胜!"); }));
    host.tick();
    challenger.tick();
    EXPECT_TRUE(host.view.messages.contains("对方输了，呵呵！"));
    EXPECT_TRUE(challenger.view.messages.contains("自己失败了，继续努力！"));
    EXPECT_EQ(host.state().mySide, kBlack);
    EXPECT_EQ(challenger.state().mySide, kRed);
    // Each has its own (new) colour below, nothing above.
    EXPECT_EQ(host.state().board.colours[sq("e0")], kBlack);
    EXPECT_TRUE(host.state().board.isEmpty(sq("e9")));
    startGame(host, challenger);
    EXPECT_EQ(host.canonical(), challenger.canonical());
}

TEST_F(NegotiationsTest, SwapSides) {
    // Refused first: nothing changes.
    host.view.answers = {false};
    challenger.controller->RedBtnClick();
    EXPECT_FALSE(challenger.view.enabled(Control::KaiZhanBtn));
    ASSERT_TRUE(waitFor([&] { return challenger.view.chatTexts().contains("不同意交换棋子！"); }));
    EXPECT_TRUE(host.view.questions.contains("“攻擂者”想交换棋子,行不行？"));
    EXPECT_EQ(challenger.state().mySide, kBlack);
    EXPECT_TRUE(challenger.view.checked(Control::BlackBtn));
    EXPECT_TRUE(challenger.view.enabled(Control::KaiZhanBtn));
    // The button of one's own colour asks nothing.
    challenger.controller->BlackBtnClick();
    settle(50);
    EXPECT_EQ(host.view.questions.size(), 1);

    host.view.answers = {true};
    challenger.controller->RedBtnClick();
    ASSERT_TRUE(waitFor([&] { return challenger.state().mySide == kRed; }));
    EXPECT_EQ(host.state().mySide, kBlack);
    EXPECT_TRUE(host.view.checked(Control::BlackBtn));
    EXPECT_TRUE(challenger.view.checked(Control::RedBtn));
    EXPECT_EQ(host.state().board.colours[sq("e0")], kBlack);  // its own half, below
    EXPECT_EQ(challenger.state().board.colours[sq("e0")], kRed);
    EXPECT_TRUE(watcherInStep());
    startGame(host, challenger);
    challenger.move(shownSquare(challenger, "b2"), shownSquare(challenger, "e2"));
    ASSERT_TRUE(waitFor([&] { return host.state().history.count == 1; }));
    // After the first move there is no swapping.
    host.controller->BlackBtnClick();
    host.controller->RedBtnClick();
    settle(50);
    EXPECT_EQ(challenger.view.questions.size(), 0);
}

TEST_F(NegotiationsTest, StartWaitsForBothPlayers) {
    host.controller->KaiZhanBtnClick();
    EXPECT_TRUE(
        host.view.chatTexts().contains("对战当中可进行悔棋、保存对局、和棋、认输和聊天等操作。"));
    ASSERT_TRUE(waitFor([&] { return host.view.chatTexts().contains("等待对方开始..."); }));
    EXPECT_TRUE(challenger.view.chatTexts().contains("“擂主”已经开始..."));
    // The host has begun here but may not move before the challenger starts.
    host.move(sq("h2"), sq("e2"));
    EXPECT_EQ(host.state().history.count, 0);
    challenger.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted; }));
    EXPECT_TRUE(host.view.chatTexts().contains("楚汉大战开始，红先!"));
    ASSERT_TRUE(
        waitFor([&] { return challenger.view.chatTexts().contains("楚汉大战开始，红先!"); }));
    host.move(sq("h2"), sq("e2"));
    EXPECT_EQ(host.state().history.count, 1);
}

// Odds given by the host before the start: the watcher sees each removal and
// the return, the challenger sees the same pieces gone from its view of the
// board, and the game played from there reaches everybody.
TEST_F(NegotiationsTest, HandicapGivenByTheHostWithAWatcher) {
    const auto give = [&](const char* name) {
        host.rightPress(shownSquare(host, name));
        host.controller->RangZiClick();
    };
    give("b0");
    EXPECT_EQ(host.state().handicapCode, "193");
    EXPECT_TRUE(watcherInStep());
    host.controller->NewRAndBClick();
    EXPECT_TRUE(host.state().handicapCode.isEmpty());
    EXPECT_FALSE(host.state().board.isEmpty(shownSquare(host, "b0")));
    EXPECT_TRUE(watcherInStep());
    give("b0");
    give("a0");
    EXPECT_EQ(host.state().handicapCode, "193095");
    EXPECT_TRUE(watcherInStep());

    challenger.view.answers = {true};
    host.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return challenger.state().networkStarted; }));
    EXPECT_TRUE(challenger.view.questions.join(QString()).contains("让子如棋所示,OK？"));
    for (const char* name : {"a0", "b0"}) EXPECT_TRUE(challenger.canonical().isEmpty(sq(name)));
    EXPECT_EQ(challenger.canonical().kinds[sq("h0")], kHorse);
    challenger.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted && challenger.state().inGame; }));
    play({"h2e2", "h9g7", "h0g2"});
    EXPECT_EQ(challenger.canonical(), host.canonical());
    EXPECT_TRUE(challenger.canonical().isEmpty(sq("a0")));
    EXPECT_TRUE(watcherInStep());
}

// The handicap and the set-up position against a raw host, which sends what
// the giver of odds or the setter-up would.
class RawHostTest : public test::NetworkTest {
protected:
    void SetUp() override {
        port = raw.port();
        join(challenger, NetworkRole::Challenger, "乙");
        ASSERT_TRUE(raw.accepted());
        raw.send(encodeMessage(MessageKind::Server, QStringLiteral("甲")));
        ASSERT_TRUE(raw.waitMessage("Enemy"));
        ASSERT_TRUE(waitFor([&] { return challenger.state().mode.network(); }));
    }
    // The messages the raw host has received that start with "tmsl" + word.
    int count(const char* word) {
        raw.messages += raw.reader.flush();
        int n = 0;
        for (const QByteArray& m : raw.messages) n += m.startsWith(QByteArray("tmsl") + word);
        return n;
    }

    RawHost raw;
    Node challenger;
};

TEST_F(RawHostTest, HandicapShownAndAccepted) {
    EngineBoard before = challenger.state().board;
    challenger.view.answers = {true};
    // "193": file 1, row 9 of the giver's screen, a horse: our square 7.
    raw.send("tmsl444193");
    ASSERT_TRUE(waitFor([&] { return count("666") == 1; }));
    EXPECT_TRUE(challenger.view.questions.contains("“甲”让子如棋所示,OK？"));
    EXPECT_TRUE(challenger.view.chatTexts().contains("“甲”已经开始..."));
    EXPECT_TRUE(challenger.state().board.isEmpty(7));
    EXPECT_EQ(challenger.state().board.kinds[1], kHorse);  // the other horse stays
    EXPECT_EQ(challenger.state().board.colours[1], kRed);
    for (Square s = 45; s < 90; ++s) EXPECT_EQ(challenger.state().board.kinds[s], before.kinds[s]);
    // Our start begins the game at once, red (the giver) to move.
    challenger.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return count("444") == 1; }));
    raw.send("tmsl666");
    ASSERT_TRUE(
        waitFor([&] { return challenger.view.chatTexts().contains("楚汉大战开始，红先!"); }));
    raw.send(encodeMessage(MessageKind::Move, movePayload(70, 67)));  // 炮二平五
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
}

TEST_F(RawHostTest, HandicapRefused) {
    const EngineBoard before = challenger.state().board;
    challenger.view.answers = {false};
    raw.send("tmsl444193793");  // both horses
    ASSERT_TRUE(waitFor([&] { return count("555") == 1; }));
    EXPECT_EQ(challenger.state().board, before);
    EXPECT_FALSE(challenger.state().networkStarted);
    EXPECT_EQ(count("666"), 0);
}

TEST_F(RawHostTest, AStartWithoutOddsAsksNothing) {
    raw.send("tmsl444");
    ASSERT_TRUE(waitFor([&] { return count("666") == 1; }));
    EXPECT_TRUE(challenger.view.questions.isEmpty());
    EngineBoard full;
    full.setInitial();
    transformBoard(full, kHalfTurn);
    EXPECT_EQ(challenger.state().board, full);
}

TEST_F(RawHostTest, MalformedHandicapsAreRefusedUntouched) {
    const EngineBoard before = challenger.state().board;
    for (const char* message : {"tmsl44419", "tmsl444x93", "tmsl444993", "tmsl444493", "tmsl444103",
                                "tmsl444"
                                "193193193193193193193193193193193193193193193193"}) {
        raw.send(message);
        settle(30);
    }
    EXPECT_EQ(challenger.state().board, before);
    EXPECT_TRUE(challenger.view.questions.isEmpty());
    EXPECT_EQ(count("555") + count("666"), 0);
}

TEST_F(RawHostTest, OurHandicapRefusedByThePeer) {
    challenger.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return count("444") == 1; }));
    raw.send("tmsl555");
    ASSERT_TRUE(
        waitFor([&] { return challenger.view.chatTexts().contains("“甲”不同意你让子！"); }));
    EXPECT_FALSE(challenger.state().inGame);
    EXPECT_TRUE(challenger.view.enabled(Control::KaiZhanBtn));
    EXPECT_EQ(challenger.state().board.kinds[shownSquare(challenger, "e9")], kGeneral);
    EXPECT_EQ(challenger.state().board.kinds[shownSquare(challenger, "a9")], kChariot);
}

TEST_F(RawHostTest, SetUpPositionAcceptedThenStartedByThePeer) {
    challenger.view.answers = {true};
    raw.send("tmslaaa");
    ASSERT_TRUE(waitFor([&] { return count("bbb") == 1; }));
    EXPECT_TRUE(challenger.view.questions.contains("“甲”想摆个棋局下棋,ok?"));
    EXPECT_TRUE(challenger.view.chatTexts().contains("等待对方摆局完成..."));
    EXPECT_FALSE(challenger.view.enabled(Control::KaiZhanBtn));
    // The peer's set-up: red general and chariot, black general and horse,
    // written as the peer sees it (red below).
    EngineBoard setUp;
    setUp.put(85, kGeneral, kRed);
    setUp.put(80, kChariot, kRed);
    setUp.put(3, kGeneral, kBlack);
    setUp.put(20, kHorse, kBlack);
    raw.send(QByteArray("tmsl777") + QByteArray::fromStdString(boardString(setUp)) + "END.");
    ASSERT_TRUE(waitFor([&] { return challenger.state().networkStarted; }));
    EXPECT_EQ(challenger.view.questions.size(), 1);  // no second question
    EXPECT_TRUE(challenger.state().inGame);
    EXPECT_EQ(challenger.state().mySide, kBlack);
    EXPECT_EQ(challenger.state().sideToMove, kRed);
    EXPECT_EQ(challenger.canonical(), setUp);
    settle(50);
    EXPECT_EQ(count("888") + count("999"), 0);
    // Red's chariot comes up its file: sender squares 80 -> 17.
    raw.send(encodeMessage(MessageKind::Move, movePayload(80, 17)));
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
}

TEST_F(RawHostTest, SetUpRefused) {
    challenger.view.answers = {false};
    raw.send("tmslaaa");
    ASSERT_TRUE(waitFor([&] { return count("ccc") == 1; }));
    EXPECT_FALSE(challenger.state().setupDone);
}

TEST_F(RawHostTest, OurSetUpRequest) {
    challenger.controller->BaiJuClick();  // 摆局 asks the peer first
    EXPECT_TRUE(challenger.view.chatTexts().contains("等待对方的答复..."));
    EXPECT_FALSE(challenger.view.enabled(Control::KaiZhanBtn));
    ASSERT_TRUE(waitFor([&] { return count("aaa") == 1; }));
    raw.send("tmslccc");
    ASSERT_TRUE(waitFor([&] { return challenger.view.chatTexts().contains("对方不同意你摆局!"); }));
    EXPECT_TRUE(challenger.view.enabled(Control::KaiZhanBtn));
    challenger.controller->askNetworkSetup();
    raw.send("tmslbbb");
    ASSERT_TRUE(waitFor([&] { return challenger.state().mode.setup(); }));
    EXPECT_TRUE(challenger.view.chatTexts().contains("对方同意你摆局!"));
    EXPECT_EQ(countPieces(challenger.state().board).of(kRed, kGeneral), 1);
    EXPECT_EQ(countPieces(challenger.state().board).of(kBlack, kGeneral), 1);
    // Two generals face each other: the start is refused.
    challenger.controller->KaiZhanBtnClick();
    EXPECT_TRUE(challenger.view.messages.contains("摆局不对,老将不能照面或被捉！"));
    EXPECT_FALSE(challenger.state().inGame);
    EXPECT_EQ(count("777"), 0);
    // There is no computer to give red to: the general stays in its palace.
    challenger.move(85, 13);
    EXPECT_TRUE(challenger.state().mode.setup());
    EXPECT_FALSE(challenger.state().mode.versusComputer());
    EXPECT_EQ(challenger.state().board.kinds[85], kGeneral);
    // The board's setup menu works as in any setup: an advisor between the
    // generals makes the position valid and the start sends it.
    EXPECT_TRUE(challenger.view.enabled(Control::SetupPieces));
    challenger.rightPress(76);
    challenger.controller->HongShiClick();
    EXPECT_EQ(challenger.state().board.kinds[76], kAdvisor);
    challenger.controller->KaiZhanBtnClick();
    EXPECT_TRUE(challenger.state().inGame);
    ASSERT_TRUE(waitFor([&] { return count("777") == 1; }));
}

TEST_F(RawHostTest, ContinuationsThatCannotBePlayedAreRefusedUntouched) {
    const EngineBoard before = challenger.state().board;
    const std::string initial(kInitialBoardString);
    const std::string tooLong = [&] {
        // 401 moves of the horses going back and forth.
        std::string text = initial;
        const char* cycle[] = {"b0c2", "b9c7", "c2b0", "c7b9"};
        for (int i = 0; i < 401; ++i) {
            text += static_cast<char>(sq(cycle[i % 4]) + 30);
            text += static_cast<char>(sq(cycle[i % 4] + 2) + 30);
        }
        return text + "END.140";
    }();
    const std::string bad[] = {
        initial.substr(0, 60),                                // short
        std::string(90, 'X') + "END.",                        // not a board
        initial + std::string{char(29), char(40)} + "END.",   // a square below 0
        initial + std::string{char(130), char(40)} + "END.",  // beyond 89
        initial,                                              // no end
        positionText(initial, {"h2h8"}),                      // not a move
        positionText(initial, {"h2e2", "b0c2"}),              // red twice
        tooLong,
    };
    for (const std::string& text : bad) {
        // A text without its end waits for more; the next message marks
        // where it stops.
        raw.send(QByteArray("tmsl777") + QByteArray::fromStdString(text) + "tmslTalkEne.");
        ASSERT_TRUE(waitFor([&] { return count("999") == static_cast<int>(&text - bad) + 1; }))
            << &text - bad;
    }
    EXPECT_EQ(challenger.state().board, before);
    EXPECT_TRUE(challenger.view.questions.isEmpty());
    EXPECT_TRUE(challenger.view.chatTexts().contains("中国象棋文件错误？"));
    // 400 moves are still fine.
    std::string fine = tooLong.substr(0, 90 + 800) + "END.140";
    challenger.view.answers = {true};
    raw.send(QByteArray("tmsl777") + QByteArray::fromStdString(fine));
    ASSERT_TRUE(waitFor([&] { return count("888") == 1; }));
    EXPECT_EQ(challenger.state().history.count, 400);
}

TEST_F(RawHostTest, AnswersNobodyAskedForChangeNothing) {
    const EngineBoard before = challenger.state().board;
    const GameState s = challenger.state();
    for (const char* stray :
         {"tmsleee", "tmslfff", "tmslhhh", "tmsliii", "tmsl222", "tmsl333", "tmsl555", "tmsl666",
          "tmsl888", "tmsl999", "tmslbbb", "tmslccc", "tmsljjj", "tmslddd", "tmslggg"}) {
        raw.send(stray);
    }
    settle(150);
    EXPECT_EQ(challenger.state().board, before);
    EXPECT_EQ(challenger.state().mySide, s.mySide);
    EXPECT_EQ(challenger.state().mode.setup(), false);
    EXPECT_EQ(challenger.state().deferredEnd, s.deferredEnd);
    EXPECT_TRUE(challenger.view.questions.isEmpty());
    EXPECT_TRUE(challenger.view.messages.isEmpty());
}

TEST_F(NegotiationsTest, ContinuationAccepted) {
    // The saved game: two moves from the start; red to move next.
    const std::string text = positionText(kInitialBoardString, {"h2e2", "h9g7"});
    challenger.view.answers = {true};
    host.controller->offerNetworkContinuation(text);
    EXPECT_TRUE(host.view.chatTexts().contains("等待对方的回应..."));
    EXPECT_EQ(host.view.moveLines, (QStringList{"1 红:炮二平五", "2 黑:马８进７"}));
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted; }));
    EXPECT_TRUE(challenger.view.questions.contains("“擂主”想续盘如棋所示，OK?"));
    EXPECT_TRUE(challenger.view.chatTexts().contains("楚汉大战开始，红先黑后!"));
    EXPECT_TRUE(host.view.chatTexts().contains("楚汉大战开始，红先!"));
    EXPECT_EQ(host.canonical(), challenger.canonical());
    EXPECT_EQ(host.state().history.count, 2);
    EXPECT_EQ(challenger.state().history.count, 2);
    EXPECT_EQ(host.state().mySide, kRed);
    EXPECT_EQ(challenger.state().mySide, kBlack);
    EXPECT_EQ(host.state().sideToMove, kRed);
    EXPECT_EQ(challenger.state().sideToMove, kRed);
    EXPECT_TRUE(watcherInStep());
    play({"h0g2", "i9h9"});
    EXPECT_EQ(host.canonical(), challenger.canonical());
}

TEST_F(NegotiationsTest, TheContinueCommandOffersTheChosenFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const std::string& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return file.fileName();
    };
    // A file that cannot be played is refused here, before anything is sent.
    host.view.files = {write("bad.cnc", std::string(kInitialBoardString) + "\x10\x10"
                                                                           "END.140")};
    host.controller->RestoreQiJuClick();
    EXPECT_TRUE(host.view.messages.contains("象棋文件错误？"));
    EXPECT_TRUE(host.view.enabled(Control::KaiZhanBtn));
    settle(50);
    EXPECT_TRUE(challenger.view.questions.isEmpty());

    host.view.files = {write("game.cnc", positionText(kInitialBoardString, {"h2e2", "h9g7"}))};
    challenger.view.answers = {true};
    host.controller->RestoreQiJuClick();
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted; }));
    EXPECT_TRUE(challenger.view.questions.contains("“擂主”想续盘如棋所示，OK?"));
    EXPECT_TRUE(host.state().mode.network());
    EXPECT_FALSE(host.state().mode.versusComputer());
    EXPECT_EQ(host.canonical(), challenger.canonical());
    play({"h0g2"});
}

TEST_F(NegotiationsTest, ContinuationWhoseLastMoveWasRedsLeavesBlackToMove) {
    const std::string text = positionText(kInitialBoardString, {"h2e2"});
    host.view.answers = {true};
    challenger.controller->offerNetworkContinuation(text);
    ASSERT_TRUE(waitFor([&] { return challenger.state().networkStarted; }));
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted; }));
    // The challenger's file shows red below: it is red now, the host black.
    EXPECT_EQ(challenger.state().mySide, kRed);
    EXPECT_EQ(host.state().mySide, kBlack);
    EXPECT_EQ(host.state().sideToMove, kBlack);
    EXPECT_EQ(challenger.state().sideToMove, kBlack);
    play({"h9g7"});
}

TEST_F(NegotiationsTest, ContinuationRefusedKeepsTheColours) {
    const std::string text = positionText(kInitialBoardString, {"h2e2"});
    host.view.answers = {false};
    challenger.controller->offerNetworkContinuation(text);
    ASSERT_TRUE(
        waitFor([&] { return challenger.view.chatTexts().contains("“擂主”不同意继续该局！"); }));
    for (Node* n : {&host, &challenger}) {
        EXPECT_EQ(n->state().history.count, 0);
        EXPECT_FALSE(n->state().inGame);
        EXPECT_TRUE(n->view.enabled(Control::KaiZhanBtn));
    }
    EXPECT_EQ(challenger.state().mySide, kBlack);
    EXPECT_EQ(host.state().mySide, kRed);
    EXPECT_EQ(challenger.state().board.colours[sq("e0")], kBlack);
    EXPECT_TRUE(challenger.state().board.isEmpty(sq("e9")));
    startGame(host, challenger);
}

TEST_F(NegotiationsTest, ContinuationOfAFinishedGameFreezesIt) {
    // Black's general is gone: nobody may move until a take back.
    std::string board(kInitialBoardString);
    board[4] = 'N';
    challenger.view.answers = {true};
    host.controller->offerNetworkContinuation(board + "END.140");
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted; }));
    EXPECT_EQ(host.state().sideToMove, kNobody);
    EXPECT_EQ(challenger.state().sideToMove, kNobody);
    EXPECT_TRUE(host.view.chatTexts().contains("该局对战结束，悔棋后才可走。"));
}

TEST_F(NegotiationsTest, AQuestionAnsweredAfterThePeerLeftSendsNothing) {
    auto leaving = std::make_unique<Node>();
    // A fresh pair, so that the challenger can go during the question.
    Node ring;
    connectPlayers(ring, *leaving);
    startGame(ring, *leaving);
    ring.move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return leaving->state().history.count == 1; }));
    ring.view.answers = {true};
    ring.view.whileWaiting = [&] {
        ring.view.whileWaiting = nullptr;
        leaving.reset();
        ASSERT_TRUE(waitFor([&] { return ring.net().peerGone(); }));
    };
    leaving->controller->RepentBtnClick();
    ASSERT_TRUE(waitFor([&] { return !ring.state().mode.network(); }));
    EXPECT_TRUE(ring.view.questions.contains("“攻擂者”想悔棋,行不行?"));
    // The answer took nothing back: the board was put away instead.
    EXPECT_FALSE(ring.state().inGame);
    EXPECT_TRUE(ring.view.messages.contains("“攻擂者”走了."));
    EXPECT_FALSE(ring.view.enabled(Control::EndBtn));
}

}  // namespace
}  // namespace tamsel
