#include "game/interfacesettings.h"

namespace tamsel {

FreeLevelLimits freeLevelLimits(const FreeLevelSettings& free) {
    switch (free.control) {
        case FreeLevelControl::kTimePerMove:
            return {7, free.moveSeconds * 1000, free.moveSeconds * 1000, true};
        case FreeLevelControl::kDepth:
            // The search may stop on the soft limit only after completing
            // depth level index + 5, so the chosen depth is always reached.
            return {free.depth - 5, 1000, 600000, false};
        case FreeLevelControl::kTimeAndDepth:
            break;
    }
    return {4, free.minSeconds * 1000, free.maxSeconds * 1000, false};
}

void adjustAfterLoading(InterfaceSettings& settings, int screenHeight) {
    if (settings.boardSize == kBigBoard && screenHeight < kSmallScreenHeight) {
        settings.boardSize = kMiddleBoard;
    }
    settings.boardColour = kStartupBoardColour;
}

}  // namespace tamsel
