// A full ring under load on loopback: one host, one challenger and nine
// watchers, every one of them writing 40 chat lines a second (a busy person
// pasting, well within what the host lets one peer send) while the two
// players go on moving. Nothing may be lost, every writer's lines arrive in
// the order written, and the moves keep arriving in between. The count of
// lines is fixed; the rate the host relayed and the time a move took to
// reach the watchers are printed, not judged.
#include <QElapsedTimer>
#include <algorithm>
#include <map>

#include "netfixture.h"

namespace tamsel {
namespace {

using test::Node;
using test::sq;
using test::waitFor;

constexpr int kWatchers = 9;
constexpr int kLinesEach = 600;
constexpr int kBurst = 5;
// Each burst is followed by at least this pause: 40 lines a second at most.
constexpr int kPauseMs = 1000 * kBurst / 40;

class LoadTest : public test::NetworkTest {};

TEST_F(LoadTest, ElevenPeersChatWhileTheGameGoesOn) {
    Node host, challenger;
    std::vector<std::unique_ptr<Node>> watchers;
    connectPlayers(host, challenger);
    for (int i = 0; i < kWatchers; ++i) {
        watchers.push_back(std::make_unique<Node>());
        watch(*watchers.back(), QStringLiteral("w%1").arg(i), host);
    }
    startGame(host, challenger);

    std::vector<Node*> all{&host, &challenger};
    for (auto& w : watchers) all.push_back(w.get());
    const int peers = static_cast<int>(all.size());
    // The lines' texts carry their writer and number: "3:0017".
    const auto received = [&](const Node& n) {
        std::map<int, std::vector<int>> bySender;
        for (const auto& [text, kind] : n.view.chat) {
            if (kind == ChatKind::Notice || kind == ChatKind::Heading) continue;
            const QStringList parts = text.split(':');
            if (parts.size() != 2) continue;
            bySender[parts[0].toInt()].push_back(parts[1].toInt());
        }
        return bySender;
    };
    const auto complete = [&](const Node& n) {
        int lines = 0;
        for (const auto& [sender, numbers] : received(n)) lines += int(numbers.size());
        return lines == peers * kLinesEach;  // the own lines count too
    };

    // The players' moves, as red sees the board; red is the host.
    const char* moves[][2] = {{"h2", "e2"}, {"h9", "g7"}, {"h0", "g2"}, {"i9", "h9"}, {"i0", "h0"},
                              {"b9", "c7"}, {"b2", "c2"}, {"b7", "b3"}, {"b0", "a2"}, {"a9", "b9"}};
    int played = 0;

    // When the last move was played, and when each watcher had it.
    QElapsedTimer moveClock;
    std::vector<qint64> latencies;
    std::vector<bool> seen(kWatchers, true);
    EngineBoard afterMove;
    const auto noteArrivals = [&] {
        for (int w = 0; w < kWatchers; ++w) {
            if (!seen[w] && watchers[w]->canonical() == afterMove) {
                seen[w] = true;
                latencies.push_back(moveClock.elapsed());
            }
        }
    };

    QElapsedTimer clock;
    clock.start();
    for (int sent = 0; sent < kLinesEach; sent += kBurst) {
        for (int p = 0; p < peers; ++p) {
            for (int k = 0; k < kBurst; ++k) {
                all[p]->controller->TalkComboSend(
                    QStringLiteral("%1:%2").arg(p).arg(sent + k, 4, 10, QLatin1Char('0')));
            }
        }
        if (sent % 50 == 0 && played < 10) {
            // The side to move plays, once the last move has arrived.
            Node& mover = played % 2 == 0 ? host : challenger;
            Node& other = played % 2 == 0 ? challenger : host;
            if (other.state().history.count == played) {
                const Square from = sq(moves[played][0]), to = sq(moves[played][1]);
                mover.move(transformSquare(from, mover.state().shownTransform),
                           transformSquare(to, mover.state().shownTransform));
                ASSERT_EQ(mover.state().history.count, played + 1) << played;
                ++played;
                afterMove = mover.canonical();
                moveClock.start();
                seen.assign(kWatchers, false);
            }
        }
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < kPauseMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            noteArrivals();
            QThread::msleep(1);
        }
    }
    ASSERT_TRUE(waitFor(
        [&] {
            for (const Node* n : all) {
                if (!complete(*n)) return false;
            }
            return true;
        },
        60000));
    const double seconds = clock.elapsed() / 1000.0;

    // Every writer's lines, all of them, in order, at every peer.
    for (int p = 0; p < peers; ++p) {
        const auto bySender = received(*all[p]);
        ASSERT_EQ(int(bySender.size()), peers) << "peer " << p;
        for (const auto& [sender, numbers] : bySender) {
            ASSERT_EQ(int(numbers.size()), kLinesEach) << p << " from " << sender;
            for (int i = 0; i < kLinesEach; ++i)
                ASSERT_EQ(numbers[i], i) << p << " from " << sender;
        }
    }
    // The moves went through the flood.
    EXPECT_GE(played, 5);
    ASSERT_TRUE(waitFor([&] { return challenger.state().history.count == played; }));
    EXPECT_EQ(host.canonical(), challenger.canonical());
    for (auto& w : watchers) {
        ASSERT_TRUE(waitFor([&] { return w->state().board == host.state().board; }));
    }
    EXPECT_TRUE(host.state().mode.network());
    EXPECT_EQ(host.net().peerCount(), 1 + kWatchers);

    // The host passes on every line but its own: the challenger's to the 9
    // watchers, each watcher's to the challenger and the 8 other watchers;
    // its own lines go to all 10.
    const int relayed = (1 + kWatchers) * kLinesEach;
    const int written = kLinesEach * (kWatchers + kWatchers * kWatchers + 1 + kWatchers);
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "[ load     ] %d chat lines from %d peers at 40 lines/s each in %.2f s: the host relayed "
        "%.0f lines/s (%.0f messages written/s), none lost; %d moves played meanwhile, reaching "
        "the %d watchers in %lld to %lld ms\n",
        peers * kLinesEach, peers, seconds, relayed / seconds, written / seconds, played, kWatchers,
        latencies.empty() ? -1LL : static_cast<long long>(latencies.front()),
        latencies.empty() ? -1LL : static_cast<long long>(latencies.back()));
}

}  // namespace
}  // namespace tamsel
