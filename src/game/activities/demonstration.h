// The demonstration: the computer plays a game against itself from the
// initial position, at limits of its own, until an end rule or the menu
// stops it.
#pragma once

#include "engine/levels.h"

namespace tamsel {

struct GameState;
class GameView;
class ModalGate;
class GameFlow;
class ComputerTurn;
class GameEnds;
class StudyFlow;

// The demonstration's search limits: short enough to watch.
inline constexpr LevelLimits kDemoLimits{0, 1000, 2500};

class Demonstration {
public:
    Demonstration(GameState& state, GameView& view, ModalGate& gate, GameFlow& flow,
                  ComputerTurn& computer, GameEnds& ends, StudyFlow& study)
        : state_(state),
          view_(view),
          gate_(gate),
          flow_(flow),
          computer_(computer),
          ends_(ends),
          study_(study) {}

    // 演示 starts it, 结束演示 stops it.
    void YanShi_ChangeClick();
    // Switches it off (an end rule, or a command that replaces it); the
    // board is left empty with the general tips.
    void stop();
    // What the chat pane says while it runs.
    void notices();
    // After a move of the demonstration: the next search starts once the
    // move has been shown, so the game can be watched (book moves come at
    // once).
    void playOn();
    // Nothing scheduled may start a search any more (shut-down).
    void cancelPending() { ++run_; }

private:
    void start();

    GameState& state_;
    GameView& view_;
    ModalGate& gate_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    GameEnds& ends_;
    StudyFlow& study_;
    // Counts starts and stops, so a search scheduled by one run never
    // starts in another.
    int run_ = 0;
};

}  // namespace tamsel
