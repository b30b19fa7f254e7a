// The analysis window in the main window on the offscreen platform: the menu
// item opens it on a studied record, the real tamsel-engine's lines fill it
// and draw the arrow, the line count asks for more, closing it clears the
// board; the graph's clicks map to plies; the settings tab keeps its choice.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "../support/eventwait.h"
#include "game/analysis/engineanalysis.h"
#include "game/gamecontroller.h"
#include "ui/panes/analysispane.h"
#include "ui/board/boardview.h"
#include "ui/panes/evalgraph.h"
#include "ui/tchessform.h"
#include "ui/dialogs/tchesssetform.h"

namespace tamsel {
namespace {

constexpr int kGuardMs = 120000;

bool waitFor(const std::function<bool()>& condition) {
    return test::waitFor(condition, kGuardMs);
}

TEST(AnalysisWindow, OpensOnAStudiedRecordAndFollowsItsLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath("openbook.dat");
    {
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4, '\0'));
    }
    TChessForm window;
    window.setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    window.setTableEntries(1 << 16);
    window.setLibraryFolder(TAMSEL_SAMPLE_LIBRARY);
    ASSERT_TRUE(window.startUp(book));
    window.show();
    GameController& controller = window.controller();
    controller.BookClick(1);
    controller.QiJuListBoxDblClick(0);
    ASSERT_TRUE(controller.state().mode.study());

    AnalysisPane& pane = window.analysisPane();
    EXPECT_FALSE(pane.isVisible());
    window.analysisAction()->trigger();
    EXPECT_TRUE(pane.isVisible());
    ASSERT_TRUE(waitFor([&] { return pane.lineList().topLevelItemCount() == 1; }));
    ASSERT_TRUE(waitFor([&] { return window.boardView().arrow().has_value(); }));
    const ShownMove arrow = *window.boardView().arrow();
    EXPECT_NE(window.boardView().board().kinds[arrow.from], kEmpty);
    EXPECT_FALSE(pane.lineList().topLevelItem(0)->text(3).isEmpty());
    // The arrow is drawn over the board, and only while it is set.
    const QImage withArrow = window.boardView().grab().toImage();
    window.boardView().setArrow(std::nullopt);
    EXPECT_NE(window.boardView().grab().toImage(), withArrow);
    window.boardView().setArrow(arrow);

    pane.lineCount().setValue(3);
    EXPECT_EQ(controller.settings().analysis.lines, 3);
    ASSERT_TRUE(waitFor([&] { return pane.lineList().topLevelItemCount() == 3; }));

    pane.close();
    EXPECT_FALSE(window.analysisAction()->isChecked());
    EXPECT_FALSE(window.boardView().arrow().has_value());
    EXPECT_FALSE(controller.analysis().paneOpen());
}

TEST(AnalysisWindow, GraphClicksNameTheNearestPly) {
    EvalGraph graph;
    graph.resize(212, 100);
    EvaluationShown evaluation;
    evaluation.scores = {0, 30, std::nullopt, -200, 5000};
    evaluation.current = 2;
    graph.setEvaluation(evaluation);
    // Plot area 6..206: plies every 50 pixels.
    EXPECT_EQ(graph.plyAt(0), 0);
    EXPECT_EQ(graph.plyAt(60), 1);
    EXPECT_EQ(graph.plyAt(130), 2);
    EXPECT_EQ(graph.plyAt(211), 4);
    int clicked = -1;
    QObject::connect(&graph, &EvalGraph::plyClicked, [&](int ply) { clicked = ply; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(156, 50), QPointF(156, 50),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&graph, &press);
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(EvalGraph().plyAt(10), -1);
    // Painting every kind of point must not fail.
    EXPECT_FALSE(graph.grab().isNull());
}

TEST(AnalysisWindow, SettingsTabKeepsTheChosenEngine) {
    TChessSetForm form;
    InterfaceSettings settings;
    settings.analysis.engine = AnalysisEngine::kOther;
    settings.analysis.otherPath = "/opt/engines/pikafish";
    settings.analysis.reviewDepth = 10;
    form.prepare(settings);
    EXPECT_TRUE(form.AnalysisOtherRadio->isChecked());
    EXPECT_EQ(form.AnalysisPathEdit->text(), "/opt/engines/pikafish");
    EXPECT_EQ(form.chosen().analysis, settings.analysis);
    EXPECT_EQ(form.AnalysisFairyRadio->isEnabled(), !fairyStockfishProgram().isEmpty());

    form.AnalysisOwnRadio->setChecked(true);
    EXPECT_EQ(form.chosen().analysis.engine, AnalysisEngine::kOwn);
    // An uninstalled Fairy-Stockfish is never left chosen.
    settings.analysis.engine = AnalysisEngine::kFairyStockfish;
    form.prepare(settings);
    EXPECT_EQ(form.chosen().analysis.engine, fairyStockfishProgram().isEmpty()
                                                  ? AnalysisEngine::kOwn
                                                  : AnalysisEngine::kFairyStockfish);
}

}  // namespace
}  // namespace tamsel
