// Random and mutated input on the wire, against a host, a challenger and a
// watcher: well-formed messages of every kind (legal moves among them, so
// that games go on), the same with bytes flipped, cut or repeated, several
// glued into one write or one split over two, and plain noise. Whatever
// arrives, the program keeps running and its game stays sound: the board
// is the start position with the recorded moves played, and it stays the
// mirror of the other player's board where a real player is on the far end.
// Fixed seeds and counts keep each run the same and short.
#include <random>

#include "netfixture.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

using test::Node;
using test::RawHost;
using test::RawPeer;
using test::settle;
using test::sq;
using test::waitFor;

constexpr MessageKind kAllKinds[] = {
    MessageKind::Server,      MessageKind::Enemy,
    MessageKind::Watcher,     MessageKind::Client,
    MessageKind::HaveOne,     MessageKind::NotBegin,
    MessageKind::QuitWat,     MessageKind::QuitCli,
    MessageKind::QuitSer,     MessageKind::TalkEne,
    MessageKind::TalkSer,     MessageKind::TalkWat,
    MessageKind::ToWQiMian,   MessageKind::Move,
    MessageKind::TakeBackAsk, MessageKind::TakeBackYes,
    MessageKind::TakeBackNo,  MessageKind::DrawAsk,
    MessageKind::DrawYes,     MessageKind::DrawNo,
    MessageKind::Resign,      MessageKind::SwapAsk,
    MessageKind::SwapYes,     MessageKind::SwapNo,
    MessageKind::Start,       MessageKind::HandicapRefused,
    MessageKind::Started,     MessageKind::Position,
    MessageKind::ContinueYes, MessageKind::ContinueNo,
    MessageKind::SetupAsk,    MessageKind::SetupYes,
    MessageKind::SetupNo,
};

class Fuzzer {
public:
    explicit Fuzzer(unsigned seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return below(100) < percent; }

    // A legal move of `mover` on `node`'s board, in the squares it shows.
    std::optional<std::pair<Square, Square>> legalShownMove(const Node& node, Colour mover) {
        EngineBoard canonical = node.canonical();
        MoveList list;
        generateLegalMoves(canonical, node.state().history, mover, list);
        if (list.count == 0) return std::nullopt;
        const MoveListEntry m = list.moves[below(list.count)];
        const int t = node.state().shownTransform;
        return std::pair{transformSquare(m.origin, t), transformSquare(m.destination, t)};
    }
    // The same written as the peer would send it (its board is ours
    // turned), or an empty text.
    QByteArray legalMove(const Node& node, Colour mover) {
        const auto m = legalShownMove(node, mover);
        return m ? movePayload(89 - m->first, 89 - m->second) : QByteArray();
    }
    // The local player moves, when it is his to make.
    void ownMove(Node& node) {
        const GameState& s = node.state();
        if (!s.inGame || !s.networkStarted || s.sideToMove != s.mySide) return;
        if (const auto m = legalShownMove(node, s.mySide)) node.move(m->first, m->second);
    }

    QByteArray payloadFor(MessageKind kind, const Node& target) {
        const std::string board = boardString(target.state().board);
        switch (kind) {
            case MessageKind::Move: {
                if (chance(70)) {
                    const QByteArray move = legalMove(target, opponent(target.state().mySide));
                    if (!move.isEmpty()) return move;
                }
                return QByteArray::number(below(10000)).rightJustified(4, '0');
            }
            case MessageKind::ToWQiMian:
                return QByteArray::fromStdString(board) + (chance(50) ? "10" : "01");
            case MessageKind::Client:
                return QByteArray("乙\x13") + QByteArray::fromStdString(board) + "11";
            case MessageKind::Start: {
                QByteArray code;
                for (int i = below(4); i > 0; --i) {
                    code += char('0' + below(9));
                    code += char('5' + below(5));
                    code += char('0' + below(7));
                }
                return code;
            }
            case MessageKind::Position: {
                std::string text(kInitialBoardString);
                if (chance(30)) text = board;
                EngineBoard b;
                parseBoardString(text, b);
                GameHistory h;
                Colour side = kRed;
                for (int i = below(6); i > 0; --i) {
                    MoveList list;
                    generateLegalMoves(b, h, side, list);
                    if (list.count == 0) break;
                    const MoveListEntry m = list.moves[below(list.count)];
                    text += char(m.origin + 30);
                    text += char(m.destination + 30);
                    playMove(b, h, m.origin, m.destination);
                    side = opponent(side);
                }
                return QByteArray::fromStdString(text + "END.140");
            }
            case MessageKind::Server:
            case MessageKind::Enemy:
            case MessageKind::Watcher:
            case MessageKind::QuitWat:
            case MessageKind::TalkEne:
            case MessageKind::TalkSer:
                return wireText(QStringLiteral("名字%1").arg(below(100)));
            case MessageKind::TalkWat:
                return wireText(QStringLiteral("丙")) + kFieldSeparator + "line";
            default:
                return {};
        }
    }

    QByteArray message(const Node& target) {
        const MessageKind kind = kAllKinds[below(std::size(kAllKinds))];
        QByteArray bytes = encodeMessage(kind, payloadFor(kind, target));
        if (chance(35)) mutate(bytes);
        return bytes;
    }

    void mutate(QByteArray& bytes) {
        switch (below(6)) {
            case 0:  // a flipped byte
                if (!bytes.isEmpty()) bytes[below(bytes.size())] = char(below(256));
                break;
            case 1:
                bytes.truncate(below(bytes.size() + 1));
                break;
            case 2:
                bytes += bytes.mid(below(bytes.size() + 1));
                break;
            case 3:
                bytes.insert(below(bytes.size() + 1), QByteArray(below(5), char(below(256))));
                break;
            case 4:
                bytes = QByteArray(below(40), 0);
                for (char& c : bytes) c = char(below(256));
                break;
            default:
                bytes.prepend(QByteArray(below(6), 'x'));
                break;
        }
    }

    // One write: one message, several glued, or noise.
    QByteArray write(const Node& target) {
        QByteArray bytes = message(target);
        for (int i = chance(25) ? below(3) + 1 : 0; i > 0; --i) bytes += message(target);
        return bytes;
    }

    std::mt19937 rng_;
};

// The board is the start position with the recorded moves played on it,
// every square holds a real piece, and each side has at most one general.
::testing::AssertionResult sound(const Node& node) {
    const GameState& s = node.state();
    if (s.history.count < 0 || s.history.count > kMaxHistory) {
        return ::testing::AssertionFailure() << "history " << s.history.count;
    }
    if (s.sideToMove != kRed && s.sideToMove != kBlack && s.sideToMove != kNobody) {
        return ::testing::AssertionFailure() << "side " << int(s.sideToMove);
    }
    const EngineBoard canonical = node.canonical();
    for (Square q = 0; q < kSquares; ++q) {
        if (canonical.isEmpty(q)) continue;
        if (canonical.kinds[q] >= kKinds || canonical.colours[q] > kRed) {
            return ::testing::AssertionFailure() << "square " << q;
        }
    }
    const PieceCounts counts = countPieces(canonical);
    if (counts.of(kRed, kGeneral) > 1 || counts.of(kBlack, kGeneral) > 1) {
        return ::testing::AssertionFailure() << "generals";
    }
    if (s.inGame && s.networkStarted && s.startPosition.size() == 90) {
        EngineBoard replay;
        if (!parseBoardString(s.startPosition, replay)) {
            return ::testing::AssertionFailure() << "start " << s.startPosition;
        }
        for (int i = 0; i < s.history.count; ++i) {
            const HistoryRecord& r = s.history.records[i];
            replay.put(r.destination, replay.kinds[r.origin], replay.colours[r.origin]);
            replay.remove(r.origin);
        }
        if (!(replay == canonical)) {
            return ::testing::AssertionFailure()
                   << "board " << boardString(canonical) << " is not the start " << s.startPosition
                   << " with " << s.history.count << " moves";
        }
    }
    return ::testing::AssertionSuccess();
}

// Random answers to every question, and the clock ticking now and then.
void answerRandomly(Node& node, Fuzzer& fuzz) {
    node.view.answers.clear();
    for (int i = 0; i < 5000; ++i) node.view.answers.push_back(fuzz.chance(50));
}

// The fuzzers write as fast as they can, far past what the host lets one
// peer make it handle: the limits are lifted so that every message reaches
// the game. The limits themselves are tried in endpoint_test.cpp.
class Unlimited : public test::NetworkTest {
protected:
    void SetUp() override { ServerSocket::setDefaultPeerLimits(PeerLimits{}); }
    void TearDown() override { ServerSocket::setDefaultPeerLimits(ServerSocket::standardLimits()); }
};

class FuzzTest : public Unlimited {};

class SeededFuzzTest : public Unlimited, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SeededFuzzTest, AChallengerUnderFireFromItsHost) {
    Fuzzer fuzz(GetParam());
    RawHost raw;
    Node challenger;
    answerRandomly(challenger, fuzz);
    port = raw.port();
    join(challenger, NetworkRole::Challenger, "乙");
    ASSERT_TRUE(raw.accepted());
    raw.send(encodeMessage(MessageKind::Server, QStringLiteral("甲")));
    ASSERT_TRUE(waitFor([&] { return challenger.state().mode.network(); }));
    int moves = 0;
    for (int i = 0; i < 3000 && challenger.state().mode.network(); ++i) {
        QByteArray bytes = fuzz.write(challenger);
        if (fuzz.chance(10) && bytes.size() > 1) {
            // One message over two writes.
            const int cut = fuzz.below(bytes.size() - 1) + 1;
            raw.send(bytes.left(cut));
            QCoreApplication::processEvents();
            raw.send(bytes.mid(cut));
        } else {
            raw.send(bytes);
        }
        if (fuzz.chance(20)) challenger.controller->KaiZhanBtnClick();
        if (fuzz.chance(10)) challenger.tick();
        if (fuzz.chance(15)) fuzz.ownMove(challenger);
        if (i % 100 == 50 && !challenger.state().networkStarted) {
            // Now and then a proper start, so that games get going.
            raw.send("tmsl444");
            challenger.controller->KaiZhanBtnClick();
            raw.send("tmsl666");
        }
        QCoreApplication::processEvents();
        moves = std::max(moves, int(challenger.state().history.count));
        ASSERT_TRUE(sound(challenger)) << "after write " << i;
    }
    settle(50);
    ASSERT_TRUE(sound(challenger));
    // (A host that breaks the protocol can leave the start waiting for good,
    // so how far the games went depends on the seed.)
    std::printf("[ fuzz     ] longest game: %d moves\n", moves);
    // The host leaves: an ordinary departure.
    delete raw.peer;
    raw.peer = nullptr;
    ASSERT_TRUE(waitFor([&] { return !challenger.state().mode.network(); }));
    ASSERT_TRUE(sound(challenger));
}

TEST_P(SeededFuzzTest, AWatcherUnderFireFromItsHost) {
    Fuzzer fuzz(GetParam());
    RawHost raw;
    Node watcher;
    port = raw.port();
    join(watcher, NetworkRole::Watcher, "丙");
    ASSERT_TRUE(raw.accepted());
    raw.send(encodeMessage(MessageKind::Server, QStringLiteral("甲")));
    raw.send(
        encodeMessage(MessageKind::Client,
                      QByteArray("乙\x13") + QByteArray(kInitialBoardString.data(), 90) + "11"));
    ASSERT_TRUE(waitFor([&] { return watcher.state().mode.network(); }));
    answerRandomly(watcher, fuzz);
    for (int i = 0; i < 3000 && watcher.state().mode.network(); ++i) {
        raw.send(fuzz.write(watcher));
        QCoreApplication::processEvents();
        ASSERT_TRUE(sound(watcher)) << "after write " << i;
        // A watcher never plays (until a host's "NotBegin" has made it
        // something else).
        if (watcher.net().watcherMode()) {
            ASSERT_FALSE(watcher.state().inGame);
            ASSERT_EQ(watcher.state().history.count, 0);
        }
    }
}

TEST_P(SeededFuzzTest, AHostUnderFireFromAChallengerAndAWatcher) {
    Fuzzer fuzz(GetParam());
    Node host;
    answerRandomly(host, fuzz);
    hostGame(host);
    RawPeer challenger(port);
    ASSERT_TRUE(challenger.waitMessage("Server"));
    challenger.send(encodeMessage(MessageKind::Enemy, QStringLiteral("乙")));
    ASSERT_TRUE(waitFor([&] { return host.state().mode.network(); }));
    RawPeer intruder(port);
    ASSERT_TRUE(intruder.waitMessage("Server"));
    intruder.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丙")));
    ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == 2; }));
    for (int i = 0; i < 3000 && host.state().mode.network(); ++i) {
        challenger.send(fuzz.write(host));
        intruder.send(fuzz.write(host));
        if (fuzz.chance(20)) host.controller->KaiZhanBtnClick();
        if (fuzz.chance(10)) host.tick();
        if (fuzz.chance(15)) fuzz.ownMove(host);
        QCoreApplication::processEvents();
        ASSERT_TRUE(sound(host)) << "after write " << i;
    }
    EXPECT_TRUE(host.state().mode.network());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededFuzzTest, ::testing::Values(20240601u, 777u, 4242u));

TEST_F(FuzzTest, AWatchersNoiseNeverReachesTheGame) {
    // A real host and challenger play while a "watcher" sends anything at
    // all: their two boards stay mirror images and the game goes on.
    Fuzzer fuzz(99);
    Node host, challenger;
    connectPlayers(host, challenger);
    startGame(host, challenger);
    RawPeer intruder(port);
    ASSERT_TRUE(intruder.waitMessage("Server"));
    intruder.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丙")));
    ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == 2; }));
    for (int i = 0; i < 600; ++i) {
        intruder.send(fuzz.write(host));
        if (i % 40 == 0) {
            Node& mover = host.state().sideToMove == host.state().mySide ? host : challenger;
            Node& other = &mover == &host ? challenger : host;
            const int before = other.state().history.count;
            fuzz.ownMove(mover);
            ASSERT_EQ(mover.state().history.count, before + 1) << i;
            ASSERT_TRUE(waitFor([&] { return other.state().history.count == before + 1; })) << i;
        }
        QCoreApplication::processEvents();
    }
    settle(50);
    EXPECT_EQ(host.canonical(), challenger.canonical());
    EXPECT_EQ(host.state().history.count, 15);
    EXPECT_TRUE(host.view.questions.isEmpty());
    EXPECT_TRUE(sound(host));
    EXPECT_TRUE(sound(challenger));
}

}  // namespace
}  // namespace tamsel
