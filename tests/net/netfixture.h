// Network test fixtures: several controllers in one process, each with its
// scripted view, talking over real loopback sockets; and a raw peer that
// writes and reads bytes as any other program on the wire could.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <initializer_list>
#include <memory>

#include "../game/scriptedengine.h"
#include "../game/scriptedview.h"
#include "../support/eventwait.h"
#include "game/gamecontroller.h"
#include "net/message.h"
#include "net/messagereader.h"
#include "rules/boardtransform.h"
#include "../support/squares.h"

namespace tamsel::test {

// One program: controller, scripted view, scripted engine.
struct Node {
    Node() {
        controller = std::make_unique<GameController>(view, engine);
        controller->setRealTimer(false);
        controller->startUp();
    }
    ~Node() { controller.reset(); }

    const GameState& state() const { return controller->state(); }
    const NetworkGame& net() const { return controller->networkGame(); }

    // A press on a shown square.
    void click(Square s) {
        controller->ChessImageMouseDown(MouseButton::Left, s);
    }
    void move(Square from, Square to) {
        click(from);
        click(to);
    }
    void rightPress(Square s) {
        controller->ChessImageMouseDown(MouseButton::Right, s);
    }
    // The board as red sees it (canonical), whatever this side shows.
    EngineBoard canonical() const {
        EngineBoard b = state().board;
        transformBoard(b, state().shownTransform);
        return b;
    }
    // One tick of the clock timer (deferred ends).
    void tick() { controller->ChessTimerTimer(); }

    ScriptedView view;
    ScriptedEngine engine;
    std::unique_ptr<GameController> controller;
};

// A connection driven by the test, byte by byte.
struct RawPeer {
    explicit RawPeer(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket.readAll();
            raw += bytes;
            for (QByteArray& m : reader.feed(bytes)) messages << m;
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    }
    bool connected() {
        return waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    // Waits for a message starting with "tmsl" + word.
    bool waitMessage(const char* word) {
        const QByteArray start = QByteArray(kMessagePrefix) + word;
        return waitFor([&] {
            messages += reader.flush();
            for (const QByteArray& m : messages) {
                if (m.startsWith(start)) return true;
            }
            return false;
        });
    }
    bool has(const QByteArray& message) const { return messages.contains(message); }

    QTcpSocket socket;
    MessageReader reader;
    QList<QByteArray> messages;
    QByteArray raw;
    bool closed = false;
};

// A listening socket standing in for the host.
struct RawHost {
    RawHost() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] {
                const QByteArray bytes = peer->readAll();
                for (QByteArray& m : reader.feed(bytes)) messages << m;
            });
        });
    }
    quint16 port() const { return server.serverPort(); }
    bool accepted() {
        return waitFor([&] { return peer != nullptr; });
    }
    void send(const QByteArray& bytes) {
        peer->write(bytes);
        peer->flush();
    }
    bool waitMessage(const char* word) {
        const QByteArray start = QByteArray(kMessagePrefix) + word;
        return waitFor([&] {
            messages += reader.flush();
            for (const QByteArray& m : messages) {
                if (m.startsWith(start)) return true;
            }
            return false;
        });
    }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
    MessageReader reader;
    QList<QByteArray> messages;
};

// A host, a challenger and watchers on loopback.
class NetworkTest : public ::testing::Test {
protected:
    void hostGame(Node& node, const QString& name = QStringLiteral("擂主")) {
        node.controller->setNetworkPort(0);
        node.controller->startNetworkRole(NetworkRole::Host, name);
        port = node.controller->networkListeningPort();
        ASSERT_NE(port, 0);
    }
    void join(Node& node, NetworkRole role, const QString& name) {
        node.controller->setNetworkPort(port);
        node.controller->startNetworkRole(role, name, QStringLiteral("127.0.0.1"));
    }
    // Host and challenger connected, the challenger's greeting taken.
    void connectPlayers(Node& host, Node& challenger) {
        hostGame(host);
        join(challenger, NetworkRole::Challenger, QStringLiteral("攻擂者"));
        ASSERT_TRUE(waitFor([&] {
            return host.state().mode.network() && challenger.state().mode.network() &&
                   !host.view.waitingText && !challenger.view.waitingText;
        }));
    }
    void watch(Node& node, const QString& name, Node& host) {
        const int before = host.net().peerCount();
        join(node, NetworkRole::Watcher, name);
        ASSERT_TRUE(waitFor(
            [&] { return node.state().mode.network() && host.net().peerCount() == before + 1; }));
    }
    // Both players pressed start (host first) and both have begun.
    void startGame(Node& host, Node& challenger) {
        host.controller->KaiZhanBtnClick();
        challenger.controller->KaiZhanBtnClick();
        ASSERT_TRUE(waitFor([&] {
            return host.state().networkStarted && challenger.state().networkStarted &&
                   host.state().inGame && challenger.state().inGame &&
                   host.view.chatTexts().contains("楚汉大战开始，红先!") &&
                   challenger.view.chatTexts().contains("楚汉大战开始，红先!");
        }));
    }

    quint16 port = 0;
};

// The same square as black sees it (its board is turned).
inline Square turned(Square s) {
    return 89 - s;
}

// A square named as red sees the board ("h2"), as `node` shows it.
inline Square shownSquare(const Node& node, const char* name) {
    return transformSquare(sq(name), node.state().shownTransform);
}

// Moves in turn between the two players, each as "h2e2" in red's view; each
// move is waited for on the other side.
inline void playMoves(Node& host, Node& challenger, std::initializer_list<const char*> moves) {
    for (const char* m : moves) {
        Node& red = host.state().mySide == kRed ? host : challenger;
        Node& black = &red == &host ? challenger : host;
        Node& mover = red.state().sideToMove == red.state().mySide ? red : black;
        Node& other = &mover == &host ? challenger : host;
        const int before = other.state().history.count;
        mover.move(shownSquare(mover, m), shownSquare(mover, m + 2));
        ASSERT_EQ(mover.state().history.count, before + 1) << m;
        ASSERT_TRUE(waitFor([&] { return other.state().history.count == before + 1; })) << m;
    }
}

}  // namespace tamsel::test
