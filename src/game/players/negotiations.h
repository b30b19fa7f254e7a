// What neither player of a network game may do alone: take moves back,
// agree a draw, swap sides, give pieces as odds and start, play from a
// set-up position, continue a saved game; and resigning, which only tells.
// Each is a request that the other side's user answers, carried by the
// messages of the network game. An answer is taken only while this side
// waits for it, so a stray answer cannot change one board alone.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>

#include "net/message.h"
#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
class GameFlow;
class GameEnds;
class PlayerCommands;
class NetworkGame;
class PositionSetup;
struct PositionTextGame;

class Negotiations {
public:
    Negotiations(GameState& state, GameView& view, GameFlow& flow, GameEnds& ends,
                 PlayerCommands& commands, NetworkGame& network, PositionSetup& setup)
        : state_(state),
          view_(view),
          flow_(flow),
          ends_(ends),
          commands_(commands),
          network_(network),
          setup_(setup) {}

    // The local commands in a network game.
    void startPressed();              // KaiZhanBtn
    void askTakeBack();               // RepentBtn, with a move to take back
    void offerDraw();                 // the draw item, after its confirmation
    void resigned();                  // the resign item, after its confirmation
    void sidePressed(Colour colour);  // the side button of `colour`
    void askSetup();                  // the set-up command
    // The board menu's set-up command in a network game: the peer is asked
    // first, by a player between games.
    void askSetupFromBoard();
    // The continue command: the chosen game file's position text is shown
    // here and offered to the peer. False, with nothing changed or sent,
    // when the text cannot be played.
    bool offerContinuation(const std::string& positionText);

    // A received game message (not a move); the result is the reply.
    QByteArray received(const Message& message);

    // The commands before the start: start, the side buttons, set-up,
    // handicap and continue.
    void setPreStart(bool enabled);
    // The side buttons show the local player's colour.
    void showOwnColour();
    // A network game ended here and the next one is prepared.
    void gameEnded();
    // A network game has just ended here (its end may still be carried
    // out on the next clock tick).
    void gameOverHere();
    // The peer has gone: no answer is waited for any more.
    void forget();

private:
    // The board string of the position as red sees it.
    static std::string canonicalString(const GameState& s);
    // The question to the user: the peer's name and the request. Nothing
    // when the peer left while the user was being asked; the board is then
    // put away as after a departure and nothing is sent.
    std::optional<bool> askUser(const char* request);
    void notice(const QString& text);
    // The end of the last game, if it is still to be carried out, is
    // carried out now: the next one must not start on its board.
    void settlePendingEnd();
    void endSound();
    void takeBack(int plies);

    QByteArray takeBackAsked();
    void takeBackAnswered(bool yes);
    QByteArray drawOffered();
    void drawAnswered(bool yes);
    void resignReceived();
    QByteArray swapAsked();
    void swapAnswered(bool yes);
    void ownHalfInColour();
    QByteArray startReceived(QByteArrayView handicap);
    void handicapRefused();
    void startAcknowledged();
    void playBegins();
    void setupStart();
    QByteArray setupAsked();
    void setupAnswered(bool yes);
    QByteArray positionReceived(QByteArrayView text);
    void continuationAnswered(bool yes);
    void loadGame(const PositionTextGame& game, bool listMoves);
    void continuedGameStarts(const char* heading);
    void restoreOwnHalf(Colour side);

    GameState& state_;
    GameView& view_;
    GameFlow& flow_;
    GameEnds& ends_;
    PlayerCommands& commands_;
    NetworkGame& network_;
    PositionSetup& setup_;
    // Requests of this side still waiting for their answer.
    int takeBacksAsked_ = 0;
    int drawsAsked_ = 0;
    bool swapAsked_ = false;
    bool setupAsked_ = false;
    bool continuationAsked_ = false;
    bool startSent_ = false;
    // Play has begun on this side (both starts were seen): when both
    // players press start at once, each hears the other's start before its
    // own is acknowledged, and the game must begin only once.
    bool begun_ = false;
    // The colour before a continuation was offered or received; it comes
    // back when the continuation is refused.
    Colour sideBeforeContinuation_ = kRed;
};

}  // namespace tamsel
