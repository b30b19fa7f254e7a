// The analysis window's two figures, through the real controller and the
// real tamsel-engine next to this program (the tests' scripted view stands in
// for the window): how long a new position waits for its first line while
// the previous one was being searched, and how long a review of a 40-move
// game takes at the default depth. The game is the engine's own play at
// depth 3 from the start, so every run reviews the same 80 plies.
//
//   analysis_bench [--plies N] [--depth D]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/gamecontroller.h"
#include "platform/datafolder.h"
#include "records/gamefile.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "scriptedengine.h"
#include "scriptedview.h"
#include "uci/uciclient.h"

using namespace tamsel;

namespace {

// Sleeps between events: the engine's output arrives as one.
void pumpUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The engine plays both sides at depth 3.
bool selfPlay(int plies, EngineBoard& board, GameHistory& history) {
    UciClient engine;
    engine.start(QString::fromStdString((programFolder() / "tamsel-engine").string()), {});
    if (!engine.waitForIdle()) return false;
    Colour side = kRed;
    parseFen(kInitialFen, board, side);
    for (int ply = 0; ply < plies; ++ply) {
        engine.analyse(toFen(board, side), 1, "go depth 3");
        if (!engine.waitForIdle()) return false;
        Square from, to;
        if (!parseCoordinateMove(engine.bestMove(), from, to)) return false;
        if (!playMove(board, history, from, to)) return false;
        side = opponent(side);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int plies = 80, depth = AnalysisSettings{}.reviewDepth;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--plies") plies = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--depth") depth = std::atoi(argv[i + 1]);
    }
    EngineBoard board;
    auto history = std::make_unique<GameHistory>();
    if (!selfPlay(plies, board, *history)) {
        std::fprintf(stderr, "analysis_bench: the engine did not play its game\n");
        return 1;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath("game.cnc");
    writeGameFile(file.toStdString(),
                  gameFileText(std::string(kInitialBoardString), *history, true));

    test::ScriptedView view;
    test::ScriptedEngine engine;
    GameController controller(view, engine);
    controller.setRealTimer(false);
    controller.startUp();
    InterfaceSettings settings = controller.settings();
    settings.analysis.reviewDepth = depth;
    controller.applySettings(settings);
    view.files = {file};
    controller.ReadLabelClick();
    controller.AnalysisPaneShown(true);

    // Step through the game; each new position waits for its first line.
    std::vector<double> firstLine;
    auto lineShown = [&](std::size_t after) {
        for (std::size_t i = after; i < view.analyses.size(); ++i)
            if (!view.analyses[i].lines.empty()) return true;
        return false;
    };
    pumpUntil([&] { return lineShown(0); });
    while (controller.state().history.count < plies) {
        const std::size_t before = view.analyses.size();
        const int count = controller.state().history.count;
        if (controller.qiJuTimerRunning())
            controller.QiJuTimerTimer();
        else
            controller.NextLabelClick();
        if (controller.state().history.count == count) break;
        pumpUntil([&] { return lineShown(before); });
        firstLine.push_back(controller.analysis().lastFirstLineMs());

    }
    std::sort(firstLine.begin(), firstLine.end());
    if (firstLine.empty()) {
        std::fprintf(stderr, "analysis_bench: the game could not be stepped\n");
        return 1;
    }
    std::printf("position change to first line: median %.2f ms, max %.2f ms over %zu positions\n",
                firstLine[firstLine.size() / 2], firstLine.back(), firstLine.size());

    QElapsedTimer review;
    review.start();
    controller.ReviewClick();
    pumpUntil([&] { return !controller.analysis().reviewing(); });
    std::printf("review of %d plies (%d positions) at depth %d: %.1f s\n", plies,
                static_cast<int>(controller.analysis().plyScores().size()), depth,
                review.elapsed() / 1000.0);
    controller.AnalysisPaneShown(false);
    return 0;
}
