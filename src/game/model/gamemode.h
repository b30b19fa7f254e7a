// What the board is doing, as one value: the activity (a plain game, study
// of a record, guessing its moves, setting up a position, the computer's
// demonstration, a ranked game) and who answers the local user's moves (the
// computer, the other person at this machine, the network peer, or nobody).
// The two are independent: a position is set up against the computer or a
// network peer, a record is studied with the computer taking a side.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tamsel {

enum class Activity : std::uint8_t { Play, Study, Guess, Setup, Demonstration, Ranked };

enum class Opponent : std::uint8_t { Nobody, Computer, SameMachine, NetworkPeer };

class GameMode {
public:
    Activity activity() const { return activity_; }
    Opponent opponent() const { return opponent_; }

    bool study() const { return activity_ == Activity::Study; }
    bool guess() const { return activity_ == Activity::Guess; }
    bool setup() const { return activity_ == Activity::Setup; }
    bool demonstration() const { return activity_ == Activity::Demonstration; }
    bool ranked() const { return activity_ == Activity::Ranked; }

    bool versusComputer() const { return opponent_ == Opponent::Computer; }
    bool sameMachine() const { return opponent_ == Opponent::SameMachine; }
    bool network() const { return opponent_ == Opponent::NetworkPeer; }

    // Entering an activity leaves whichever was current.
    void enter(Activity activity) { activity_ = activity; }
    // Leaves the activity if it is the current one: back to a plain game.
    void leave(Activity activity) {
        if (activity_ == activity) activity_ = Activity::Play;
    }
    void leave(std::initializer_list<Activity> activities) {
        for (Activity activity : activities) leave(activity);
    }

    void setOpponent(Opponent opponent) { opponent_ = opponent; }
    // Nobody answers any more if this opponent was the one answering.
    void dropOpponent(Opponent opponent) {
        if (opponent_ == opponent) opponent_ = Opponent::Nobody;
    }
    void dropOpponent(std::initializer_list<Opponent> opponents) {
        for (Opponent opponent : opponents) dropOpponent(opponent);
    }

    friend bool operator==(const GameMode&, const GameMode&) = default;

private:
    Activity activity_ = Activity::Play;
    Opponent opponent_ = Opponent::Nobody;
};

}  // namespace tamsel
