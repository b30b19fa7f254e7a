// What the window says once a game is over, so that the state after a game
// is plain: the finished game's lines leave the chat pane, the player panels
// and side buttons show the colours of the game prepared next, and a notice
// tells how to go on.
#pragma once

#include "game/model/gamestate.h"
#include "game/gameview.h"

namespace tamsel {

class GameFlow;

// A next game is prepared (its start button enabled): the panels' colours
// and, against the computer, the side buttons follow the new sides; the chat
// pane, cleared when asked, says who plays which colour and how to start or
// leave.
void showPreparedGame(GameState& s, GameView& view, GameFlow& flow, bool clearChat);

// The game ended without a new one: the final position stays on the board;
// the chat pane says that the game is over and how to go on.
void showFrozenGame(GameFlow& flow);

}  // namespace tamsel
