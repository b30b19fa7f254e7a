// Screenshots of the analysis window under a real X server (run inside
// xvfb-run): a 40-move game of tamsel-engine's own play (depth 3 from the
// start), studied as the one record of a library of its own; first the window
// at move 11 with three lines and the best move's arrow on the board, then at
// the game's end after a review, with the graph, its turning points and the
// review's notes in the chat pane. chess.dat and the library live in a
// temporary folder.
//
//   analysis-shot [output folder] [review depth]   (default /tmp/tamsel-analysis, 6)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "game/files/datafiles.h"
#include "game/gamecontroller.h"
#include "platform/datafolder.h"
#include "records/recordwriter.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "uci/uciclient.h"
#include "ui/panes/analysispane.h"
#include "ui/board/boardview.h"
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

// The engine's game at depth 3 from the start, as a record text.
bool selfPlay(int plies, GameHistory& history, std::string& text) {
    UciClient engine;
    engine.start(QString::fromStdString((programFolder() / "tamsel-engine").string()), {});
    if (!engine.waitForIdle(60000)) return false;
    EngineBoard board;
    Colour side;
    parseFen(kInitialFen, board, side);
    text = std::string(kInitialBoardString);
    for (int ply = 0; ply < plies; ++ply) {
        engine.analyse(toFen(board, side), 1, "go depth 3");
        Square from, to;
        if (!engine.waitForIdle(60000) || !parseCoordinateMove(engine.bestMove(), from, to))
            return false;
        const std::string code = EncodeMoveCode(board, history, from, to);
        if (code.empty() || !playMove(board, history, from, to)) return false;
        text += code;
        side = opponent(side);
    }
    text += "END.";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    TamselApplication app(argc, argv);
    const QString out = argc > 1 ? argv[1] : QStringLiteral("/tmp/tamsel-analysis");
    QDir().mkpath(out);
    const int reviewDepth = argc > 2 ? std::atoi(argv[2]) : AnalysisSettings{}.reviewDepth;
    QTemporaryDir dir;

    // The engine's game as the one record of a library of its own.
    auto history = std::make_unique<GameHistory>();
    std::string text;
    if (!selfPlay(80, *history, text)) {
        std::printf("the engine did not play its game\n");
        return 1;
    }
    QDir(dir.path()).mkpath(QStringLiteral("library"));
    QFile book(dir.filePath(QStringLiteral("library/book01.txt")));
    if (!book.open(QIODevice::WriteOnly)) return 1;
    book.write(("book\t1\t1\t1\t自战对局\n1\ttamsel-engine 自战（四十回合）\t" + text + "\n").c_str());
    book.close();

    auto window = std::make_unique<TChessForm>();
    window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    window->setLibraryFolder(dir.filePath(QStringLiteral("library")));
    if (!window->startUp(dataFilePath(QStringLiteral("openbook.dat")))) return 1;
    window->move(0, 0);
    window->show();
    GameController& controller = window->controller();
    AnalysisPane& pane = window->analysisPane();
    InterfaceSettings settings = controller.settings();
    settings.analysis.reviewDepth = reviewDepth;
    controller.applySettings(settings);

    controller.BookClick(1);
    controller.QiJuListBoxDblClick(0);
    window->analysisAction()->trigger();
    pane.move(window->frameGeometry().right() + 8, 0);
    pane.resize(560, 640);
    pane.lineCount().setValue(3);
    // Red's moves by Next, black's replies on the study's timer.
    auto stepTo = [&](int ply) {
        while (controller.state().history.count < ply) {
            const int before = controller.state().history.count;
            if (!waitUntil([&] { return !window->boardView().animating(); }, 10000)) return false;
            if (controller.qiJuTimerRunning())
                controller.QiJuTimerTimer();
            else
                controller.NextLabelClick();
            if (!waitUntil([&] { return controller.state().history.count != before; }, 5000))
                return false;
        }
        return waitUntil([&] { return !window->boardView().animating(); }, 10000);
    };
    if (!stepTo(11)) return 1;
    if (!waitUntil([&] { return pane.lineList().topLevelItemCount() == 3; }, 60000)) return 1;
    if (!shoot(out + "/analysis-study.png")) return 1;

    if (!stepTo(80)) return 1;
    QElapsedTimer review;
    review.start();
    controller.ReviewClick();
    if (!waitUntil([&] { return !controller.analysis().reviewing(); }, 900000)) return 1;
    std::printf("review of %d positions at depth %d: %.1f s\n",
                static_cast<int>(controller.analysis().plyScores().size()), reviewDepth,
                review.elapsed() / 1000.0);
    if (!shoot(out + "/analysis-review.png")) return 1;
    window->analysisAction()->trigger();
    return 0;
}
