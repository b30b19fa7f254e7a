/*
 * Sends the user's chat lines and relays watchers' ones. The outgoing text passes
 * neutralisedFreeText, while the local view shows it through plainLine. The host rebuilds a
 * watcher's line as the writer's name, kFieldSeparator and the text, and showRelayedWatcherLine
 * splits that form again on the receiving side.
 */
#include "game/players/networkgame.h"

#include "game/gameview.h"
#include "game/model/gamestate.h"

// The chat: every line goes to the host, which passes it on to everybody
// but its writer. Lines from the network are shown as plain text.

namespace tamsel {

void NetworkGame::TalkComboSend(const QString& text) {
    const GameState& s = state_;
    if (!s.mode.network()) return;
    const QString line = neutralisedFreeText(text);
    // A watcher sends only to the host's client socket and labels its own line with watcherName_.
    if (watcherMode_) {
        ClientSocket1.send(encodeMessage(MessageKind::TalkWat, line));
        view_.addChatLine(plainLine(text), ChatKind::Watcher, watcherName_);
        return;
    }
    sendToOpponent(encodeMessage(MessageKind::TalkEne, line));
    if (ServerSocket1.isListening()) sendToWatchers(encodeMessage(MessageKind::TalkSer, line));
    view_.addChatLine(plainLine(text), ChatKind::Own);
}

void NetworkGame::relayWatcherLine(int position, const QByteArray& payload) {
    const QString name = peers_[position].name;
    watcherName_ = name;
    const QString line = plainLine(payloadText(payload));
    QByteArray relayed = encodeMessage(MessageKind::TalkWat, name);
    relayed += kFieldSeparator;
    relayed += wireText(line);
    if (peers_.front().socket) peers_.front().socket->send(relayed);
    // The writer's id is passed so that the line does not go back to it.
    sendToWatchers(relayed, peers_[position].id);
    view_.addChatLine(line, ChatKind::PeerWatcher, name);
}

void NetworkGame::showRelayedWatcherLine(const QByteArray& payload) {
    const qsizetype separator = payload.indexOf(kFieldSeparator);
    // A payload without a separator is dropped unshown.
    if (separator < 0) return;
    const QString name = plainLine(payloadText(QByteArrayView(payload).first(separator)));
    const QString line = plainLine(payloadText(QByteArrayView(payload).sliced(separator + 1)));
    view_.addChatLine(line, ChatKind::PeerWatcher, name);
}

}  // namespace tamsel
