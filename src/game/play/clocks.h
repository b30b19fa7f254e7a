// The two thinking clocks and the other jobs of the 100 ms ChessTimer:
// deferred game ends, the network cooldowns and the blinking icon.
#pragma once

#include <QString>

namespace tamsel {

class GameController;

// Hours without a leading zero, minutes and seconds with one: "1:02:05".
QString clockText(int seconds);

class Clocks {
public:
    explicit Clocks(GameController& controller) : c_(controller) {}

    void ChessTimerTimer();

private:
    GameController& c_;
};

}  // namespace tamsel
