// Watchers follow the game from the host's position updates alone: the move
// list, the marks and the clocks of the players' game, a take-back, a start
// with pieces given; they learn what a position cannot show (a resignation,
// a draw agreed, an offer refused) from the host's notices, and a departure
// before the host's box waits. The bytes on the wire are the old ones, so a
// watcher of the old kind is still served.
#include <initializer_list>

#include "netfixture.h"
#include "rules/fen.h"

namespace tamsel {
namespace {

using test::Node;
using test::RawPeer;
using test::sq;
using test::waitFor;

using test::shownSquare;

class WatchersTest : public test::NetworkTest {
protected:
    void SetUp() override {
        connectPlayers(host, challenger);
        watch(first, "甲", host);
        watch(second, "乙", host);
    }
    void play(std::initializer_list<const char*> moves) { test::playMoves(host, challenger, moves); }
    // Both watchers show the host's board and its move list, marks included.
    bool watchersFollow() {
        return waitFor([&] {
            for (Node* w : {&first, &second}) {
                if (w->state().board != host.state().board ||
                    w->view.moveLines != host.view.moveLines || w->view.marks != host.view.marks)
                    return false;
            }
            return true;
        });
    }
    bool watchersHear(const QString& line) {
        return waitFor([&] {
            return first.view.chatTexts().contains(line) && second.view.chatTexts().contains(line);
        });
    }

    Node host, challenger, first, second;
};

TEST_F(WatchersTest, FollowAGameWithAHandicapACaptureAndATakeBack) {
    host.rightPress(shownSquare(host, "b0"));
    host.controller->RangZiClick();
    challenger.view.answers = {true};  // 让子如棋所示,OK？
    host.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return challenger.state().networkStarted; }));
    challenger.controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted && challenger.state().inGame; }));
    ASSERT_TRUE(watchersFollow());
    EXPECT_TRUE(first.view.moveLines.isEmpty());

    play({"h2e2", "h9g7", "e2e6"});  // 炮五进四 takes the middle soldier
    ASSERT_TRUE(watchersFollow());
    ASSERT_EQ(first.view.moveLines.size(), 3);
    EXPECT_EQ(first.view.moveLines, challenger.view.moveLines);
    EXPECT_TRUE(first.view.moveListColoured);  // red's moves in red, as the players see them

    // The clocks run on the watchers too, black's now.
    const QString blackClock = first.view.labels[Label::EnemyTimeLabel];
    for (int i = 0; i < 30; ++i) first.tick();
    EXPECT_EQ(first.view.labels[Label::EnemyTimeLabel], "0:00:03");
    EXPECT_NE(blackClock, first.view.labels[Label::EnemyTimeLabel]);

    challenger.controller->RepentBtnClick();  // black asks to take back: two plies
    host.view.answers = {true};
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
    ASSERT_TRUE(watchersFollow());
    EXPECT_EQ(first.view.moveLines.size(), 1);

    play({"b9c7", "e2e6"});
    ASSERT_TRUE(watchersFollow());
    EXPECT_EQ(second.view.moveLines, host.view.moveLines);
}

TEST_F(WatchersTest, LearnARefusalAndAResignation) {
    startGame(host, challenger);
    play({"h2e2"});
    challenger.view.answers = {true};  // 真的要求和棋吗？
    host.view.answers = {false};
    challenger.controller->DrawItemClick();
    ASSERT_TRUE(watchersHear("通知：“擂主”不同意和棋。"));
    challenger.view.answers = {true};  // 真的要认输?
    challenger.controller->FailItemClick();
    ASSERT_TRUE(watchersHear("通知：“攻擂者”认输。"));
    // The watched game is over: its clocks stand.
    const QString clock = first.view.labels[Label::MyTimeLabel];
    for (int i = 0; i < 30; ++i) first.tick();
    EXPECT_EQ(first.view.labels[Label::MyTimeLabel], clock);
}

TEST_F(WatchersTest, LearnADrawAgreed) {
    startGame(host, challenger);
    play({"h2e2", "h9g7"});
    host.view.answers = {true};        // 真的要求和棋吗？
    challenger.view.answers = {true};  // 想和棋,行不行？
    host.controller->DrawItemClick();
    ASSERT_TRUE(watchersHear("通知：双方握手言和！"));
    EXPECT_FALSE(first.state().networkStarted);
}

TEST_F(WatchersTest, SeeAMateAsTheEnd) {
    // A saved game continued: red mates with b0b9 (车八进九).
    EngineBoard board;
    Colour side;
    ASSERT_TRUE(parseFen("4k4/R8/9/9/9/9/9/9/9/1R1K5 w - - 0 1", board, side));
    challenger.view.answers = {true};
    host.controller->offerNetworkContinuation(boardString(board) + "END.140");
    ASSERT_TRUE(waitFor([&] { return host.state().networkStarted && challenger.state().inGame; }));
    play({"b0b9"});
    ASSERT_TRUE(waitFor([&] { return first.view.chatTexts().contains("“擂主”赢了!"); }));
    EXPECT_EQ(first.view.moveLines, host.view.moveLines);
    EXPECT_EQ(first.state().sideToMove, kNobody);
}

TEST_F(WatchersTest, HearOfTheChallengerLeavingWhileTheHostsBoxWaits) {
    startGame(host, challenger);
    play({"h2e2"});
    bool toldInTime = false;
    host.view.whileWaiting = [&] {
        toldInTime = waitFor([&] {
            return first.view.messages.contains("“攻擂者”走了。棋局结束。") &&
                   second.view.messages.contains("“攻擂者”走了。棋局结束。");
        }, 5000);
    };
    challenger.controller.reset();
    ASSERT_TRUE(waitFor([&] { return host.view.messages.contains("“攻擂者”走了."); }));
    EXPECT_TRUE(toldInTime);
}

TEST_F(WatchersTest, AWatcherOfTheOldKindIsServedTheSameBytes) {
    RawPeer old(port);
    ASSERT_TRUE(old.connected());
    old.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丙")));
    ASSERT_TRUE(old.waitMessage("Client"));
    startGame(host, challenger);
    play({"h2e2"});
    ASSERT_TRUE(old.waitMessage("ToWQiMian"));
    challenger.view.answers = {true};
    host.view.answers = {false};
    challenger.controller->DrawItemClick();
    // The notice reaches it as the host's own chat line.
    ASSERT_TRUE(old.waitMessage("TalkSer"));
    EXPECT_TRUE(old.has(encodeMessage(MessageKind::TalkSer, QStringLiteral("通知：“擂主”不同意和棋。"))));
}

// While the host's user is being asked, nothing is read from the peers: a
// watcher's chat waits in the socket, not behind the gate, and arrives
// whole once the answer is in.
TEST_F(WatchersTest, NothingIsReadWhileTheHostIsAsked) {
    startGame(host, challenger);
    play({"h2e2"});
    std::size_t heldMost = 0;
    host.view.whileWaiting = [&] {
        for (int i = 1; i <= 40; ++i) first.controller->TalkComboSend(QStringLiteral("第%1句").arg(i));
        test::settle(300);
        heldMost = std::max(heldMost, host.controller->gate().heldCount());
    };
    challenger.view.answers = {true};  // 真的要求和棋吗？
    host.view.answers = {false};
    challenger.controller->DrawItemClick();
    ASSERT_TRUE(waitFor([&] { return host.view.chatTexts().contains("第40句"); }));
    EXPECT_LE(heldMost, 1u);
    EXPECT_TRUE(waitFor([&] { return second.view.chatTexts().contains("第40句"); }));
}

// A host that sends a board no game can show (here an empty one) leaves the
// watcher's board as it was.
TEST(WatcherOfARawHost, RefusesAPositionNoGameCanShow) {
    test::RawHost raw;
    Node watcher;
    watcher.controller->setNetworkPort(raw.port());
    watcher.controller->startNetworkRole(NetworkRole::Watcher, "甲", QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(raw.accepted());
    raw.send(encodeMessage(MessageKind::Server, QStringLiteral("擂主")));
    ASSERT_TRUE(raw.waitMessage("Watcher"));
    QByteArray welcome = encodeMessage(MessageKind::Client, QStringLiteral("攻擂者"));
    welcome += kFieldSeparator;
    welcome += QByteArray(kInitialBoardString.data(), 90) + "11";
    raw.send(welcome);
    ASSERT_TRUE(waitFor([&] { return watcher.state().mode.network(); }));
    const EngineBoard before = watcher.state().board;
    ASSERT_EQ(countPieces(before).of(kRed, kGeneral), 1);
    raw.send(encodeMessage(MessageKind::ToWQiMian, QByteArray(90, 'N') + "11"));
    QByteArray doubled(kInitialBoardString.data(), 90);
    doubled[40] = 'E';  // a third black chariot
    raw.send(encodeMessage(MessageKind::ToWQiMian, doubled + "10"));
    test::settle(200);
    EXPECT_EQ(watcher.state().board, before);
}

}  // namespace
}  // namespace tamsel
