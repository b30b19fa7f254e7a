/*
 * Runs the networked side of a game: this side either hosts, listening with peers_ holding the
 * challenger at index 0 and admitted watchers after it, or connects out through the one client
 * socket as a challenger or a watcher. Taking a role resets the board and controls, sets the names
 * and opens a socket, and the waiting dialog stays up until finishRoleStart runs, either when a
 * peer is admitted or greeted or when the attempt is given up. Every socket event except a new
 * connection is deferred through ModalGate::whenFree, and reading pauses while the gate is busy.
 * Arriving text is parsed, each kind is accepted only from the position or role allowed to send
 * it, and game messages go to moveReceived or to Negotiations, whose reply is sent straight back.
 */
#include "game/players/networkgame.h"

#include "game/gameview.h"
#include "game/modalgate.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/players/negotiations.h"
#include "game/shown.h"
#include "net/netport.h"
#include "rules/boardtransform.h"

// Roles, connections, admission, greetings, departures and the dispatch of
// what arrives. Moves and position updates are in networkgame_play.cpp, the
// chat in networkgame_chat.cpp.

namespace tamsel {

namespace {

// The names used when the caller passes an empty one: the first for a host or challenger, the
// second for a watcher.
constexpr const char* kDefaultPlayerName = "自己";
constexpr const char* kDefaultWatcherName = "观棋要语";
// Names longer than this are cut: they only have to be recognisable.
constexpr int kMaxNameLength = 32;

// Reduces a payload to one plain text line and keeps its first kMaxNameLength characters, so a
// 40-character name keeps 32.
QString peerName(QByteArrayView payload) {
    return plainLine(payloadText(payload)).left(kMaxNameLength);
}

}  // namespace

// Wraps the name in typographic quotes for notices; an empty name gives just the two quote marks.
QString quoted(const QString& name) {
    return QStringLiteral("“") + name + QStringLiteral("”");
}

// The collaborators are held by reference, so they must outlive this object; the port comes from
// configuredNetPort() and setPort can change it before a role starts.
NetworkGame::NetworkGame(GameState& state, GameView& view, ModalGate& gate, GameFlow& flow,
                         ComputerTurn& computer, GameEnds& ends, Clocks& clocks,
                         Negotiations& negotiations)
    : state_(state),
      view_(view),
      gate_(gate),
      flow_(flow),
      computer_(computer),
      ends_(ends),
      clocks_(clocks),
      negotiations_(negotiations),
      port_(configuredNetPort()) {
    // Nothing is read from the network while the user is being asked: what
    // the peers send waits in the sockets, not in memory behind the gate.
    connect(&gate_, &ModalGate::busyChanged, this, [this](bool busy) {
        ServerSocket1.setReadingPaused(busy);
        ClientSocket1.setReadingPaused(busy);
    });
    // A new connection is answered at once, not through the gate: the handler only sends the
    // host's greeting and changes no state.
    connect(&ServerSocket1, &ServerSocket::clientConnect, this,
            &NetworkGame::ServerSocket1ClientConnect);
    connect(&ServerSocket1, &ServerSocket::clientRead, this, &NetworkGame::ServerSocket1ClientRead);
    // Only the pointer value is kept as an identity, because the connection may be destroyed
    // before the gate frees; peerPosition matches it against PeerEntry::id.
    connect(&ServerSocket1, &ServerSocket::clientDisconnect, this,
            [this](PeerConnection* connection) {
                const PeerConnection* id = connection;
                gate_.whenFree([this, id] { ServerSocket1ClientDisconnect(id); });
            });
    connect(&ClientSocket1, &ClientSocket::connected, this,
            [this] { gate_.whenFree([this] { ClientSocket1Connect(); }); });
    // The text is captured by value, so the deferred call still has it after the signal has
    // returned.
    connect(&ClientSocket1, &ClientSocket::read, this, [this](const QByteArray& text) {
        gate_.whenFree([this, text] { ClientSocket1Read(text); });
    });
    connect(&ClientSocket1, &ClientSocket::disconnected, this,
            [this] { gate_.whenFree([this] { ClientSocket1Disconnect(); }); });
}

// Closing here lets a host tell its watchers it is quitting before the sockets are destroyed.
NetworkGame::~NetworkGame() {
    shutDown();
}


void NetworkGame::notice(const QString& text) {
    view_.addChatLine(shown(text), ChatKind::Notice);
}

void NetworkGame::showNames() {
    view_.setChatNames(ownName_, opponentName_);
}

// ------------------------------------------------------------------ roles

void NetworkGame::startRole(NetworkRole role, const QString& name,
                            const std::optional<QString>& address) {
    GameState& s = state_;
    GameView& view = view_;
    // Whatever was played before is given up: a network game is the only
    // game on the board.
    computer_.abandonSearch();
    // The network peer is dropped only after closeEndpoints(true) has told the watchers of an
    // earlier hosted game that it is over.
    s.mode.dropOpponent({Opponent::Computer, Opponent::SameMachine});
    s.mode.enter(Activity::Play);
    s.choicePending = false;
    closeEndpoints(true);
    s.mode.dropOpponent(Opponent::NetworkPeer);
    s.networkStarted = false;
    watcherMode_ = false;
    opponentName_.clear();
    watcherName_.clear();
    // Negotiations with the earlier peer are forgotten before a new peer can send anything.
    negotiations_.forget();

    // The new game's common steps.
    clocks_.setTimerEnabled(false);
    flow_.gameReset(false);
    view.setControlEnabled(Control::LeftRightBtn, false);
    view.setControlEnabled(Control::UpDownBtn, false);
    // The move history is emptied, so the new game starts with no moves to step back through.
    s.history.count = 0;
    view.setControlChecked(Control::ZiDong, false);
    view.setControlEnabled(Control::ZiDong, false);
    for (Control control : {Control::YanShi_Change, Control::Save, Control::SaveAs}) {
        view.setControlEnabled(control, false);
    }
    s.board.clear();
    s.shownTransform = kIdentity;

    // Set before the role starts, so that a role that gives up at once (the port cannot be opened,
    // the prompt is cancelled) still passes the check in finishRoleStart.
    awaitingPeer_ = true;
    switch (role) {
        case NetworkRole::Host:
            startHost(name);
            break;
        case NetworkRole::Challenger:
            joinAsChallenger(name, address);
            break;
        case NetworkRole::Watcher:
            joinAsWatcher(name, address);
            break;
    }
}

void NetworkGame::roleHeading(const char* heading, bool player) {
    GameView& view = view_;
    view.clearChat();
    view.addChatLine(shown(heading), ChatKind::Heading);
    if (player) {
        notice("点击“开战”前可以进行交换棋子、让子、续盘和摆局等操作；但要经过对方的同意！");
        notice("可在右边进行聊天(输入内容后回车).");
        notice("点“开战”就可进行对战!");
    } else {
        notice("作为旁观者只能观看和参与聊天！");
    }
}

void NetworkGame::startHost(const QString& name) {
    GameState& s = state_;
    // The host always plays red and the challenger black.
    s.mySide = kRed;
    negotiations_.showOwnColour();
    ownName_ = name.isEmpty() ? QString::fromUtf8(kDefaultPlayerName) : name;
    s.myName = ownName_;
    view_.setLabel(Label::MyLabel, ownName_, LabelColour::Unchanged);
    showNames();
    // The heading comes before the failure notice because roleHeading clears the chat; the other
    // order would erase the notice.
    const bool listening = ServerSocket1.listen(port_);
    roleHeading("网络对战之擂主！", true);
    if (!listening) {
        // Another program holds the port: nobody could ever come.
        notice("网络端口打不开，不能作为擂主！");
        // With awaitingPeer_ still true and no network opponent, finishRoleStart closes the
        // endpoints and enables New Game again.
        finishRoleStart();
        return;
    }
    view_.showWaiting(shown("与对方的连接中...(Esc键取消)"));
}

void NetworkGame::joinAsChallenger(const QString& name, const std::optional<QString>& address) {
    GameState& s = state_;
    s.mySide = kBlack;
    // A given address skips the prompt; a cancelled prompt returns no value.
    std::optional<QString> typed = address;
    if (!typed) {
        typed = view_.promptText(
            TextPrompt{shown("请输入主机地址"), shown("地址或名称:"), hostAddress_});
    }
    if (!typed) {
        // Cancelling resets the game and ends the attempt, with no socket opened.
        flow_.gameReset(true);
        finishRoleStart();
        return;
    }
    // An address of only spaces trims to empty: no connection is opened and no name or heading is
    // set, yet the waiting dialog still opens, and Esc then ends the attempt through
    // finishRoleStart.
    hostAddress_ = typed->trimmed();
    if (!hostAddress_.isEmpty()) {
        ClientSocket1.open(hostAddress_, port_);
        ownName_ = name.isEmpty() ? QString::fromUtf8(kDefaultPlayerName) : name;
        s.myName = ownName_;
        view_.setLabel(Label::MyLabel, ownName_, LabelColour::Unchanged);
        showNames();
        negotiations_.showOwnColour();
        roleHeading("网络对战之攻擂者！", true);
    }
    view_.showWaiting(shown("与对方的连接中...(Esc键取消)"));
}

void NetworkGame::joinAsWatcher(const QString& name, const std::optional<QString>& address) {
    GameView& view = view_;
    // Set before the connection opens because ClientSocket1Connect reads it to choose the Watcher
    // greeting.
    watcherMode_ = true;
    std::optional<QString> typed = address;
    if (!typed) {
        typed = view.promptText(
            TextPrompt{shown("请输入主机地址"), shown("地址或名称:"), hostAddress_});
    }
    if (!typed) {
        // A cancelled attempt leaves no trace: a later challenger attempt
        // must not announce itself as a watcher.
        watcherMode_ = false;
        flow_.gameReset(true);
        finishRoleStart();
        return;
    }
    hostAddress_ = typed->trimmed();
    if (!hostAddress_.isEmpty()) {
        flow_.gameReset(true);
        ClientSocket1.open(hostAddress_, port_);
        watcherName_ = name.isEmpty() ? QString::fromUtf8(kDefaultWatcherName) : name;
        // Nobody moves on a watcher's board: its position comes only from the host's updates.
        state_.sideToMove = kNobody;
        negotiations_.setPreStart(false);  // a watcher only watches
        view.showPlayerPanels(true);
        view.setControlEnabled(Control::NewGame, false);
        view.setControlEnabled(Control::EndBtn, true);
        roleHeading("网络对战之旁观者！", false);
    }
    view.showWaiting(shown("与对方的连接中...(Esc键取消)"));
}

// With no attempt in progress only the dialog closes; otherwise the attempt ends as if nobody
// came, unless a peer has already made this a network game.
void NetworkGame::WaitingCancelled() {
    if (awaitingPeer_) {
        finishRoleStart();
    } else {
        view_.closeWaiting();
    }
}

void NetworkGame::finishRoleStart() {
    GameState& s = state_;
    GameView& view = view_;
    // Runs once per attempt: the flag is cleared here, so a peer arriving after Esc, or Esc after
    // the peer's arrival, finds nothing left to do.
    if (!awaitingPeer_) return;
    awaitingPeer_ = false;
    view.closeWaiting();
    // No opponent was admitted or greeted: everything opened for the attempt is closed.
    if (!s.mode.network()) {
        closeEndpoints(false);
        watcherMode_ = false;
        view.setControlEnabled(Control::NewGame, true);
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    // A watcher's board comes from the host's position in welcomed, not from a fresh set-up.
    if (watcherMode_) return;
    s.history.count = 0;
    // Sets up the pieces seen from this player's side, then derives the shown orientation from
    // that board.
    fillHalf(s.board, true, s.mySide);
    s.shownTransform = shownTransformOf(s.board);
    flow_.redraw(false);
    view.clearMoveList();
    s.mode.leave({Activity::Guess, Activity::Study});
    s.choicePending = false;
    view.setControlEnabled(Control::BookMenus, false);
    for (Control control :
         {Control::ReadLabel, Control::NextLabel, Control::BackLabel, Control::ZiDong}) {
        view.setControlEnabled(control, false);
    }
    view.setControlEnabled(Control::EndBtn, true);
    // The commands before the start are offered from the moment both
    // players are there.
    negotiations_.setPreStart(!s.inGame);
}

// Clearing pendingClose_ makes an earlier delayed close do nothing to endpoints opened later.
void NetworkGame::closeEndpoints(bool tellWatchers) {
    if (tellWatchers) sendToWatchers(encodeMessage(MessageKind::QuitSer));
    ServerSocket1.close();
    ClientSocket1.close();
    peers_.clear();
    pendingClose_ = false;
}

void NetworkGame::leave() {
    watcherMode_ = false;
    awaitingPeer_ = false;
    closeEndpoints(true);
    negotiations_.forget();
}

void NetworkGame::shutDown() {
    // The quit notice goes out only when this side hosts; the client socket is closed in every
    // case.
    if (ServerSocket1.isListening() || !peers_.empty()) closeEndpoints(true);
    ClientSocket1.close();
}

// ------------------------------------------------------------ sending

void NetworkGame::sendToOpponent(const QByteArray& message) {
    // Outside network mode nothing is sent; the host sends to peers_[0], the challenger, and a
    // challenger or watcher has only its client connection.
    if (!state_.mode.network()) return;
    if (ServerSocket1.isListening()) {
        if (!peers_.empty() && peers_.front().socket) peers_.front().socket->send(message);
    } else {
        ClientSocket1.send(message);
    }
}

void NetworkGame::sendToWatchers(const QByteArray& message, const PeerConnection* skip) {
    // Only admitted watchers: a newcomer that has not announced itself yet
    // is told nothing.
    for (std::size_t i = 1; i < peers_.size(); ++i) {
        // Index 0 is the challenger, hence the start at 1; skip lets a notice about one watcher go
        // to every other watcher, and an entry whose socket object is destroyed is passed over.
        if (peers_[i].id == skip || !peers_[i].socket) continue;
        peers_[i].socket->send(message);
    }
}

bool NetworkGame::peerGone() const {
    if (!state_.mode.network()) return true;
    if (ServerSocket1.isListening()) {
        // On the host the peer counts as gone when there is no entry, its socket object is
        // destroyed, or it is no longer connected.
        return peers_.empty() || !peers_.front().socket || !peers_.front().socket->isConnected();
    }
    return !ClientSocket1.isConnected();
}

// ------------------------------------------------------------ host side

int NetworkGame::peerPosition(const PeerConnection* connection) const {
    // The index into peers_: 0 for the challenger, 1 and up for watchers, -1 for a connection not
    // yet admitted.
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        if (peers_[i].id == connection) return static_cast<int>(i);
    }
    return -1;
}

void NetworkGame::ServerSocket1ClientConnect(PeerConnection* connection) {
    // The endpoint has already turned away an eleventh connection.
    connection->send(encodeMessage(MessageKind::Server, neutralisedFreeText(ownName_)));
}

void NetworkGame::ServerSocket1ClientRead(PeerConnection* connection, const QByteArray& text) {
    // A QPointer, so a connection deleted before the gate frees is skipped rather than used.
    QPointer<PeerConnection> from(connection);
    gate_.whenFree([this, from, text] {
        if (from) hostRead(from, text);
    });
}

void NetworkGame::hostRead(PeerConnection* connection, const QByteArray& text) {
    // Kept even when parsing fails below, for lastReceived().
    lastReceived_ = text;
    const std::optional<Message> message = parseMessage(text, hostOrder());
    if (!message) return;
    // Each kind is taken only from the connection that may send it: the
    // greetings from newcomers, a watcher's line from a watcher, and the
    // challenger's line and every game message from the challenger.
    const int position = peerPosition(connection);
    switch (message->kind) {
        case MessageKind::Enemy:
            // A second Enemy greeting from an admitted peer is ignored; admitChallenger itself
            // refuses a newcomer while a challenger is playing.
            if (position < 0) admitChallenger(connection, peerName(message->payload));
            return;
        case MessageKind::Watcher:
            if (position < 0) admitWatcher(connection, peerName(message->payload));
            return;
        case MessageKind::TalkWat:
            if (position >= 1) relayWatcherLine(position, message->payload);
            return;
        case MessageKind::TalkEne:
            if (position == 0) {
                // The challenger's line is reduced to one plain line before it is relayed, so the
                // watchers and this chat show the same text.
                const QString line = plainLine(payloadText(message->payload));
                sendToWatchers(encodeMessage(MessageKind::TalkEne, line));
                view_.addChatLine(line, ChatKind::Opponent);
            }
            return;
        default:
            if (position == 0) gameMessage(*message);
            return;
    }
}

void NetworkGame::admitChallenger(PeerConnection* connection, const QString& name) {
    GameState& s = state_;
    GameView& view = view_;
    // A network game means a challenger is already there: the newcomer is told HaveOne and
    // dropped.
    if (s.mode.network()) {
        connection->send(encodeMessage(MessageKind::HaveOne));
        ServerSocket1.drop(connection);
        return;
    }
    opponentName_ = name;
    notice(quoted(name) + QStringLiteral("加入！"));
    // The entry's socket and id are both the connection; the id stays usable as an identity after
    // the QPointer has cleared.
    peers_.push_back({connection, connection, connection->peerAddress(), name});
    s.mode.setOpponent(Opponent::NetworkPeer);
    view.setLabel(Label::EnemyLabel, name, LabelColour::Unchanged);
    view.setPicture(Panel::Enemy, Picture::Person);
    view.setPicture(Panel::Mine, Picture::Person);
    view.showPlayerPanels(true);
    showNames();
    finishRoleStart();
}

void NetworkGame::admitWatcher(PeerConnection* connection, const QString& name) {
    GameState& s = state_;
    // Watchers are admitted only once a challenger has made this a network game; otherwise the
    // newcomer is told NotBegin and dropped.
    if (!s.mode.network()) {
        connection->send(encodeMessage(MessageKind::NotBegin));
        ServerSocket1.drop(connection);
        return;
    }
    watcherName_ = name;
    peers_.push_back({connection, connection, connection->peerAddress(), name});
    notice(quoted(name) + QStringLiteral("进来旁观！"));
    // The same Watcher message goes to the challenger and, below, to every other watcher, but not
    // back to the newcomer.
    const QByteArray joined = encodeMessage(MessageKind::Watcher, name);
    if (peers_.front().socket) peers_.front().socket->send(joined);
    // The welcome carries the challenger's name, a field separator and the current position, which
    // welcomed splits at the first separator.
    QByteArray welcome = encodeMessage(MessageKind::Client, opponentName_);
    welcome += kFieldSeparator;
    welcome += positionUpdatePayload(false);
    connection->send(welcome);
    sendToWatchers(joined, connection);
}

void NetworkGame::ServerSocket1ClientDisconnect(const PeerConnection* connection) {
    GameState& s = state_;
    GameView& view = view_;
    const int position = peerPosition(connection);
    // A connection that was never admitted, or one leaving after the network game has ended, is
    // ignored.
    if (position < 0 || !s.mode.network()) return;
    // On the host watcherName_ holds whoever was looked up last, including the challenger.
    watcherName_ = peers_[position].name;
    if (position >= 1) {
        notice(QStringLiteral("旁观者") + quoted(watcherName_) + QStringLiteral("走了."));
        const QByteArray left = encodeMessage(MessageKind::QuitWat, watcherName_);
        if (peers_.front().socket) peers_.front().socket->send(left);
        sendToWatchers(left, connection);
        // Erased only after the notices, which use the entry's name; the later watchers each move
        // down one place.
        peers_.erase(peers_.begin() + position);
        return;
    }
    // The challenger has gone: the game is over and the ring closes.
    if (s.settings.soundOn) view.playSound(Sound::End);
    notice(quoted(opponentName_) + QStringLiteral("退出了."));
    // The watchers learn it before the box below waits for this user.
    sendToWatchers(encodeMessage(MessageKind::QuitCli));
    view.showMessage(shown(quoted(opponentName_) + QStringLiteral("走了.")));
    negotiations_.forget();
    s.mode.dropOpponent(Opponent::NetworkPeer);
    ends_.gameOver(-1);
    flow_.gameReset(true);
    view.showPlayerPanels(false);
    opponentName_.clear();
    watcherName_.clear();
    view.setControlEnabled(Control::EndBtn, false);
    // The watchers are not dropped here; the listening socket and the list go after the delay.
    schedulePendingClose();
}

void NetworkGame::schedulePendingClose() {
    // Closed a moment later, once the notices have gone out; the watchers
    // then go through their own departures.
    pendingClose_ = true;
    // After 100 ms the listening socket closes and the list empties, unless closeEndpoints has run
    // first and cleared pendingClose_.
    QTimer::singleShot(100, this, [this] {
        if (!pendingClose_) return;
        pendingClose_ = false;
        ServerSocket1.close();
        peers_.clear();
    });
}

// ------------------------------------------------------ challenger, watcher

void NetworkGame::ClientSocket1Connect() {
    // The greeting's kind tells the host whether to admit this side as a challenger or as a
    // watcher.
    if (watcherMode_) {
        ClientSocket1.send(encodeMessage(MessageKind::Watcher, neutralisedFreeText(watcherName_)));
    } else {
        ClientSocket1.send(encodeMessage(MessageKind::Enemy, neutralisedFreeText(ownName_)));
    }
}

void NetworkGame::ClientSocket1Read(const QByteArray& text) {
    GameState& s = state_;
    GameView& view = view_;
    lastReceived_ = text;
    const std::optional<Message> message =
        parseMessage(text, watcherMode_ ? watcherOrder() : challengerOrder());
    if (!message) return;
    const QByteArray& payload = message->payload;
    switch (message->kind) {
        case MessageKind::Server:
            // The host sends this on every connection; serverGreeting treats it differently for a
            // watcher and a challenger.
            serverGreeting(peerName(payload));
            return;
        case MessageKind::Client:
            // Only a watcher takes the welcome with the position.
            if (watcherMode_) welcomed(payload);
            return;
        case MessageKind::Watcher:
            if (s.mode.network()) notice(quoted(peerName(payload)) + QStringLiteral("进来旁观"));
            return;
        case MessageKind::TalkWat:
            if (s.mode.network()) showRelayedWatcherLine(payload);
            return;
        case MessageKind::TalkEne:
            if (s.mode.network())
                view.addChatLine(plainLine(payloadText(payload)), ChatKind::Opponent);
            return;
        case MessageKind::HaveOne:
            notice(QStringLiteral("已经有攻擂者了,自己可以作为旁观者加入!"));
            flow_.gameReset(true);
            return;
        case MessageKind::NotBegin:
            notice(QStringLiteral("还没有开战，不能旁观。"));
            // Cleared so a later challenger attempt does not greet as a watcher.
            watcherMode_ = false;
            flow_.gameReset(true);
            return;
        case MessageKind::TalkSer:
            if (watcherMode_ && s.mode.network()) {
                const QString line = plainLine(payloadText(payload));
                view.addChatLine(line, ChatKind::Own);
                // Checked after it is shown: a host's notice line may end the watched game.
                watcherNoticeReceived(line);
            }
            return;
        case MessageKind::QuitWat:
            if (s.mode.network()) {
                notice(QStringLiteral("旁观者") + quoted(peerName(payload)) +
                       QStringLiteral("走了。"));
            }
            return;
        case MessageKind::QuitCli:
            // A challenger ignores QuitCli; on a watcher the game is reset but the connection to
            // the host stays open.
            if (!watcherMode_ || !s.mode.network()) return;
            notice(quoted(opponentName_) + QStringLiteral("走了。"));
            view.showMessage(shown(quoted(opponentName_) + QStringLiteral("走了。棋局结束。")));
            flow_.gameReset(true);
            negotiations_.setPreStart(false);
            view.setControlEnabled(Control::EndBtn, false);
            return;
        case MessageKind::QuitSer:
            if (!watcherMode_ || !s.mode.network()) return;
            // On a watcher ownName_ is the host's name, so this notice names the host.
            notice(quoted(ownName_) + QStringLiteral("走了。"));
            s.mode.dropOpponent(Opponent::NetworkPeer);
            flow_.gameReset(true);
            view.setControlEnabled(Control::EndBtn, false);
            return;
        case MessageKind::ToWQiMian:
            if (watcherMode_ && s.mode.network()) followPositionUpdate(payload);
            return;
        default:
            // Game messages are for the challenger; a watcher only watches.
            if (!watcherMode_) gameMessage(*message);
            return;
    }
}

void NetworkGame::serverGreeting(const QString& name) {
    GameState& s = state_;
    GameView& view = view_;
    if (watcherMode_) {
        // A watcher puts the host's name into ownName_ and MyLabel: it sees the game from the
        // host's side.
        ownName_ = name;
        view.setLabel(Label::MyLabel, name, LabelColour::Unchanged);
        showNames();
        return;
    }
    opponentName_ = name;
    view.setLabel(Label::EnemyLabel, name, LabelColour::Unchanged);
    view.setPicture(Panel::Enemy, Picture::Person);
    view.setPicture(Panel::Mine, Picture::Person);
    view.showPlayerPanels(true);
    showNames();
    notice(quoted(name) + QStringLiteral("已在."));
    // Setting the network opponent before finishRoleStart makes it prepare the board rather than
    // close everything.
    s.mode.setOpponent(Opponent::NetworkPeer);
    finishRoleStart();
}

void NetworkGame::welcomed(const QByteArray& payload) {
    GameState& s = state_;
    const qsizetype separator = payload.indexOf(kFieldSeparator);
    // A welcome with no separator or an invalid position is ignored, and the waiting dialog stays
    // up.
    if (separator < 0) return;
    const QByteArrayView position = QByteArrayView(payload).sliced(separator + 1);
    if (!positionUpdateValid(position)) return;
    notice(QStringLiteral("自己") + quoted(watcherName_) + QStringLiteral("进来旁观."));
    s.mode.setOpponent(Opponent::NetworkPeer);
    opponentName_ = peerName(QByteArrayView(payload).first(separator));
    view_.setLabel(Label::EnemyLabel, opponentName_, LabelColour::Unchanged);
    view_.setPicture(Panel::Enemy, Picture::Person);
    view_.setPicture(Panel::Mine, Picture::Person);
    showNames();
    // The position was validated above, so the result is not checked here.
    applyPositionUpdate(position);
    flow_.redraw(true);
    finishRoleStart();
}

void NetworkGame::ClientSocket1Disconnect() {
    GameState& s = state_;
    GameView& view = view_;
    // Only a challenger in a network game tells the user; a watcher losing the host, or a closed
    // attempt, is reset without a message.
    if (s.mode.network() && !watcherMode_) {
        if (s.settings.soundOn) view.playSound(Sound::End);
        view.showMessage(shown(quoted(opponentName_) + QStringLiteral("走了.")));
        notice(quoted(opponentName_) + QStringLiteral("退出了."));
    }
    negotiations_.forget();
    s.mode.dropOpponent(Opponent::NetworkPeer);
    watcherMode_ = false;
    ends_.gameOver(-1);
    opponentName_.clear();
    watcherName_.clear();
    flow_.gameReset(true);
    view.setControlEnabled(Control::EndBtn, false);
}

// ------------------------------------------------------------ dispatch

void NetworkGame::gameMessage(const Message& message) {
    const GameState& s = state_;
    if (!s.mode.network() || watcherMode_) return;
    // Moves take their own path; every other game message is a negotiation.
    if (message.kind == MessageKind::Move) {
        moveReceived(message.payload);
        return;
    }
    // The reply rule: an answer goes back as soon as the handler returns.
    const QByteArray reply = negotiations_.received(message);
    if (!reply.isEmpty()) sendToOpponent(reply);
}

}  // namespace tamsel
