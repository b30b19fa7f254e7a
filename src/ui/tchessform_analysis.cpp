// The analysis window of the main window: its menu item, its signals to the
// controller, and the view calls that fill it and draw the arrow.
#include <QAction>
#include <QMenu>

#include "game/gamecontroller.h"
#include "game/shown.h"
#include "ui/panes/analysispane.h"
#include "ui/board/boardview.h"
#include "ui/tchessform.h"

namespace tamsel {

void TChessForm::buildAnalysis(QMenu* menu) {
    analysisPane_ = new AnalysisPane(this);
    analysisAction_ = menu->addAction(shown("分析"));
    analysisAction_->setObjectName(QStringLiteral("AnalysisItem"));
    analysisAction_->setCheckable(true);
    connect(analysisAction_, &QAction::toggled, this, [this](bool on) {
        if (on) {
            if (controller_) {
                analysisPane_->setLines(controller_->settings().analysis.lines);
                analysisPane_->setRedView(controller_->settings().analysis.redView);
            }
            analysisPane_->show();
            analysisPane_->raise();
        } else {
            analysisPane_->hide();
            boardView_->setArrow(std::nullopt);
        }
        if (controller_) controller_->AnalysisPaneShown(on);
    });
    connect(analysisPane_, &AnalysisPane::closed, this,
            [this] { analysisAction_->setChecked(false); });
    connect(analysisPane_, &AnalysisPane::linesChanged, this, [this](int lines) {
        if (controller_) controller_->AnalysisLinesChange(lines);
    });
    connect(analysisPane_, &AnalysisPane::viewChanged, this, [this](bool red) {
        if (controller_) controller_->EvalViewChange(red);
    });
    connect(analysisPane_, &AnalysisPane::graphClicked, this, [this](int ply) {
        if (controller_) controller_->EvalGraphClick(ply);
    });
    connect(analysisPane_, &AnalysisPane::reviewRequested, this, [this] {
        if (controller_) controller_->ReviewClick();
    });
    connect(analysisPane_, &AnalysisPane::reviewCancelled, this, [this] {
        if (controller_) controller_->ReviewCancel();
    });
}

void TChessForm::showAnalysis(const AnalysisShown& analysis) {
    analysisPane_->showAnalysis(analysis);
    if (analysis.arrowFrom >= 0 && analysisAction_->isChecked())
        boardView_->setArrow(ShownMove{analysis.arrowFrom, analysis.arrowTo});
    else
        boardView_->setArrow(std::nullopt);
    if (controller_) analysisPane_->setReviewEnabled(controller_->analysis().reviewAvailable());
}

void TChessForm::showEvaluation(const EvaluationShown& evaluation) {
    analysisPane_->showEvaluation(evaluation);
}

void TChessForm::showReviewProgress(int done, int total) {
    analysisPane_->showReviewProgress(done, total);
}

}  // namespace tamsel
