// The study tests' controller (scripted view and engine, timers by hand)
// with presses by shown square, the release that ends a drag, and a game
// prepared through 新游戏.
#pragma once

#include "studyfixture.h"

namespace tamsel::test {

class ControllerHarness : public StudyTest {
protected:
    // A press on a shown square.
    void click(Square s, MouseButton button = MouseButton::Left) {
        controller->ChessImageMouseDown(button, s);
    }
    void rightClick(Square s) { click(s, MouseButton::Right); }
    // A release on a shown square.
    void release(Square s) {
        controller->ChessImageMouseUp(MouseButton::Left, s);
    }
    void move(Square from, Square to) {
        click(from);
        click(to);
    }
    // 新游戏 answered with a game against the computer at 初级: the player
    // has red and the start button waits.
    void prepareGameAgainstComputer() {
        NewGameChoice choice;
        choice.accepted = true;
        choice.user = controller->profiles().currentUser;
        view.newGameChoices.push_back(choice);
        controller->NewGameClick();
        ASSERT_TRUE(state().startEnabled);
        ASSERT_TRUE(state().mode.versusComputer());
        ASSERT_FALSE(state().inGame);
        ASSERT_EQ(state().mySide, kRed);
    }
};

}  // namespace tamsel::test
