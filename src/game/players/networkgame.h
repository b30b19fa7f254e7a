// The network game: the other player (and the watchers) on the far end of
// a TCP connection, playing the part the computer plays in a game against
// it. An arriving move enters the move path as the computer's does; a local
// move leaves through here. This class takes a role (host, challenger,
// watcher), admits and refuses newcomers, greets, handles every departure,
// sends, dispatches what arrives, carries the moves and the watchers'
// position updates, and the chat. The exchanges that need the other
// player's consent are Negotiations'.
//
// Everything that arrives is untrusted: a message is handled only from
// the connection that may send it and in a state in which it makes sense,
// and its payload is checked before anything changes.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "game/activities/newgamechoice.h"
#include "net/clientsocket.h"
#include "net/message.h"
#include "net/serversocket.h"
#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
class ModalGate;
class GameFlow;
class ComputerTurn;
class GameEnds;
class Clocks;
class Negotiations;

// A name in notices: “name”.
QString quoted(const QString& name);

class NetworkGame : public QObject {
    Q_OBJECT
public:
    NetworkGame(GameState& state, GameView& view, ModalGate& gate, GameFlow& flow,
                ComputerTurn& computer, GameEnds& ends, Clocks& clocks, Negotiations& negotiations);
    ~NetworkGame() override;

    // Taking a role, as the new-game dialog's role buttons do. `address`
    // skips the address prompt (the command line gives it).
    void startRole(NetworkRole role, const QString& name, const std::optional<QString>& address);
    // Esc in the waiting dialog: the attempt is given up.
    void WaitingCancelled();
    // The chat input's line.
    void TalkComboSend(const QString& text);
    // A local move has been recorded and shown (from, to: shown squares).
    void localMoveMade(Square from, Square to, bool gaveCheck);
    // The game here is over for good (the end button, a new game, an
    // immediate game against the computer): the connections go, and the
    // peers see an ordinary departure (a host tells its watchers first).
    void leave();
    // The window closes.
    void shutDown();

    // The host's position update to its watchers; does nothing elsewhere.
    // The start from a set-up position sends the special form.
    void sendPositionUpdate(bool setupStart = false);
    // On the host: tells the watchers what a position cannot show (a
    // resignation, a draw agreed, an offer refused) as a chat line of the
    // host's, which any watcher shows.
    void noticeWatchers(const QString& text);
    // How such a notice begins.
    static inline const QString kWatcherNotice = QStringLiteral("通知：");
    void sendToOpponent(const QByteArray& message);
    void sendToWatchers(const QByteArray& message, const PeerConnection* skip = nullptr);

    // Whether the other player has gone (or is going): the common rule of
    // every question to the user.
    bool peerGone() const;
    bool watcherMode() const { return watcherMode_; }
    bool isHost() const { return ServerSocket1.isListening(); }
    const QString& ownName() const { return ownName_; }
    const QString& opponentName() const { return opponentName_; }
    const QString& watcherName() const { return watcherName_; }
    const QString& hostAddress() const { return hostAddress_; }
    const QByteArray& lastReceived() const { return lastReceived_; }
    // Admitted peers: the challenger first, then the watchers.
    int peerCount() const { return static_cast<int>(peers_.size()); }

    // The port to listen on and to connect to; 0 listens on any free port.
    void setPort(quint16 port) { port_ = port; }
    quint16 listeningPort() const { return ServerSocket1.port(); }

private:
    struct PeerEntry {
        QPointer<PeerConnection> socket;
        const PeerConnection* id = nullptr;  // identifies the peer after its socket is gone
        QString address;
        QString name;
    };

    // Roles.
    void startHost(const QString& name);
    void joinAsChallenger(const QString& name, const std::optional<QString>& address);
    void joinAsWatcher(const QString& name, const std::optional<QString>& address);
    void roleHeading(const char* heading, bool player);
    // After the waiting dialog: the board prepared for play, or everything
    // closed again when nobody came.
    void finishRoleStart();
    void closeEndpoints(bool tellWatchers);
    void showNames();

    // Host side.
    void ServerSocket1ClientConnect(PeerConnection* connection);
    void ServerSocket1ClientRead(PeerConnection* connection, const QByteArray& text);
    void ServerSocket1ClientDisconnect(const PeerConnection* connection);
    void hostRead(PeerConnection* connection, const QByteArray& text);
    void admitChallenger(PeerConnection* connection, const QString& name);
    void admitWatcher(PeerConnection* connection, const QString& name);
    void relayWatcherLine(int position, const QByteArray& payload);
    int peerPosition(const PeerConnection* connection) const;
    void schedulePendingClose();

    // Challenger and watcher side.
    void ClientSocket1Connect();
    void ClientSocket1Read(const QByteArray& text);
    void ClientSocket1Disconnect();
    void serverGreeting(const QString& name);
    void welcomed(const QByteArray& payload);
    void showRelayedWatcherLine(const QByteArray& payload);
    // The position update: false (and nothing changed) when malformed.
    bool applyPositionUpdate(QByteArrayView payload);
    // A watcher follows the game through the position updates: a piece
    // moved is a move (the list's line, the marks, the clocks), the position
    // of one or two plies ago a take-back, anything else a new position.
    void followPositionUpdate(QByteArrayView payload);
    // On a watcher: the game is over when a general was taken or the side to
    // move has no legal move.
    void watchedGameEnds(Colour toMove);
    void watchedOver();
    // A host's notice to its watchers (a chat line from the host): a
    // resignation or an agreed draw ends the watched game.
    void watcherNoticeReceived(const QString& line);
    static bool positionUpdateValid(QByteArrayView payload);

    // Both.
    void gameMessage(const Message& message);
    void moveReceived(QByteArrayView payload);
    // A move took a general: the game ends with `message`, and the board is
    // prepared for the next game with the sides changed.
    void generalCaptured(const char* message);
    void notice(const QString& text);
    QByteArray positionUpdatePayload(bool setupStart) const;

    GameState& state_;
    GameView& view_;
    ModalGate& gate_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    GameEnds& ends_;
    Clocks& clocks_;
    Negotiations& negotiations_;
    ServerSocket ServerSocket1;
    ClientSocket ClientSocket1;
    quint16 port_;
    std::vector<PeerEntry> peers_;
    QString ownName_;       // on a watcher: the host's
    QString opponentName_;  // on a watcher: the challenger's
    bool watchedGameOver_ = false;  // on a watcher: the game seen has ended
    QString watcherName_;   // on a watcher: its own; on the host: the last looked up
    QString hostAddress_;
    QByteArray lastReceived_;
    bool watcherMode_ = false;
    bool awaitingPeer_ = false;  // the waiting dialog is up
    bool pendingClose_ = false;
};

}  // namespace tamsel
