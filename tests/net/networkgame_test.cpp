// The network game over real loopback sockets: a host, a challenger and
// watchers (controllers in this process, or raw sockets speaking the wire)
// through admission, the start, moves and position updates, refusals,
// every departure, and the chat.
#include "netfixture.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

using test::Node;
using test::RawPeer;
using test::settle;
using test::sq;
using test::turned;
using test::waitFor;

class NetworkGameTest : public test::NetworkTest {};

TEST(MovePayload, SquaresAreSentInThePeersView) {
    // "tmsl" "000" "4736" moves the piece on our square 67 to square 57.
    EXPECT_EQ(moveSquares("4736"), (std::pair{67, 57}));
    // A move from the sender's top left arrives at our bottom right.
    EXPECT_EQ(movePayload(0, 9), QByteArray("8988"));
    EXPECT_EQ(moveSquares(movePayload(0, 9)), (std::pair{89, 80}));
    for (int from : {0, 4, 40, 67, 89}) {
        const auto back = moveSquares(movePayload(from, 89 - from));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->first, 89 - from);
        EXPECT_EQ(back->second, from);
    }
    // Short, non-digit, or a file beyond 8: refused. Only four count.
    for (const char* bad : {"473", "47a6", "9736", "4796", "", "-736"}) {
        EXPECT_FALSE(moveSquares(QByteArrayView(bad))) << bad;
    }
    EXPECT_EQ(moveSquares("4736xyz"), (std::pair{67, 57}));
}

TEST_F(NetworkGameTest, HostChallengerAndTwoWatchersPlayAGame) {
    Node host, challenger, first, second;
    connectPlayers(host, challenger);
    EXPECT_TRUE(host.view.chatTexts().contains("“攻擂者”加入！"));
    EXPECT_TRUE(challenger.view.chatTexts().contains("“擂主”已在."));
    EXPECT_EQ(host.view.labels[Label::EnemyLabel], "攻擂者");
    EXPECT_EQ(challenger.view.labels[Label::EnemyLabel], "擂主");
    EXPECT_EQ(host.state().mySide, kRed);
    EXPECT_EQ(challenger.state().mySide, kBlack);
    EXPECT_TRUE(host.view.enabled(Control::KaiZhanBtn));
    EXPECT_TRUE(challenger.view.enabled(Control::KaiZhanBtn));
    // Each sees only its own half before the start.
    EXPECT_EQ(challenger.state().board.kinds[sq("e0")], kGeneral);  // at its bottom
    EXPECT_TRUE(challenger.state().board.isEmpty(sq("e9")));

    watch(first, "甲", host);
    EXPECT_TRUE(host.view.chatTexts().contains("“甲”进来旁观！"));
    EXPECT_TRUE(first.view.chatTexts().contains("自己“甲”进来旁观."));
    EXPECT_TRUE(waitFor([&] { return challenger.view.chatTexts().contains("“甲”进来旁观"); }));
    EXPECT_EQ(first.view.labels[Label::MyLabel], "擂主");
    EXPECT_EQ(first.view.labels[Label::EnemyLabel], "攻擂者");
    watch(second, "乙", host);
    EXPECT_TRUE(waitFor([&] { return first.view.chatTexts().contains("“乙”进来旁观"); }));
    EXPECT_EQ(second.state().board, host.state().board);

    startGame(host, challenger);
    // Both halves stand now on both boards, each turned for its player.
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(host.canonical(), initial);
    EXPECT_EQ(challenger.canonical(), initial);
    EXPECT_EQ(challenger.state().shownTransform, kHalfTurn);
    EXPECT_TRUE(waitFor([&] { return first.state().board == host.state().board; }));

    // Red (the host) and black (the challenger) move in turn; every move
    // arrives turned, and the watchers follow the host's board.
    const char* moves[][2] = {{"h2", "e2"}, {"h9", "g7"}, {"h0", "g2"}, {"i9", "h9"},
                              {"i0", "h0"}, {"b9", "c7"}, {"e2", "e6"}};
    for (int i = 0; i < 7; ++i) {
        Node& mover = i % 2 == 0 ? host : challenger;
        Node& other = i % 2 == 0 ? challenger : host;
        const Square from = i % 2 == 0 ? sq(moves[i][0]) : turned(sq(moves[i][0]));
        const Square to = i % 2 == 0 ? sq(moves[i][1]) : turned(sq(moves[i][1]));
        ASSERT_EQ(mover.state().sideToMove, mover.state().mySide) << i;
        mover.move(from, to);
        ASSERT_EQ(mover.state().history.count, i + 1) << i;
        ASSERT_TRUE(waitFor([&] { return other.state().history.count == i + 1; })) << i;
        EXPECT_EQ(other.canonical(), mover.canonical()) << i;
        EXPECT_EQ(other.state().sideToMove, other.state().mySide) << i;
        ASSERT_TRUE(waitFor([&] {
            return first.state().board == host.state().board &&
                   second.state().board == host.state().board;
        })) << i;
        // The side to move is drawn in red on the watchers' labels.
        const LabelColour hostLabel = i % 2 == 0 ? LabelColour::Black : LabelColour::Red;
        EXPECT_TRUE(waitFor([&] { return first.view.labelColours[Label::MyLabel] == hostLabel; }));
    }
    EXPECT_EQ(challenger.view.moveLines.front(), "1 红:炮二平五");
    EXPECT_EQ(host.view.moveLines, challenger.view.moveLines);
    // The cannon took a soldier on the last move.
    EXPECT_EQ(challenger.state().history.last().captured, kSoldier);
    // A watcher's board is for watching.
    first.move(sq("e6"), sq("e5"));
    EXPECT_EQ(first.state().board, host.state().board);
}

TEST_F(NetworkGameTest, OnlyTheSideToMoveMoves) {
    Node host, challenger;
    connectPlayers(host, challenger);
    startGame(host, challenger);
    // Black may not move first; red may not move twice.
    challenger.move(turned(sq("h9")), turned(sq("g7")));
    EXPECT_EQ(challenger.state().history.count, 0);
    host.move(sq("h2"), sq("e2"));
    host.move(sq("e2"), sq("e6"));
    EXPECT_EQ(host.state().history.count, 1);
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
    settle(50);
    EXPECT_EQ(challenger.state().history.count, 1);
}

TEST_F(NetworkGameTest, RawMovesAreCheckedBeforeTheyTouchTheBoard) {
    // A raw host plays against a controller challenger.
    test::RawHost raw;
    Node challenger;
    port = raw.port();
    join(challenger, NetworkRole::Challenger, "乙");
    ASSERT_TRUE(raw.accepted());
    raw.send(encodeMessage(MessageKind::Server, QStringLiteral("甲")));
    ASSERT_TRUE(raw.waitMessage("Enemy"));
    EXPECT_TRUE(raw.messages.contains(encodeMessage(MessageKind::Enemy, QStringLiteral("乙"))));
    ASSERT_TRUE(waitFor([&] { return challenger.state().mode.network(); }));
    // Both start: the raw host's "444" (no handicap) and our start.
    challenger.controller->KaiZhanBtnClick();
    ASSERT_TRUE(raw.waitMessage("444"));
    raw.send("tmsl444");
    ASSERT_TRUE(raw.waitMessage("666"));
    raw.send("tmsl666");
    ASSERT_TRUE(
        waitFor([&] { return challenger.view.chatTexts().contains("楚汉大战开始，红先!"); }));
    const EngineBoard before = challenger.state().board;
    // Each of these is refused: malformed, beyond the board, not red's
    // piece, or not a legal move; the board stays as it was.
    for (const char* payload : {"", "12", "1a34", "9939", "4989", "4959", "1727", "0020"}) {
        raw.send(encodeMessage(MessageKind::Move, QByteArrayView(payload)));
    }
    // Then a good one (red's cannon h2-e2: sender squares 70 -> 67).
    raw.send(encodeMessage(MessageKind::Move, movePayload(70, 67)));
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
    EngineBoard expected = before;
    expected.put(turned(67), kCannon, kRed);
    expected.remove(turned(70));
    EXPECT_EQ(challenger.state().board, expected);
    EXPECT_EQ(challenger.view.moveLines, QStringList{"1 红:炮二平五"});
    // A second red move out of turn is refused.
    raw.send(encodeMessage(MessageKind::Move, movePayload(67, 66)));
    settle();
    EXPECT_EQ(challenger.state().history.count, 1);
}

TEST_F(NetworkGameTest, SecondChallengerIsToldThereIsOneAndTheGameGoesOn) {
    Node host, challenger, late;
    connectPlayers(host, challenger);
    join(late, NetworkRole::Challenger, "迟到");
    ASSERT_TRUE(waitFor(
        [&] { return late.view.chatTexts().contains("已经有攻擂者了,自己可以作为旁观者加入!"); }));
    // The host closes the refused connection.
    ASSERT_TRUE(waitFor([&] { return !late.state().mode.network(); }));
    EXPECT_TRUE(host.state().mode.network());
    EXPECT_EQ(host.net().peerCount(), 1);
    EXPECT_EQ(host.net().opponentName(), "攻擂者");
    startGame(host, challenger);
    host.move(sq("h2"), sq("e2"));
    EXPECT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
}

TEST_F(NetworkGameTest, WatcherBeforeAnyChallengerIsTurnedAway) {
    Node host, watcher;
    hostGame(host);
    join(watcher, NetworkRole::Watcher, "早到");
    ASSERT_TRUE(
        waitFor([&] { return watcher.view.chatTexts().contains("还没有开战，不能旁观。"); }));
    EXPECT_FALSE(watcher.net().watcherMode());
    EXPECT_FALSE(watcher.state().mode.network());
    EXPECT_EQ(host.net().peerCount(), 0);
    EXPECT_TRUE(host.view.waitingText.has_value());  // still waiting for a challenger
}

TEST_F(NetworkGameTest, SilentConnectionsDoNotKeepAChallengerOut) {
    Node host, challenger;
    hostGame(host);
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 10; ++i) {
        silent.push_back(std::make_unique<RawPeer>(port));
        ASSERT_TRUE(silent.back()->waitMessage("Server")) << i;
    }
    EXPECT_EQ(silent[0]->messages.front(),
              encodeMessage(MessageKind::Server, QStringLiteral("擂主")));
    // Newcomers have places of their own: the oldest silent one gives way.
    join(challenger, NetworkRole::Challenger, QStringLiteral("攻擂者"));
    ASSERT_TRUE(waitFor([&] { return host.state().mode.network() && challenger.state().mode.network(); }));
    EXPECT_EQ(host.net().peerCount(), 1);
    ASSERT_TRUE(waitFor([&] { return silent.front()->closed; }));
}

TEST_F(NetworkGameTest, TheEleventhGreetingIsTurnedAway) {
    Node host, challenger;
    connectPlayers(host, challenger);
    std::vector<std::unique_ptr<RawPeer>> watchers;
    for (int i = 0; i < 9; ++i) {
        watchers.push_back(std::make_unique<RawPeer>(port));
        ASSERT_TRUE(watchers.back()->waitMessage("Server")) << i;
        watchers.back()->send(encodeMessage(MessageKind::Watcher, QStringLiteral("w%1").arg(i)));
        ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == i + 2; })) << i;
    }
    // Every place is taken: a watcher is closed with no word after the
    // host's greeting, a challenger is told there is one.
    RawPeer eleventh(port), another(port);
    ASSERT_TRUE(eleventh.waitMessage("Server") && another.waitMessage("Server"));
    eleventh.send(encodeMessage(MessageKind::Watcher, QStringLiteral("十一")));
    another.send(encodeMessage(MessageKind::Enemy, QStringLiteral("又一个")));
    ASSERT_TRUE(waitFor([&] { return eleventh.closed && another.closed; }));
    EXPECT_EQ(eleventh.messages.size(), 1);
    EXPECT_TRUE(another.has(encodeMessage(MessageKind::HaveOne)));
    EXPECT_EQ(host.net().peerCount(), 10);
    // Once one leaves, there is room again.
    watchers.pop_back();
    ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == 9; }));
    RawPeer late(port);
    ASSERT_TRUE(late.waitMessage("Server"));
    late.send(encodeMessage(MessageKind::Watcher, QStringLiteral("迟到")));
    ASSERT_TRUE(late.waitMessage("Client"));
    EXPECT_EQ(host.net().peerCount(), 10);
}

TEST_F(NetworkGameTest, AWatcherLeaving) {
    Node host, challenger, second;
    auto first = std::make_unique<Node>();
    connectPlayers(host, challenger);
    watch(*first, "甲", host);
    watch(second, "乙", host);
    first.reset();
    ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == 2; }));
    EXPECT_TRUE(host.view.chatTexts().contains("旁观者“甲”走了."));
    EXPECT_TRUE(waitFor([&] { return challenger.view.chatTexts().contains("旁观者“甲”走了。"); }));
    EXPECT_TRUE(waitFor([&] { return second.view.chatTexts().contains("旁观者“甲”走了。"); }));
    EXPECT_TRUE(host.state().mode.network());
    EXPECT_TRUE(second.state().mode.network());
}

TEST_F(NetworkGameTest, TheChallengerLeaving) {
    Node host, first;
    auto challenger = std::make_unique<Node>();
    connectPlayers(host, *challenger);
    watch(first, "甲", host);
    startGame(host, *challenger);
    host.move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return challenger->state().history.count == 1; }));
    challenger.reset();
    ASSERT_TRUE(waitFor([&] { return !host.state().mode.network(); }));
    EXPECT_TRUE(host.view.chatTexts().contains("“攻擂者”退出了."));
    EXPECT_TRUE(host.view.messages.contains("“攻擂者”走了."));
    EXPECT_FALSE(host.state().inGame);
    EXPECT_EQ(host.state().history.count, 0);
    EXPECT_FALSE(host.view.enabled(Control::EndBtn));
    EXPECT_FALSE(host.view.panelsShown);
    // The watcher is told, and then loses its connection: the ring closed.
    ASSERT_TRUE(waitFor([&] { return first.view.messages.contains("“攻擂者”走了。棋局结束。"); }));
    EXPECT_TRUE(first.view.chatTexts().contains("“攻擂者”走了。"));
    ASSERT_TRUE(waitFor([&] { return !first.state().mode.network(); }));
    EXPECT_FALSE(host.net().isHost());
    EXPECT_EQ(host.net().peerCount(), 0);
}

TEST_F(NetworkGameTest, TheHostEndingTheGame) {
    Node host, challenger, first;
    connectPlayers(host, challenger);
    watch(first, "甲", host);
    startGame(host, challenger);
    host.view.answers = {true};  // 真的要退出该局? 真的!
    host.controller->EndBtnClick();
    EXPECT_FALSE(host.state().mode.network());
    EXPECT_FALSE(host.net().isHost());
    ASSERT_TRUE(waitFor([&] { return first.view.chatTexts().contains("“擂主”走了。"); }));
    ASSERT_TRUE(waitFor([&] { return !first.state().mode.network(); }));
    ASSERT_TRUE(waitFor([&] { return !challenger.state().mode.network(); }));
    EXPECT_TRUE(challenger.view.messages.contains("“擂主”走了."));
    EXPECT_TRUE(challenger.view.chatTexts().contains("“擂主”退出了."));
    EXPECT_FALSE(challenger.view.enabled(Control::EndBtn));
    EXPECT_FALSE(challenger.state().inGame);
}

TEST_F(NetworkGameTest, TheHostClosingItsWindowTellsTheWatchers) {
    auto host = std::make_unique<Node>();
    Node challenger, first;
    connectPlayers(*host, challenger);
    watch(first, "甲", *host);
    host.reset();
    ASSERT_TRUE(waitFor([&] { return first.view.chatTexts().contains("“擂主”走了。"); }));
    ASSERT_TRUE(waitFor([&] { return !challenger.state().mode.network(); }));
    EXPECT_TRUE(challenger.view.messages.contains("“擂主”走了."));
}

TEST_F(NetworkGameTest, TheChallengerEndingTheGame) {
    Node host, challenger;
    connectPlayers(host, challenger);
    challenger.view.answers = {true};
    challenger.controller->EndBtnClick();
    ASSERT_TRUE(waitFor([&] { return !host.state().mode.network(); }));
    EXPECT_TRUE(host.view.messages.contains("“攻擂者”走了."));
    EXPECT_FALSE(challenger.state().mode.network());
}

TEST_F(NetworkGameTest, AGameAgainstTheComputerLeavesTheNetwork) {
    Node host, challenger, first;
    connectPlayers(host, challenger);
    watch(first, "甲", host);
    // Before the start 直接开战 is still at hand; taking it ends the ring.
    host.controller->DirectFightClick();
    EXPECT_TRUE(host.state().mode.versusComputer());
    EXPECT_FALSE(host.net().isHost());
    ASSERT_TRUE(
        waitFor([&] { return !challenger.state().mode.network() && !first.state().mode.network(); }));
    EXPECT_TRUE(first.view.chatTexts().contains("“擂主”走了。"));
    // The same with a new game from the dialog, on the challenger's side.
    Node host2, challenger2;
    connectPlayers(host2, challenger2);
    NewGameChoice choice;
    choice.accepted = true;
    challenger2.view.newGameChoices = {choice};
    challenger2.controller->NewGameClick();
    EXPECT_TRUE(challenger2.state().mode.versusComputer());
    ASSERT_TRUE(waitFor([&] { return !host2.state().mode.network(); }));
}

TEST_F(NetworkGameTest, AnUnreachableHostLeavesTheWaitingDialogUpUntilEsc) {
    // A port nobody listens on: take one and give it back.
    quint16 closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    Node challenger;
    port = closedPort;
    join(challenger, NetworkRole::Challenger, "乙");
    settle(300);
    EXPECT_TRUE(challenger.view.waitingText.has_value());
    EXPECT_TRUE(challenger.view.messages.isEmpty());
    challenger.controller->WaitingCancelled();
    EXPECT_FALSE(challenger.view.waitingText.has_value());
    EXPECT_TRUE(challenger.view.enabled(Control::NewGame));

    // An empty address starts nothing; only Esc leaves the dialog.
    Node other;
    other.view.promptAnswers = {QString()};
    other.controller->startNetworkRole(NetworkRole::Challenger, "丙");
    ASSERT_EQ(other.view.prompts.size(), 1u);
    EXPECT_EQ(other.view.prompts[0].caption, "请输入主机地址");
    EXPECT_EQ(other.view.prompts[0].label, "地址或名称:");
    EXPECT_TRUE(other.view.waitingText.has_value());
    other.controller->WaitingCancelled();
    EXPECT_FALSE(other.view.waitingText.has_value());

    // Cancel at the prompt leaves the network untouched; the address typed
    // before is offered again.
    Node third;
    third.view.promptAnswers = {QStringLiteral("192.0.2.1"), std::nullopt};
    third.controller->startNetworkRole(NetworkRole::Watcher, "丁");
    third.controller->WaitingCancelled();
    third.controller->startNetworkRole(NetworkRole::Watcher, "丁");
    ASSERT_EQ(third.view.prompts.size(), 2u);
    EXPECT_EQ(third.view.prompts[1].initial, "192.0.2.1");
    EXPECT_FALSE(third.view.waitingText.has_value());
    EXPECT_FALSE(third.net().watcherMode());
}

TEST_F(NetworkGameTest, ChatIsRelayedToEverybodyButItsWriter) {
    Node host, challenger, first, second;
    connectPlayers(host, challenger);
    watch(first, "甲", host);
    watch(second, "乙", host);
    using Line = std::pair<QString, ChatKind>;
    const auto lines = [](const Node& n) {
        std::vector<Line> out;
        for (const auto& line : n.view.chat) {
            // (The pane shows nothing for an empty chat text.)
            if (line.second != ChatKind::Notice && line.second != ChatKind::Heading &&
                !line.first.isEmpty()) {
                out.push_back(line);
            }
        }
        return out;
    };
    // One line at a time, so that every pane gets them in the same order.
    const auto say = [&](Node& writer, const QString& text, std::size_t expected) {
        writer.controller->TalkComboSend(text);
        return waitFor([&] {
            for (const Node* n : {&host, &challenger, &first, &second}) {
                if (lines(*n).size() != expected) return false;
            }
            return true;
        });
    };
    ASSERT_TRUE(say(host, "主人好", 1));
    ASSERT_TRUE(say(challenger, "快点走！", 2));
    ASSERT_TRUE(say(first, "观棋不语", 3));
    EXPECT_EQ(host.view.chatSenders.back(), "甲");
    second.controller->TalkComboSend("");  // sent, but shows nothing
    settle(60);
    const std::vector<Line> hostSees = {{"主人好", ChatKind::Own},
                                        {"快点走！", ChatKind::Opponent},
                                        {"观棋不语", ChatKind::PeerWatcher}};
    ASSERT_TRUE(waitFor([&] { return lines(host).size() == 3 && lines(second).size() == 3; }));
    EXPECT_EQ(lines(host), hostSees);
    // Host's line is the watchers' own-name line (their "own name" is the
    // host's), the challenger's an opponent line, a watcher's own line
    // olive, the others' maroon.
    const std::vector<Line> secondSees = {{"主人好", ChatKind::Own},
                                          {"快点走！", ChatKind::Opponent},
                                          {"观棋不语", ChatKind::PeerWatcher}};
    EXPECT_EQ(lines(second), secondSees);
    ASSERT_TRUE(waitFor([&] { return lines(first).size() == 3 && lines(challenger).size() == 3; }));
    const std::vector<Line> firstSees = {{"主人好", ChatKind::Own},
                                         {"快点走！", ChatKind::Opponent},
                                         {"观棋不语", ChatKind::Watcher}};
    EXPECT_EQ(lines(first), firstSees);
    const std::vector<Line> challengerSees = {{"主人好", ChatKind::Opponent},
                                              {"快点走！", ChatKind::Own},
                                              {"观棋不语", ChatKind::PeerWatcher}};
    EXPECT_EQ(lines(challenger), challengerSees);
    // The names that go with them.
    EXPECT_EQ(second.view.chatNames, (std::pair<QString, QString>{"擂主", "攻擂者"}));
    EXPECT_EQ(challenger.view.chatNames, (std::pair<QString, QString>{"攻擂者", "擂主"}));

    // Outside a network game nothing is sent and nothing shown.
    Node alone;
    alone.controller->TalkComboSend("有人吗");
    EXPECT_TRUE(lines(alone).empty());
}

TEST_F(NetworkGameTest, PeersTextIsShownAsOnePlainLineAndNeverSplitsTheStream) {
    Node host, challenger, first;
    connectPlayers(host, challenger);
    watch(first, "<b>甲</b>\r\n旁观", host);
    // A line that looks like markup and carries line breaks and what looks
    // like another message stays one plain line of chat everywhere.
    first.controller->TalkComboSend("<img src=x>\n第二行 tmsljjj tmsl0004736");
    ASSERT_TRUE(waitFor([&] {
        return !host.view.chat.empty() && host.view.chat.back().second == ChatKind::PeerWatcher;
    }));
    EXPECT_EQ(host.view.chat.back().first, "<img src=x> 第二行 ｔｍｓｌjjj ｔｍｓｌ0004736");
    EXPECT_EQ(host.view.chatSenders.back(), "<b>甲</b>  旁观");
    ASSERT_TRUE(waitFor([&] {
        return !challenger.view.chat.empty() &&
               challenger.view.chat.back().second == ChatKind::PeerWatcher;
    }));
    EXPECT_EQ(challenger.view.chat.back().first, "<img src=x> 第二行 ｔｍｓｌjjj ｔｍｓｌ0004736");
    EXPECT_TRUE(host.state().mode.network());
    EXPECT_TRUE(challenger.state().mode.network());
}

TEST_F(NetworkGameTest, AWatcherCannotPlayForTheChallenger) {
    Node host, challenger;
    connectPlayers(host, challenger);
    startGame(host, challenger);
    host.move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == 1; }));
    // A raw "watcher" sends game messages to the host: black's reply, a
    // resignation, a take-back request. None is the challenger's.
    RawPeer intruder(port);
    ASSERT_TRUE(intruder.waitMessage("Server"));
    intruder.send(encodeMessage(MessageKind::Watcher, QStringLiteral("闯入者")));
    ASSERT_TRUE(intruder.waitMessage("Client"));
    intruder.send(
        encodeMessage(MessageKind::Move, movePayload(turned(sq("h9")), turned(sq("g7")))));
    intruder.send("tmsljjj");
    intruder.send("tmslddd");
    intruder.send(encodeMessage(MessageKind::TalkEne, QStringLiteral("我是攻擂者")));
    intruder.send(encodeMessage(MessageKind::Enemy, QStringLiteral("又来")));
    settle(200);
    EXPECT_EQ(host.state().history.count, 1);
    EXPECT_TRUE(host.state().networkStarted);
    EXPECT_TRUE(host.view.questions.isEmpty());
    EXPECT_EQ(host.net().peerCount(), 2);
    for (const auto& line : host.view.chat) EXPECT_NE(line.first, "我是攻擂者");
}

TEST_F(NetworkGameTest, GluedAndSplitReadsLoseNothing) {
    Node host;
    hostGame(host);
    RawPeer challenger(port);
    ASSERT_TRUE(challenger.waitMessage("Server"));
    // Greeting and a chat line glued in one write.
    challenger.send(encodeMessage(MessageKind::Enemy, QStringLiteral("乙")) +
                    encodeMessage(MessageKind::TalkEne, QStringLiteral("你好")));
    ASSERT_TRUE(waitFor([&] { return host.state().mode.network(); }));
    ASSERT_TRUE(
        waitFor([&] { return !host.view.chat.empty() && host.view.chat.back().first == "你好"; }));
    EXPECT_EQ(host.net().opponentName(), "乙");
    // A chat line split over two writes, then a line that ends a write.
    const QByteArray line = encodeMessage(MessageKind::TalkEne, QStringLiteral("一句分两次"));
    challenger.send(line.left(14));
    settle(5);
    challenger.send(line.mid(14));
    ASSERT_TRUE(waitFor([&] { return host.view.chat.back().first == "一句分两次"; }));
}

TEST_F(NetworkGameTest, AHostWhosePortIsTakenSaysSoAndWaitsForNobody) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    Node host;
    host.controller->setNetworkPort(other.serverPort());
    host.controller->startNetworkRole(NetworkRole::Host, "甲");
    EXPECT_TRUE(host.view.chatTexts().contains("网络端口打不开，不能作为擂主！"));
    EXPECT_FALSE(host.view.waitingText.has_value());
    EXPECT_FALSE(host.net().isHost());
    EXPECT_TRUE(host.view.enabled(Control::NewGame));
}

TEST_F(NetworkGameTest, TheNewGameDialogsRoleButtonsTakeTheRoles) {
    Node host, challenger, watcher;
    const auto networkChoice = [](NetworkRole role) {
        NewGameChoice choice;
        choice.accepted = true;
        choice.versusComputer = false;
        choice.role = role;
        return choice;
    };
    host.controller->setNetworkPort(0);
    host.view.newGameChoices = {networkChoice(NetworkRole::Host)};
    host.controller->NewGameClick();
    port = host.controller->networkListeningPort();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(host.view.waitingText.has_value());
    EXPECT_TRUE(host.view.chatTexts().contains("网络对战之擂主！"));
    EXPECT_EQ(host.state().mySide, kRed);

    challenger.controller->setNetworkPort(port);
    challenger.view.newGameChoices = {networkChoice(NetworkRole::Challenger)};
    challenger.view.promptAnswers = {QStringLiteral("127.0.0.1")};
    challenger.controller->NewGameClick();
    EXPECT_TRUE(challenger.view.chatTexts().contains("网络对战之攻擂者！"));
    ASSERT_TRUE(
        waitFor([&] { return host.state().mode.network() && challenger.state().mode.network(); }));
    // The players' names are their profiles'.
    EXPECT_EQ(host.net().opponentName(), challenger.controller->profiles().current().name);
    EXPECT_EQ(challenger.net().opponentName(), host.controller->profiles().current().name);
    EXPECT_FALSE(host.view.waitingText.has_value());
    EXPECT_TRUE(host.view.enabled(Control::KaiZhanBtn));

    watcher.controller->setNetworkPort(port);
    watcher.view.newGameChoices = {networkChoice(NetworkRole::Watcher)};
    watcher.view.promptAnswers = {QStringLiteral("127.0.0.1")};
    watcher.controller->NewGameClick();
    ASSERT_TRUE(waitFor([&] { return watcher.state().mode.network(); }));
    EXPECT_TRUE(watcher.view.chatTexts().contains("网络对战之旁观者！"));
    EXPECT_FALSE(watcher.view.enabled(Control::NewGame));
    startGame(host, challenger);
}

}  // namespace
}  // namespace tamsel
