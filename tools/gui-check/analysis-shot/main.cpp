// Screenshots of the analysis window under a real X server (run inside
// xvfb-run): first the window beside a studied record of the library with
// three lines and the best move's arrow on the board; then a 40-move game of
// tamsel-engine's own play (depth 3 from the start) opened for study from a
// game file, stepped to its end and reviewed at the default depth, with the
// graph, its turning points and the review's notes in the chat pane. chess.dat
// and the game file live in a temporary folder.
//
//   analysis-shot [output folder] [review depth]   (default /tmp/tamsel-analysis, 6)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "game/datafiles.h"
#include "game/gamecontroller.h"
#include "platform/datafolder.h"
#include "records/gamefile.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "uci/uciclient.h"
#include "ui/analysispane.h"
#include "ui/boardview.h"
#include "ui/tamselapplication.h"
#include "ui/tchessform.h"

using namespace tamsel;

namespace {

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int ms) {
    waitUntil([] { return false; }, ms);
}

bool shoot(const QString& path) {
    settle(600);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s %s\n", ok ? "saved" : "could not save", path.toUtf8().constData());
    std::fflush(stdout);
    return ok;
}

bool selfPlay(int plies, GameHistory& history) {
    UciClient engine;
    engine.start(QString::fromStdString((programFolder() / "tamsel-engine").string()), {});
    if (!engine.waitForIdle(60000)) return false;
    EngineBoard board;
    Colour side;
    parseFen(kInitialFen, board, side);
    for (int ply = 0; ply < plies; ++ply) {
        engine.analyse(toFen(board, side), 1, "go depth 3");
        Square from, to;
        if (!engine.waitForIdle(60000) || !parseCoordinateMove(engine.bestMove(), from, to) ||
            !playMove(board, history, from, to))
            return false;
        side = opponent(side);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    TamselApplication app(argc, argv);
    const QString out = argc > 1 ? argv[1] : QStringLiteral("/tmp/tamsel-analysis");
    QDir().mkpath(out);
    const int reviewDepth = argc > 2 ? std::atoi(argv[2]) : AnalysisSettings{}.reviewDepth;
    QTemporaryDir dir;
    auto window = std::make_unique<TChessForm>();
    window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    if (!window->startUp(dataFilePath(QStringLiteral("openbook.dat")))) return 1;
    window->move(0, 0);
    window->show();
    GameController& controller = window->controller();
    AnalysisPane& pane = window->analysisPane();

    // A 40-move game, studied from its file, reviewed.
    auto history = std::make_unique<GameHistory>();
    if (!selfPlay(80, *history)) {
        std::printf("the engine did not play its game\n");
        return 1;
    }
    std::printf("played\n");
    std::fflush(stdout);
    const QString file = dir.filePath("game.cnc");
    writeGameFile(file.toStdString(), gameFileText(std::string(kInitialBoardString), *history, true));
    // The open dialog is answered as soon as it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (!dialog || !dialog->isVisible()) continue;
            answer.stop();
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    answer.start(200);
    controller.ReadLabelClick();
    while (controller.state().history.count < 80) {
        const int before = controller.state().history.count;
        if (!waitUntil([&] { return !window->boardView().animating(); }, 10000)) return 1;
        if (controller.qiJuTimerRunning())
            controller.QiJuTimerTimer();
        else
            controller.NextLabelClick();
        // A reply may wait for the move before it to land.
        if (!waitUntil([&] { return controller.state().history.count != before; }, 5000)) break;
    }
    std::printf("stepped to ply %d\n", controller.state().history.count);
    std::fflush(stdout);
    InterfaceSettings settings = controller.settings();
    settings.analysis.reviewDepth = reviewDepth;
    controller.applySettings(settings);
    QElapsedTimer review;
    review.start();
    window->analysisAction()->trigger();
    pane.move(window->frameGeometry().right() + 8, 0);
    pane.resize(560, 640);
    controller.ReviewClick();
    if (!waitUntil([&] { return !controller.analysis().reviewing(); }, 900000)) return 1;
    std::printf("review of %d positions: %.1f s\n",
                static_cast<int>(controller.analysis().plyScores().size()),
                review.elapsed() / 1000.0);
    if (!shoot(out + "/analysis-review.png")) return 1;

    // A record under study, three lines.
    controller.BookClick(1);
    controller.QiJuListBoxDblClick(0);
    controller.NextLabelClick();
    pane.lineCount().setValue(3);
    if (!waitUntil([&] { return pane.lineList().topLevelItemCount() == 3; }, 60000)) return 1;
    if (!shoot(out + "/analysis-study.png")) return 1;

    window->analysisAction()->trigger();
    return 0;
}
