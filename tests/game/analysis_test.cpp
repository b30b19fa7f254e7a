// The analysis pane's controller side with the real tamsel-engine next to the
// tests: lines and the arrow of the position studied, a new search on every
// step, the line count, an engine that fails and one chosen instead, the
// evaluation graph, a click on it, and a review with its cancel. Searches
// are waited for by their reports, never by time.
#include <gtest/gtest.h>

#include <QFile>

#include "records/movetext.h"
#include "rules/movegen.h"
#include "studyfixture.h"

namespace tamsel {
namespace {

using test::sq;

constexpr int kGuardMs = 120000;
const std::string kStart(kInitialBoardString);

class Analysis : public test::StudyTest {
protected:
    std::vector<std::pair<std::string, std::string>> records() const override {
        return {{"中炮对屏风马", kStart + "P205m817M213m213C112c918END."}};
    }
    void TearDown() override {
        controller->AnalysisPaneShown(false);
        StudyTest::TearDown();
    }
    // Steps the record one ply: Next for red, the reply's timer for black.
    void step() {
        if (controller->qiJuTimerRunning())
            controller->QiJuTimerTimer();
        else
            controller->NextLabelClick();
    }
    // The side to move on the board and whether `shown` (shown squares) is
    // one of its legal moves.
    bool legalNow(Square from, Square to) const {
        EngineBoard board = state().board;
        const Colour side = state().history.count % 2 == 0 ? kRed : kBlack;
        return isLegalMoveAutoOrientation(board, state().history, from, to, side);
    }
    // Waits until the pane shows `lines` lines whose arrow is a legal move here.
    bool waitForLines(std::size_t lines = 1) {
        return test::waitFor(
            [&] {
                if (view.analyses.empty()) return false;
                const AnalysisShown& a = view.analyses.back();
                return a.lines.size() == lines && a.arrowFrom >= 0 &&
                       legalNow(a.arrowFrom, a.arrowTo);
            },
            kGuardMs);
    }
    QString writeScript(const char* name, const char* body) const {
        const QString p = path(name);
        writeFile(p, std::string("#!/bin/sh\n") + body);
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
};

TEST_F(Analysis, LinesFollowTheStudyStepByStep) {
    open(0);
    controller->AnalysisPaneShown(true);
    ASSERT_TRUE(waitForLines());
    const AnalysisShown first = view.analyses.back();
    EXPECT_EQ(first.engine.left(6), "Tamsel");
    // The line is Chinese move text starting with the arrow's move.
    EngineBoard board = state().board;
    EXPECT_TRUE(first.lines[0].moves.startsWith(
        QString::fromStdString(MoveText(board, first.arrowFrom, first.arrowTo))));
    EXPECT_GE(controller->analysis().lastFirstLineMs(), 0);

    for (int ply = 1; ply <= 3; ++ply) {
        step();
        ASSERT_EQ(state().history.count, ply);
        ASSERT_TRUE(waitForLines()) << "ply " << ply;
    }
    controller->AnalysisLinesChange(3);
    ASSERT_TRUE(waitForLines(3));
    // The graph has a score for each position analysed, the current one marked.
    ASSERT_FALSE(view.evaluations.empty());
    EXPECT_EQ(view.evaluations.back().current, 3);
    EXPECT_EQ(controller->analysis().plyScores().size(), 4u);
    // Back to the start by a click on the graph.
    controller->EvalGraphClick(0);
    EXPECT_EQ(state().history.count, 0);
    ASSERT_TRUE(waitForLines(3));

    // Closing the pane ends the engine and clears the board's arrow.
    controller->AnalysisPaneShown(false);
    EXPECT_EQ(view.analyses.back().arrowFrom, -1);
    EXPECT_TRUE(view.analyses.back().lines.empty());
}

TEST_F(Analysis, AFailingEngineIsReportedAndAnotherCanBeChosen) {
    const QString crashing = writeScript(
        "crash.sh",
        "while read -r line; do case \"$line\" in uci) echo uciok ;; isready) echo readyok ;; "
        "go*) exit 1 ;; esac; done\n");
    InterfaceSettings settings = state().settings;
    settings.analysis.engine = AnalysisEngine::kOther;
    settings.analysis.otherPath = crashing.toStdString();
    controller->applySettings(settings);
    open(0);
    controller->AnalysisPaneShown(true);
    ASSERT_TRUE(test::waitFor(
        [&] { return !view.analyses.empty() && view.analyses.back().status.contains("意外退出"); },
        kGuardMs));
    EXPECT_TRUE(view.analyses.back().lines.empty());
    // Stepping on does not bring the failed engine back.
    step();
    EXPECT_TRUE(view.analyses.back().status.contains("意外退出"));

    settings.analysis.otherPath = path("no-such-engine").toStdString();
    controller->applySettings(settings);
    EXPECT_TRUE(view.analyses.back().status.contains("找不到分析引擎"));

    settings.analysis.engine = AnalysisEngine::kOwn;
    controller->applySettings(settings);
    ASSERT_TRUE(waitForLines());
}

TEST_F(Analysis, ReviewScoresEveryPositionAndNamesTheTurningPoints) {
    open(0);
    while (view.enabled(Control::NextLabel) || controller->qiJuTimerRunning()) step();
    ASSERT_EQ(state().history.count, 6);
    controller->AnalysisPaneShown(true);
    InterfaceSettings settings = state().settings;
    settings.analysis.reviewDepth = 3;
    controller->applySettings(settings);

    // A review cancelled at once leaves the live analysis running.
    controller->ReviewClick();
    EXPECT_TRUE(controller->analysis().reviewing());
    EXPECT_EQ(view.reviewProgress, std::make_pair(0, 7));
    controller->ReviewCancel();
    EXPECT_FALSE(controller->analysis().reviewing());
    EXPECT_EQ(view.reviewProgress.second, 0);
    ASSERT_TRUE(waitForLines());

    controller->ReviewClick();
    ASSERT_TRUE(test::waitFor([&] { return !controller->analysis().reviewing(); }, kGuardMs));
    EXPECT_EQ(controller->analysis().plyScores().size(), 7u);
    // Copies: later calls add to the view's list.
    const EvaluationShown graph = view.evaluations.back();
    ASSERT_EQ(graph.scores.size(), 7u);
    for (const auto& score : graph.scores) EXPECT_TRUE(score.has_value());
    EXPECT_EQ(graph.current, 6);
    const QStringList chat = view.chatTexts();
    EXPECT_TRUE(chat.contains("复盘结果"));
    // Each turning point is named with its move.
    for (int ply : graph.turningPoints) {
        EXPECT_GE(ply, 1);
        EXPECT_TRUE(std::any_of(chat.begin(), chat.end(), [&](const QString& line) {
            return line.startsWith(QStringLiteral("第%1步 ").arg(ply));
        }));
    }
    // The side to move's view turns black's scores round.
    controller->EvalViewChange(false);
    const EvaluationShown mover = view.evaluations.back();
    EXPECT_EQ(*mover.scores[1], -*graph.scores[1]);
    EXPECT_EQ(*mover.scores[2], *graph.scores[2]);
    ASSERT_TRUE(waitForLines());
}

// A studied game is reviewed whole, also when 复盘 is pressed with only its
// first moves shown.
class WholeReview : public Analysis {
protected:
    std::vector<std::pair<std::string, std::string>> records() const override {
        return {{"中炮", kStart + "P205m817M213m213C112END."}};
    }
};

TEST_F(WholeReview, AStudiedGameIsReviewedToItsEnd) {
    open(0);
    step();
    step();
    ASSERT_EQ(state().history.count, 2);
    controller->AnalysisPaneShown(true);
    InterfaceSettings settings = state().settings;
    settings.analysis.reviewDepth = 2;
    controller->applySettings(settings);
    controller->ReviewClick();
    EXPECT_EQ(view.reviewProgress, std::make_pair(0, 6));
    ASSERT_TRUE(test::waitFor([&] { return !controller->analysis().reviewing(); }, kGuardMs));
    EXPECT_EQ(controller->analysis().plyScores().size(), 6u);
    EXPECT_EQ(state().history.count, 2);  // the board stays where it was
}

}  // namespace
}  // namespace tamsel
