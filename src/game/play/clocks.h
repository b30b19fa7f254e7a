// The two thinking clocks and the other jobs of the 100 ms ChessTimer:
// deferred game ends, the network cooldowns and the blinking icon.
#pragma once

#include <QString>
#include <QTimer>

namespace tamsel {

struct GameState;
class GameView;
class GameEnds;

// Hours without a leading zero, minutes and seconds with one: "1:02:05".
QString clockText(int seconds);

class Clocks {
public:
    Clocks(GameState& state, GameView& view, GameEnds& ends);

    void ChessTimerTimer();

    // ChessTimer runs while a game runs; its ticks call ChessTimerTimer.
    void setTimerEnabled(bool on);
    // Whether ChessTimer really runs. Tests that count clock seconds switch
    // it off and call ChessTimerTimer themselves.
    void setRealTimer(bool on);
    void stop() { timer_.stop(); }

private:
    GameState& state_;
    GameView& view_;
    GameEnds& ends_;
    QTimer timer_;
    bool realTimer_ = true;
};

}  // namespace tamsel
