// The options of the settings dialog, held by the main window, most of them
// stored in chess.dat's settings block. The dialog reads and writes them only
// through this struct, so the window decides what a change means for a game
// in progress.
#pragma once

#include <cstdint>
#include <string>

namespace tamsel {

// A colour as the settings keep it: red in the low byte, then green, then blue.
using ColourRef = std::uint32_t;

constexpr ColourRef makeColourRef(int red, int green, int blue) {
    return static_cast<ColourRef>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr int redOf(ColourRef c) {
    return c & 0xFF;
}
constexpr int greenOf(ColourRef c) {
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(ColourRef c) {
    return (c >> 16) & 0xFF;
}

// The board colour of every start-up; the file's value is not used.
inline constexpr ColourRef kStartupBoardColour = 10726071;  // 183, 170, 163
// The board colour of the dialog's defaults button.
inline constexpr ColourRef kDefaultBoardColour = 7106614;  // 54, 112, 108

inline constexpr int kSmallBoard = 1;
inline constexpr int kMiddleBoard = 2;
inline constexpr int kBigBoard = 3;
// Below this screen height the big board does not fit.
inline constexpr int kSmallScreenHeight = 700;

// Thread priorities of normal searches; ponders always run idle.
inline constexpr int kIdlePriority = 0;
inline constexpr int kLowestPriority = 1;
inline constexpr int kLowerPriority = 2;
inline constexpr int kNormalPriority = 3;

// How the free level (自由级) limits the computer's thinking outside ranked play.
enum class FreeLevelControl : std::uint8_t {
    kTimeAndDepth = 1,  // soft and hard time limits
    kTimePerMove = 2,   // a fixed time, then the move is forced
    kDepth = 3,         // a depth, no time limit worth the name
};

struct FreeLevelSettings {
    FreeLevelControl control = FreeLevelControl::kTimeAndDepth;
    int minSeconds = 10;  // 最短时间
    int maxSeconds = 30;  // 最长时间
    int moveSeconds = 2;  // 每步 … 秒，强迫走子
    int depth = 6;        // 思考层数

    friend bool operator==(const FreeLevelSettings&, const FreeLevelSettings&) = default;
};

// The three values of the level table the search uses, plus the search's
// time-control flag.
struct FreeLevelLimits {
    int levelIndex = 4;
    int softLimitMs = 0;
    int hardLimitMs = 0;
    bool timeControl = false;

    friend bool operator==(const FreeLevelLimits&, const FreeLevelLimits&) = default;
};

FreeLevelLimits freeLevelLimits(const FreeLevelSettings& free);

// The engine the analysis pane runs.
enum class AnalysisEngine : std::uint8_t {
    kOwn,             // tamsel-engine next to the program, always there
    kFairyStockfish,  // the system's fairy-stockfish, when installed
    kOther,           // any UCI engine the user names
};

// The analysis pane's choices; not kept in chess.dat.
struct AnalysisSettings {
    AnalysisEngine engine = AnalysisEngine::kOwn;
    std::string otherPath;  // the program for kOther
    int lines = 1;          // principal variations shown, 1..5
    bool redView = true;    // the graph's scores from red's view, else the side to move's
    int reviewDepth = 6;    // plies per position of a review

    friend bool operator==(const AnalysisSettings&, const AnalysisSettings&) = default;
};

// Defaults are those of a first start, when no chess.dat exists.
struct InterfaceSettings {
    ColourRef boardColour = kStartupBoardColour;
    int boardSize = kBigBoard;       // 1 small, 2 middle, 3 big
    bool soundOn = true;             // 走棋声音提示(F12)
    bool notSaveQuestion = false;    // 棋局结束时不再提示保存
    bool showThinking = true;        // 显示思考结果信息
    bool ponder = false;             // 后台思考
    int priority = kNormalPriority;  // 0 idle .. 3 normal
    int evalStyle = 0;               // 0 复杂, 1 简单
    bool swapOnlyPanels = true;      // 对战时交换红黑方只换图标; not kept in chess.dat
    FreeLevelSettings freeLevel;     // not kept in chess.dat
    AnalysisSettings analysis;        // not kept in chess.dat
    std::int16_t windowTop = 0;      // where the main window was when the file was written
    std::int16_t windowLeft = 0;

    friend bool operator==(const InterfaceSettings&, const InterfaceSettings&) = default;
};

// What start-up does after reading the file: the big board is lowered to the
// middle one on a small screen, and the board colour is always the start-up
// colour whatever the file held.
void adjustAfterLoading(InterfaceSettings& settings, int screenHeight);

}  // namespace tamsel
