// The computer's turn: handing the position to the engine, running the
// search on a ThinkThread while the window stays responsive, taking the
// result over on the user-interface thread as if a player had moved, the
// thinking notice, pondering on the player's time, and the forced move.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "game/players/thinkthread.h"
#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
class ModalGate;
class SearchEngine;
class GameFlow;
class GameEnds;
class Demonstration;

class ComputerTurn : public QObject {
    Q_OBJECT
public:
    ComputerTurn(GameState& state, GameView& view, ModalGate& gate, SearchEngine& engine,
                 GameFlow& flow, GameEnds& ends, Demonstration& demo)
        : state_(state),
          view_(view),
          gate_(gate),
          engine_(engine),
          flow_(flow),
          ends_(ends),
          demo_(demo) {}

    // A normal search for colour. While an abandoned search still runs, the
    // new one starts as soon as the old thread has ended.
    void startThinking(Colour colour);
    void ThinkDone();
    void ForceMoveBtnClick();
    // The user moved (canonical squares) while a ponder ran or waited.
    void userMovedWhilePondering(Square origin, Square destination);
    // Any command that changes the position or the sides: the running
    // search's result is to be discarded.
    void abandonSearch();
    // Settings: the running normal search takes the new priority at once.
    void changePriority(int priority);
    // Waits for a running thread (shut-down).
    void waitForWorker();

    // A thread runs, or its end waits to be taken over.
    bool workerAlive() const { return !worker_.isNull() || endPending_; }
    // The thinking thread's priority in the last search started (tests).
    int lastPriority() const { return lastPriority_; }

private slots:
    void workerFinished();

private:
    // The worker's end, taken over once no question is open.
    void takeOverEnd();
    void startWorker(Colour colour, int priority);
    void startPonder();
    void thinkingNotice();
    void pushLimits();

    GameState& state_;
    GameView& view_;
    ModalGate& gate_;
    SearchEngine& engine_;
    GameFlow& flow_;
    GameEnds& ends_;
    Demonstration& demo_;
    QPointer<ThinkThread> worker_;
    std::optional<Colour> deferredStart_;
    bool endPending_ = false;
    int lastPriority_ = 3;
};

}  // namespace tamsel
