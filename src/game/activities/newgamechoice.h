// What the new-game dialog is given and what it answers: plain values, so
// the dialog decides nothing about the game and the controller nothing
// about widgets.
#pragma once

#include <QString>
#include <vector>

#include "engine/levels.h"
#include "game/store/userprofile.h"

namespace tamsel {

// The dialog's view of things when it opens.
struct NewGameOffer {
    PlayerProfiles profiles;  // names, standing and unfinished games
    int level = kChuJi;       // the level the dialog shows selected
};

// A network game's role: 擂主 hosts, 攻擂者 challenges, 旁观者 watches.
enum class NetworkRole { Host, Challenger, Watcher };

// A profile the name dialog replaced by a new user (the typed name; an
// empty one becomes "隐者").
struct NewUser {
    int index = 0;
    QString name;

    friend bool operator==(const NewUser&, const NewUser&) = default;
};

// The dialog's answer. The user chosen and the users made stand also after
// Cancel; the rest is what OK starts.
struct NewGameChoice {
    bool accepted = false;
    int user = 0;
    std::vector<NewUser> newUsers;  // in the order they were made
    bool versusComputer = true;     // 人机对战; otherwise 网络对战
    int level = kChuJi;
    bool ranked = false;  // 段位赛 (against the computer only)
    NetworkRole role = NetworkRole::Host;
};

}  // namespace tamsel
