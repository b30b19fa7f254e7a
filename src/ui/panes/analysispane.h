// The analysis window: the engine's name and what it is doing, its best
// lines (score, depth, speed, Chinese move text), the line count, the
// evaluation graph with its point of view, and the review with its progress.
// It shows what it is given and reports the user's choices; the controller
// decides what they mean.
#pragma once

#include <QWidget>

#include "game/analysis/analysisshown.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace tamsel {

class EvalGraph;

class AnalysisPane : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisPane(QWidget* parent = nullptr);

    void showAnalysis(const AnalysisShown& analysis);
    void showEvaluation(const EvaluationShown& evaluation);
    // total 0 hides the progress and brings the review button back.
    void showReviewProgress(int done, int total);
    void setLines(int lines);
    void setRedView(bool redView);
    void setReviewEnabled(bool enabled);

    QTreeWidget& lineList() { return *lines_; }
    EvalGraph& graph() { return *graph_; }
    QLabel& statusLabel() { return *status_; }
    QPushButton& reviewButton() { return *review_; }
    QPushButton& cancelButton() { return *cancel_; }
    QProgressBar& progress() { return *progress_; }
    QSpinBox& lineCount() { return *count_; }

signals:
    void linesChanged(int lines);
    void viewChanged(bool redView);
    void graphClicked(int ply);
    void reviewRequested();
    void reviewCancelled();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* engine_ = nullptr;
    QLabel* status_ = nullptr;
    QSpinBox* count_ = nullptr;
    QTreeWidget* lines_ = nullptr;
    QComboBox* view_ = nullptr;
    QPushButton* review_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    EvalGraph* graph_ = nullptr;
};

}  // namespace tamsel
