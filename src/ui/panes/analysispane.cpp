/*
 * Lays out the analysis tool window in three rows. The top row holds the engine name, the status
 * and a line-count spin box. Below it come a four-column tree of engine lines and the evaluation
 * graph. The bottom row holds the view combo, a progress bar and cancel button that start hidden,
 * and the review button. The show and set methods only fill widgets from the data they are given.
 * User actions go out as the pane's signals. The setters that mirror a choice block the widget's
 * signals, so a value pushed in is not reported back as if the user had changed it.
 */
#include "ui/panes/analysispane.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "game/shown.h"
#include "ui/panes/evalgraph.h"

namespace tamsel {

// Qt::Tool makes the pane a separate small tool window rather than a child drawn inside its
// parent.
AnalysisPane::AnalysisPane(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(shown("分析"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    engine_ = new QLabel(this);
    QFont bold = engine_->font();
    bold.setBold(true);
    engine_->setFont(bold);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    top->addWidget(engine_);
    top->addWidget(status_, 1);
    top->addWidget(new QLabel(shown("线路数："), this));
    count_ = new QSpinBox(this);
    // QSpinBox clamps any value that setLines passes outside this range.
    count_->setRange(1, 5);
    top->addWidget(count_);
    layout->addLayout(top);

    lines_ = new QTreeWidget(this);
    lines_->setColumnCount(4);
    lines_->setHeaderLabels({shown("评分"), shown("深度"), shown("速度"), shown("着法")});
    lines_->setRootIsDecorated(false);
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    lines_->header()->setStretchLastSection(true);
    lines_->setColumnWidth(0, 70);
    lines_->setColumnWidth(1, 45);
    lines_->setColumnWidth(2, 95);
    lines_->setMinimumHeight(120);
    layout->addWidget(lines_, 1);

    graph_ = new EvalGraph(this);
    layout->addWidget(graph_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(shown("曲线视角："), this));
    view_ = new QComboBox(this);
    view_->addItems({shown("红方"), shown("走棋方")});
    bottom->addWidget(view_);
    bottom->addStretch(1);
    progress_ = new QProgressBar(this);
    progress_->hide();
    bottom->addWidget(progress_, 2);
    cancel_ = new QPushButton(shown("取消"), this);
    cancel_->hide();
    bottom->addWidget(cancel_);
    review_ = new QPushButton(shown("复盘"), this);
    bottom->addWidget(review_);
    layout->addLayout(bottom);

    connect(count_, &QSpinBox::valueChanged, this, &AnalysisPane::linesChanged);
    // Index 0 is the first item, so viewChanged(true) means the red view, the same mapping
    // setRedView uses.
    connect(view_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit viewChanged(index == 0); });
    connect(graph_, &EvalGraph::plyClicked, this, &AnalysisPane::graphClicked);
    connect(review_, &QPushButton::clicked, this, &AnalysisPane::reviewRequested);
    connect(cancel_, &QPushButton::clicked, this, &AnalysisPane::reviewCancelled);
    resize(520, 420);
}

void AnalysisPane::showAnalysis(const AnalysisShown& analysis) {
    engine_->setText(analysis.engine);
    status_->setText(analysis.status);
    // Each call replaces the whole list, and an empty lines vector leaves it empty.
    lines_->clear();
    for (const AnalysisLineShown& line : analysis.lines) {
        auto* item = new QTreeWidgetItem(
            lines_, {line.score, QString::number(line.depth), line.speed, line.moves});
        // The move text sits in the stretched last column and may be cut off; the tool tip shows
        // it whole.
        item->setToolTip(3, line.moves);
    }
}

void AnalysisPane::showEvaluation(const EvaluationShown& evaluation) {
    graph_->setEvaluation(evaluation);
}

void AnalysisPane::showReviewProgress(int done, int total) {
    // A negative total behaves like 0, and done is only applied while a review is running.
    const bool running = total > 0;
    progress_->setVisible(running);
    cancel_->setVisible(running);
    review_->setVisible(!running);
    if (running) {
        progress_->setRange(0, total);
        progress_->setValue(done);
    }
}

void AnalysisPane::setLines(int lines) {
    const QSignalBlocker quiet(count_);
    count_->setValue(lines);
}

void AnalysisPane::setRedView(bool redView) {
    const QSignalBlocker quiet(view_);
    view_->setCurrentIndex(redView ? 0 : 1);
}

void AnalysisPane::setReviewEnabled(bool enabled) { review_->setEnabled(enabled); }

// closed is emitted before the base handling, and the event is not ignored, so the window still
// closes.
void AnalysisPane::closeEvent(QCloseEvent* event) {
    emit closed();
    QWidget::closeEvent(event);
}

}  // namespace tamsel
