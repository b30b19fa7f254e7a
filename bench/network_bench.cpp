// The network game on loopback, in one process: how long a move takes from
// the sender's click handler to the receiver's board, and how many chat
// lines per second the host passes on to ten peers (a challenger and nine
// watchers that read and count what they get).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "game/gamecontroller.h"
#include "net/message.h"
#include "net/messagereader.h"
#include "rules/boardtransform.h"
#include "scriptedengine.h"
#include "scriptedview.h"
#include "support/squares.h"

namespace {

using namespace tamsel;

void pumpUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Node {
    Node() {
        controller = std::make_unique<GameController>(view, engine);
        controller->setRealTimer(false);
        controller->startUp();
    }
    test::ScriptedView view;
    test::ScriptedEngine engine;
    std::unique_ptr<GameController> controller;
};

using test::sq;

// A host and a challenger in a started game.
struct Ring {
    Ring() {
        host.controller->setNetworkPort(0);
        host.controller->startNetworkRole(NetworkRole::Host, QStringLiteral("甲"));
        challenger.controller->setNetworkPort(host.controller->networkListeningPort());
        challenger.controller->startNetworkRole(NetworkRole::Challenger, QStringLiteral("乙"),
                                                QStringLiteral("127.0.0.1"));
        pumpUntil([&] {
            return host.controller->state().mode.network() &&
                   challenger.controller->state().mode.network();
        });
        start();
    }
    void start() {
        host.controller->KaiZhanBtnClick();
        challenger.controller->KaiZhanBtnClick();
        pumpUntil([&] {
            return host.controller->state().networkStarted &&
                   challenger.controller->state().networkStarted &&
                   host.controller->state().inGame && challenger.controller->state().inGame;
        });
    }
    // A new game after a draw both agree to (the colours change).
    void restart() {
        host.view.answers = {true};
        challenger.view.answers = {true};
        host.controller->DrawItemClick();
        pumpUntil([&] {
            return !challenger.controller->state().networkStarted &&
                   !host.controller->state().networkStarted;
        });
        host.controller->ChessTimerTimer();
        challenger.controller->ChessTimerTimer();
        start();
    }
    Node host, challenger;
};

void click(Node& node, const char* square) {
    const GameState& s = node.controller->state();
    node.controller->ChessImageMouseDown(MouseButton::Left,
                                         transformSquare(sq(square), s.shownTransform));
}

void BM_MoveLatency(benchmark::State& state) {
    Ring ring;
    // Horses out and back: the same four moves again and again.
    const char* moves[][2] = {{"h0", "g2"}, {"h9", "g7"}, {"g2", "h0"}, {"g7", "h9"}};
    int ply = 0;
    for (auto _ : state) {
        if (ring.host.controller->state().history.count >= 300) {
            state.PauseTiming();
            ring.restart();
            ply = 0;
            state.ResumeTiming();
        }
        const bool hostMoves =
            ring.host.controller->state().sideToMove == ring.host.controller->state().mySide;
        Node& mover = hostMoves ? ring.host : ring.challenger;
        Node& receiver = hostMoves ? ring.challenger : ring.host;
        const int before = receiver.controller->state().history.count;
        click(mover, moves[ply % 4][0]);
        click(mover, moves[ply % 4][1]);
        pumpUntil([&] {
            return receiver.view.animations.size() > 0 &&
                   receiver.controller->state().history.count == before + 1;
        });
        ++ply;
    }
    state.SetLabel("click on one side to the move on the other's board");
}
BENCHMARK(BM_MoveLatency)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// A peer that counts the messages it reads.
struct CountingPeer {
    explicit CountingPeer(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            for (const QByteArray& m : reader.feed(socket.readAll())) {
                if (m.startsWith("tmslTalk")) ++lines;
            }
        });
    }
    void settle() {
        for (const QByteArray& m : reader.flush()) {
            if (m.startsWith("tmslTalk")) ++lines;
        }
    }
    QTcpSocket socket;
    MessageReader reader;
    long lines = 0;
};

void BM_ChatRelayToTenPeers(benchmark::State& state) {
    constexpr int kWatchers = 9;
    const int burst = static_cast<int>(state.range(0));
    // The peers write as fast as they can: what is measured is the relay
    // itself, not the limits that hold one peer to a person's pace.
    ServerSocket::setDefaultPeerLimits(PeerLimits{});
    Node host;
    host.controller->setNetworkPort(0);
    host.controller->startNetworkRole(NetworkRole::Host, QStringLiteral("甲"));
    const quint16 port = host.controller->networkListeningPort();
    std::vector<std::unique_ptr<CountingPeer>> peers;
    peers.push_back(std::make_unique<CountingPeer>(port));
    pumpUntil([&] { return peers[0]->socket.state() == QAbstractSocket::ConnectedState; });
    peers[0]->socket.write(encodeMessage(MessageKind::Enemy, QStringLiteral("乙")));
    pumpUntil([&] { return host.controller->state().mode.network(); });
    for (int i = 0; i < kWatchers; ++i) {
        peers.push_back(std::make_unique<CountingPeer>(port));
        CountingPeer& w = *peers.back();
        pumpUntil([&] { return w.socket.state() == QAbstractSocket::ConnectedState; });
        w.socket.write(encodeMessage(MessageKind::Watcher, QStringLiteral("w%1").arg(i)));
        pumpUntil([&] { return host.controller->networkGame().peerCount() == i + 2; });
    }
    long relayed = 0;
    for (auto _ : state) {
        // Every peer writes `burst` lines; the host passes each on to the
        // nine other peers.
        std::vector<long> expected;
        for (auto& p : peers) expected.push_back(p->lines + long(burst) * kWatchers);
        for (int i = 0; i < burst; ++i) {
            peers[0]->socket.write(encodeMessage(MessageKind::TalkEne, QByteArray("a line")));
            for (int w = 1; w <= kWatchers; ++w) {
                peers[w]->socket.write(encodeMessage(MessageKind::TalkWat, QByteArray("a line")));
            }
        }
        pumpUntil([&] {
            for (std::size_t p = 0; p < peers.size(); ++p) {
                peers[p]->settle();
                if (peers[p]->lines < expected[p]) return false;
            }
            return true;
        });
        relayed += long(burst) * (1 + kWatchers);
    }
    state.SetItemsProcessed(relayed);
    state.SetLabel("lines passed on (each to 9 peers)");
    ServerSocket::setDefaultPeerLimits(ServerSocket::standardLimits());
}
BENCHMARK(BM_ChatRelayToTenPeers)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
