// The host's endpoint on real loopback sockets: admission (a greeting
// deadline, newcomers' own places, a challenger told why it is refused),
// messages cut by content however slowly their pieces come, the limits of
// what one peer may make the host handle, and reading paused while a
// question is open. Waits are bounded only to end a test that has failed;
// what a test asserts never depends on how fast the machine is.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <memory>

#include "netfixture.h"
#include "net/serversocket.h"

namespace tamsel {
namespace {

using test::Node;
using test::RawPeer;
using test::settle;
using test::waitFor;

// A host endpoint and what it reported.
struct Host {
    Host() {
        QObject::connect(&server, &ServerSocket::clientRead,
                         [this](PeerConnection* from, const QByteArray& text) {
                             reads.push_back({from, text});
                         });
        QObject::connect(&server, &ServerSocket::clientDisconnect,
                         [this](PeerConnection*) { ++disconnects; });
    }
    quint16 listen() {
        EXPECT_TRUE(server.listen(0));
        return server.port();
    }
    QList<QByteArray> texts() const {
        QList<QByteArray> out;
        for (const auto& [from, text] : reads) out << text;
        return out;
    }

    ServerSocket server;
    std::vector<std::pair<PeerConnection*, QByteArray>> reads;
    int disconnects = 0;
};

std::vector<std::unique_ptr<RawPeer>> silentPeers(quint16 port, int count) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < count; ++i) {
        peers.push_back(std::make_unique<RawPeer>(port));
        EXPECT_TRUE(peers.back()->connected());
    }
    return peers;
}

bool allClosed(const std::vector<std::unique_ptr<RawPeer>>& peers) {
    for (const auto& peer : peers) {
        if (!peer->closed) return false;
    }
    return true;
}

TEST(Admission, SilentConnectionsAreClosedAtTheDeadlineAndAChallengerGetsIn) {
    Host host;
    host.server.setGreetingDeadlineMs(300);
    const quint16 port = host.listen();
    auto silent = silentPeers(port, 10);
    ASSERT_TRUE(waitFor([&] { return host.server.newcomerCount() == 10; }));
    // Nobody greeted: each is closed once its deadline has passed.
    ASSERT_TRUE(waitFor([&] { return allClosed(silent); }));
    EXPECT_EQ(host.server.newcomerCount(), 0);
    EXPECT_TRUE(host.reads.empty());

    RawPeer challenger(port);
    ASSERT_TRUE(challenger.connected());
    challenger.send(encodeMessage(MessageKind::Enemy, QStringLiteral("攻擂者")));
    ASSERT_TRUE(waitFor([&] { return host.reads.size() == 1; }));
    EXPECT_EQ(host.texts().front(), encodeMessage(MessageKind::Enemy, QStringLiteral("攻擂者")));
    EXPECT_EQ(host.server.connections().size(), 1);
    // A greeted connection has no deadline.
    settle(600);
    EXPECT_FALSE(challenger.closed);
}

TEST(Admission, NewcomersHaveTheirOwnPlacesAndTheOldestGivesWay) {
    Host host;  // the standard deadline: no silent connection times out here
    const quint16 port = host.listen();
    auto silent = silentPeers(port, ServerSocket::kMaxNewcomers);
    ASSERT_TRUE(waitFor([&] { return host.server.newcomerCount() == ServerSocket::kMaxNewcomers; }));
    RawPeer challenger(port);
    ASSERT_TRUE(challenger.connected());
    challenger.send(encodeMessage(MessageKind::Enemy, QStringLiteral("乙")));
    ASSERT_TRUE(waitFor([&] { return host.reads.size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return silent.front()->closed; }));
    for (std::size_t i = 1; i < silent.size(); ++i) EXPECT_FALSE(silent[i]->closed) << i;
    EXPECT_EQ(host.server.newcomerCount(), ServerSocket::kMaxNewcomers - 1);
}

TEST(Admission, WhatANewcomerSendsBeforeItsGreetingIsNotHandedOn) {
    Host host;
    const quint16 port = host.listen();
    RawPeer peer(port);
    ASSERT_TRUE(peer.connected());
    peer.send(encodeMessage(MessageKind::TalkWat, QStringLiteral("hi")));
    peer.send(encodeMessage(MessageKind::Move, QByteArrayView("4736")));
    peer.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丙")));
    ASSERT_TRUE(waitFor([&] { return !host.reads.empty(); }));
    settle(100);
    EXPECT_EQ(host.texts(), QList<QByteArray>{encodeMessage(MessageKind::Watcher, QStringLiteral("丙"))});
}

TEST(Admission, WhenEveryPlaceIsTakenAChallengerIsToldWhyAndAWatcherIsClosed) {
    Host host;
    const quint16 port = host.listen();
    std::vector<std::unique_ptr<RawPeer>> greeted;
    for (int i = 0; i < ServerSocket::kMaxConnections; ++i) {
        greeted.push_back(std::make_unique<RawPeer>(port));
        ASSERT_TRUE(greeted.back()->connected());
        greeted.back()->send(encodeMessage(MessageKind::Watcher, QStringLiteral("w%1").arg(i)));
    }
    ASSERT_TRUE(waitFor([&] { return host.server.connections().size() == 10; }));

    RawPeer challenger(port);
    ASSERT_TRUE(challenger.connected());
    challenger.send(encodeMessage(MessageKind::Enemy, QStringLiteral("乙")));
    ASSERT_TRUE(challenger.waitMessage("HaveOne"));
    ASSERT_TRUE(waitFor([&] { return challenger.closed; }));

    RawPeer watcher(port);
    ASSERT_TRUE(watcher.connected());
    watcher.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丁")));
    ASSERT_TRUE(waitFor([&] { return watcher.closed; }));
    EXPECT_FALSE(watcher.raw.contains("HaveOne"));
    EXPECT_EQ(host.reads.size(), 10u);
    for (const auto& peer : greeted) EXPECT_FALSE(peer->closed);
}

// Pieces written with a real pause between them, each flushed to the wire.
void writeSlowly(RawPeer& peer, const QList<QByteArray>& pieces, int pauseMs) {
    for (const QByteArray& piece : pieces) {
        peer.send(piece);
        settle(pauseMs);
    }
}

QList<QByteArray> bytewise(const QByteArray& text) {
    QList<QByteArray> pieces;
    for (char c : text) pieces << QByteArray(1, c);
    return pieces;
}

TEST(Reassembly, MessagesInPiecesHoweverLateAreUnderstood) {
    Host host;
    const quint16 port = host.listen();
    RawPeer peer(port);
    ASSERT_TRUE(peer.connected());
    const QByteArray greeting = encodeMessage(MessageKind::Enemy, QStringLiteral("攻擂者"));
    const QByteArray move = encodeMessage(MessageKind::Move, QByteArrayView("4736"));
    // The greeting cut inside the prefix, the kind word and a character of
    // the name; the move cut everywhere; 300 ms between the pieces.
    writeSlowly(peer, {"tm", "slEn", "emy" + greeting.mid(9, 1), greeting.mid(10)}, 300);
    writeSlowly(peer, {"tmsl0", "00", "47", "36"}, 300);
    // The same one byte at a time.
    writeSlowly(peer, bytewise(move), 20);
    const QByteArray chat = encodeMessage(MessageKind::TalkWat, QStringLiteral("好"));
    writeSlowly(peer, bytewise(chat), 20);
    ASSERT_TRUE(waitFor([&] { return host.reads.size() >= 4; }));
    settle(100);
    EXPECT_EQ(host.texts(), (QList<QByteArray>{greeting, move, move, chat}));
}

// The longest time the event loop went without running a 5 ms timer.
struct StallMeter {
    StallMeter() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, since.restart());
        });
        since.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
};

// The process's resident memory in kB, read from /proc (0 where there is none).
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

QByteArray chatFlood(int lines) {
    QByteArray flood;
    for (int i = 0; i < lines; ++i)
        flood += encodeMessage(MessageKind::TalkWat, QByteArray("flood line ") + QByteArray::number(i));
    return flood;
}

TEST(PeerLimitsTest, AFloodIsCutToTheRateAndTheFlooderDisconnected) {
    Host host;
    const quint16 port = host.listen();
    RawPeer flooder(port), other(port);
    ASSERT_TRUE(flooder.connected() && other.connected());
    flooder.send(encodeMessage(MessageKind::Watcher, QStringLiteral("甲")));
    other.send(encodeMessage(MessageKind::Watcher, QStringLiteral("乙")));
    ASSERT_TRUE(waitFor([&] { return host.server.connections().size() == 2; }));
    PeerConnection* flooding = host.reads.front().first;
    QElapsedTimer clock;
    clock.start();
    flooder.send(chatFlood(20000));
    ASSERT_TRUE(waitFor([&] { return flooder.closed; }));
    const double seconds = clock.elapsed() / 1000.0;
    const PeerLimits limits = ServerSocket::standardLimits();
    qsizetype fromFlooder = 0;
    for (const auto& [from, text] : host.reads) fromFlooder += from == flooding ? 1 : 0;
    // The greeting, then no more than the burst and the rate allow.
    EXPECT_LE(fromFlooder - 1, limits.messageBurst + limits.messagesPerSecond * seconds + 1);
    EXPECT_GE(fromFlooder - 1, 1);

    const QByteArray line = encodeMessage(MessageKind::TalkWat, QStringLiteral("还在"));
    other.send(line);
    ASSERT_TRUE(waitFor([&] { return host.texts().contains(line); }));
    EXPECT_FALSE(other.closed);
}

TEST(PeerLimitsTest, ATypistAtFortyLinesASecondLosesNothing) {
    Host host;
    // A small burst, so that the rate itself is what is tried.
    host.server.setPeerLimits(PeerLimits{50, 20, 32 * 1024, 64 * 1024, 20});
    const quint16 port = host.listen();
    RawPeer peer(port);
    ASSERT_TRUE(peer.connected());
    peer.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丙")));
    constexpr int kLines = 100;
    for (int i = 0; i < kLines; ++i) {
        peer.send(encodeMessage(MessageKind::TalkWat, QStringLiteral("line %1").arg(i)));
        settle(25);  // at least 25 ms between lines
    }
    ASSERT_TRUE(waitFor([&] { return host.reads.size() == 1 + kLines; }));
    settle(100);
    EXPECT_EQ(host.reads.size(), 1u + kLines);
    EXPECT_EQ(host.reads.front().first->droppedForRate(), 0);
    EXPECT_FALSE(peer.closed);
}

TEST(PeerLimitsTest, NothingIsReadWhilePausedAndAllComesAfter) {
    Host host;
    const quint16 port = host.listen();
    RawPeer peer(port);
    ASSERT_TRUE(peer.connected());
    peer.send(encodeMessage(MessageKind::Watcher, QStringLiteral("丙")));
    ASSERT_TRUE(waitFor([&] { return host.reads.size() == 1; }));
    PeerConnection* connection = host.reads.front().first;

    host.server.setReadingPaused(true);
    // Lines sent at a person's pace while a question is open, then a flood
    // of several megabytes: none is handed on, and what waits on our side
    // stays within one read's size (the rest is held back by TCP).
    constexpr int kLines = 30;
    for (int i = 0; i < kLines; ++i)
        peer.send(encodeMessage(MessageKind::TalkWat, QStringLiteral("line %1").arg(i)));
    const QByteArray flood = chatFlood(200000);
    peer.socket.write(flood);
    settle(300);
    EXPECT_EQ(host.reads.size(), 1u);
    EXPECT_LE(connection->socket()->bytesAvailable(), PeerConnection::kReadChunk);

    host.server.setReadingPaused(false);
    ASSERT_TRUE(waitFor([&] { return host.reads.size() >= 1 + kLines; }));
    for (int i = 0; i < kLines; ++i)
        EXPECT_EQ(host.reads[1 + i].second,
                  encodeMessage(MessageKind::TalkWat, QStringLiteral("line %1").arg(i)));
    ASSERT_TRUE(waitFor([&] { return peer.closed; }));
}

// The whole program as host: a watcher's flood of 20,000 chat lines while
// the challenger and another watcher look on. The other watcher's line is
// still relayed, the flooder is disconnected, and the longest stall of the
// host's event loop is printed.
class HostUnderFloodTest : public test::NetworkTest {};

TEST_F(HostUnderFloodTest, AHostOutlastsAWatchersChatFlood) {
    Node host, challenger;
    connectPlayers(host, challenger);
    RawPeer flooder(port), other(port);
    ASSERT_TRUE(flooder.waitMessage("Server") && other.waitMessage("Server"));
    flooder.send(encodeMessage(MessageKind::Watcher, QStringLiteral("甲")));
    ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == 2; }));
    other.send(encodeMessage(MessageKind::Watcher, QStringLiteral("乙")));
    ASSERT_TRUE(waitFor([&] { return host.net().peerCount() == 3; }));

    StallMeter stalls;
    const long before = residentKb();
    QElapsedTimer clock;
    clock.start();
    flooder.send(chatFlood(20000));
    ASSERT_TRUE(waitFor([&] { return flooder.closed; }));
    const qint64 cutOffMs = clock.elapsed();
    clock.restart();
    other.send(encodeMessage(MessageKind::TalkWat, QStringLiteral("还在")));
    ASSERT_TRUE(waitFor([&] { return challenger.view.chatTexts().contains(QStringLiteral("还在")); }));
    const qint64 relayMs = clock.elapsed();
    EXPECT_TRUE(host.state().mode.network());
    // The flooder's departure reaches the host's list of peers in its turn.
    EXPECT_TRUE(waitFor([&] { return host.net().peerCount() == 2; }));
    EXPECT_FALSE(other.closed);
    std::printf(
        "[ flood    ] 20000 chat lines: flooder cut off after %lld ms; another watcher's line "
        "relayed %lld ms later; longest event-loop stall %lld ms; resident memory %+ld kB\n",
        static_cast<long long>(cutOffMs), static_cast<long long>(relayMs),
        static_cast<long long>(stalls.longest), residentKb() - before);
}

}  // namespace
}  // namespace tamsel
