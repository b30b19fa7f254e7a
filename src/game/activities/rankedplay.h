// Ranked play (段位赛): games against the computer that earn or lose the
// current user's points. The start at a level the points allow (or the level
// of an unfinished game, which is replayed), the take-backs counted against
// the user's fifty, the result with its points and promotion message, and
// the unfinished game kept in the profile when the window closes, the game
// is ended or saved.
#pragma once

#include <vector>

#include "game/activities/rankedrules.h"
#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
struct PlayerProfiles;
class GameFlow;
class ComputerTurn;
class Clocks;
struct PlayerProfiles;

class RankedPlay {
public:
    RankedPlay(GameState& state, GameView& view, PlayerProfiles& profiles, GameFlow& flow,
               ComputerTurn& computer, Clocks& clocks)
        : state_(state),
          view_(view),
          profiles_(profiles),
          flow_(flow),
          computer_(computer),
          clocks_(clocks) {}

    // The profiles as chess.dat held them. An unfinished game that cannot be
    // replayed is removed, and for it and each one the store dropped
    // (droppedGames) the chat says so; the rest of the profile stays.
    void admitProfiles(const PlayerProfiles& profiles, const std::vector<int>& droppedGames);

    // The level a ranked game of the current user is played at when the
    // dialog chose `chosen`: an unfinished game's own level, else the chosen
    // one if the points open it, else the highest open level below it.
    int levelFor(int chosen) const;
    // The ranked start: the board, the replay of an unfinished game, the
    // notices, and the computer's first search when it is to move. The
    // new-game flow has set the level.
    void start(int level);

    // Whether the user may take back once more.
    bool takeBackAllowed() const;
    // A take-back has been made in the ranked game.
    void tookBack();

    // The game ended: points and the next game's colour when a move was
    // made, then the message that says how it ended (if any) and the
    // promotion message after a win; the game is no longer ranked. The
    // result is in the profile before any message waits for the user.
    // Outside a ranked game nothing happens.
    void finish(RankedResult result, const char* message = nullptr);

    // Keeps the game in progress in the profile, to be resumed at the
    // user's next ranked game (window closed, end button, save).
    void storeUnfinished();
    // The save command in a ranked game: the game goes to the profile
    // instead of a file, and the user is told so. False outside one.
    bool storeInsteadOfFile();

private:
    void replay(const std::vector<SavedMove>& moves);
    void notices();
    void standingNotice();
    void droppedNotice(int user);

    GameState& state_;
    GameView& view_;
    PlayerProfiles& profiles_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    Clocks& clocks_;
    int user_ = 0;  // whose game is played
    int level_ = 0;
    Colour colour_ = kBlack;  // the colour the user plays
};

}  // namespace tamsel
