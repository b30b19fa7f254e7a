// What the analysis pane and the evaluation graph show, ready to draw: texts
// already through the display conversion, squares in the shown orientation.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "rules/types.h"

namespace tamsel {

struct AnalysisLineShown {
    QString score;  // "+1.25", "3步杀", "被3步杀"; from the side to move's view
    int depth = 0;
    QString speed;  // "850千步/秒"
    QString moves;  // Chinese move text of the line
};

struct AnalysisShown {
    QString engine;  // the engine's name
    QString status;  // what the pane is doing, or why it cannot
    std::vector<AnalysisLineShown> lines;
    // The best move as an arrow on the board; -1 for none.
    Square arrowFrom = -1;
    Square arrowTo = -1;
};

// The evaluation over the moves: point i is the position after i plies.
struct EvaluationShown {
    std::vector<std::optional<int>> scores;  // centipawns, red's or the side to move's view
    bool redView = true;
    int current = -1;                // the ply on the board
    std::vector<int> turningPoints;  // plies whose move lost the most
};

}  // namespace tamsel
