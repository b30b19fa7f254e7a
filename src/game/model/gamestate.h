// Everything the controller knows about the game on the board, in one place.
// Written only on the user-interface thread; the worker thread sees none of
// it (it gets copies through the engine's inputs).
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "engine/levels.h"
#include "engine/thinkstate.h"
#include "game/interfacesettings.h"
#include "game/model/gamemode.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

// sideToMove when nobody may move: the game was frozen after its end.
inline constexpr std::uint8_t kNobody = 32;

// Origin byte of predictedReply when there is no prediction.
inline constexpr std::uint8_t kNoPrediction = 128;

// The take-back mark: set while a take-back interrupted a running search.
inline constexpr int kTakeBackMark = 50;

struct GameState {
    // The rules board as shown, and its orientation code.
    EngineBoard board;
    int shownTransform = 1;
    GameHistory history;

    std::uint8_t mySide = kRed;
    std::uint8_t sideToMove = kRed;
    // What the board is doing and who answers the local user's moves.
    GameMode mode;
    bool networkStarted = false;
    bool setupDone = false;
    bool inGame = false;
    bool choicePending = false;
    bool computerIdle = true;
    bool pickedUp = false;
    Square selectedSquare = 0;
    QString handicapCode;
    bool swapRestart = false;
    int moveDelay = 500;

    // The computer's turn.
    std::uint8_t predictedDestination = 0;
    std::uint8_t predictedOrigin = kNoPrediction;
    bool ponderMissed = false;
    bool ponderDone = false;
    int takeBackTag = 0;  // kTakeBackMark while a take-back interrupted a search
    // The search's lastScoreLow as last taken over (the draw rule reads it);
    // set when a game starts and handed to every search.
    bool lastScoreLow = true;

    // Levels: the values handed to the search, and the new-game dialog's level.
    LevelLimits limits = kLevelTable[kChuJi];
    int maxDepth = 30;
    int dialogLevel = kChuJi;

    // Buttons whose state the game logic reads back.
    bool startEnabled = false;  // KaiZhanBtn
    bool redBtnDown = false;
    bool blackBtnDown = false;

    // Clocks and the jobs of the 100 ms timer.
    bool chessTimerEnabled = false;
    int tickCount = 0;
    int myClock = 0;
    int enemyClock = 0;
    int drawCooldown = 0;
    int repentCooldown = 0;
    int deferredEnd = -1;
    int iconPhase = 0;
    bool myPanelUpper = false;
    bool myPanelRed = true;  // colour of the local player's panel

    PieceCounts counts;
    std::string startPosition;  // board string of the game's first position
    QString myName = QStringLiteral("自己");

    // The settings dialog's choices; the game reads its options here.
    InterfaceSettings settings;
};

// The free level's limits as the settings choose them.
inline LevelLimits freeLevelTable(const InterfaceSettings& settings) {
    const FreeLevelLimits free = freeLevelLimits(settings.freeLevel);
    return {free.levelIndex, free.softLimitMs, free.hardLimitMs};
}

}  // namespace tamsel
