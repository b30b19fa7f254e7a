// The settings dialog's tab 分析引擎: which UCI engine the analysis window
// runs (ours, the system's Fairy-Stockfish, or a program the user names) and
// how deep a review searches each position.
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "game/analysis/engineanalysis.h"
#include "game/shown.h"
#include "ui/dialogs/tchesssetform.h"

namespace tamsel {

QWidget* TChessSetForm::buildAnalysisTab() {
    auto* tab = new QWidget;
    auto* layout = new QGridLayout(tab);
    AnalysisOwnRadio = new QRadioButton(shown("本程序引擎 (tamsel-engine)"));
    AnalysisOwnRadio->setObjectName("AnalysisOwnRadio");
    // fairyStockfishProgram() is asked once, when the tab is built; an empty result disables the
    // option and marks its caption as not installed.
    const bool fairy = !fairyStockfishProgram().isEmpty();
    AnalysisFairyRadio = new QRadioButton(
        shown(fairy ? "fairy-stockfish" : "fairy-stockfish（未安装）"));
    AnalysisFairyRadio->setObjectName("AnalysisFairyRadio");
    AnalysisFairyRadio->setEnabled(fairy);
    AnalysisOtherRadio = new QRadioButton(shown("其它UCI引擎："));
    AnalysisOtherRadio->setObjectName("AnalysisOtherRadio");
    AnalysisPathEdit = new QLineEdit;
    AnalysisPathEdit->setObjectName("AnalysisPathEdit");
    AnalysisBrowseButton = new QPushButton(shown("浏览…"));
    AnalysisBrowseButton->setObjectName("AnalysisBrowseButton");
    // The group, owned by the tab, makes the three engine choices mutually exclusive.
    auto* group = new QButtonGroup(tab);
    for (QRadioButton* r : {AnalysisOwnRadio, AnalysisFairyRadio, AnalysisOtherRadio})
        group->addButton(r);
    ReviewDepthComboBox = new QComboBox;
    ReviewDepthComboBox->setObjectName("ReviewDepthComboBox");
    // Depths 4 to 16, each item's data its depth, so prepareAnalysis and chooseAnalysis look items
    // up by value.
    for (int depth = 4; depth <= 16; ++depth) ReviewDepthComboBox->addItem(QString::number(depth), depth);

    layout->addWidget(new QLabel(shown("分析窗口使用的引擎：")), 0, 0, 1, 3);
    layout->addWidget(AnalysisOwnRadio, 1, 0, 1, 3);
    layout->addWidget(AnalysisFairyRadio, 2, 0, 1, 3);
    layout->addWidget(AnalysisOtherRadio, 3, 0);
    layout->addWidget(AnalysisPathEdit, 3, 1);
    layout->addWidget(AnalysisBrowseButton, 3, 2);
    layout->addWidget(new QLabel(shown("复盘时每步分析层数：")), 4, 0);
    layout->addWidget(ReviewDepthComboBox, 4, 1);
    layout->setRowStretch(5, 1);

    // A chosen file also selects the other-engine option; cancelling the file dialog changes
    // nothing.
    connect(AnalysisBrowseButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, shown("选择UCI引擎"),
                                                          AnalysisPathEdit->text());
        if (path.isEmpty()) return;
        AnalysisPathEdit->setText(path);
        AnalysisOtherRadio->setChecked(true);
    });
    // Typing a path selects it too; textEdited is not sent by setText, so prepareAnalysis does not
    // switch the choice.
    connect(AnalysisPathEdit, &QLineEdit::textEdited, this,
            [this] { AnalysisOtherRadio->setChecked(true); });
    return tab;
}

void TChessSetForm::prepareAnalysis(const AnalysisSettings& current) {
    const bool fairy = current.engine == AnalysisEngine::kFairyStockfish;
    // A stored Fairy-Stockfish choice falls back to the own engine when that option is disabled,
    // instead of leaving a disabled option checked.
    AnalysisOwnRadio->setChecked(current.engine == AnalysisEngine::kOwn ||
                                 (fairy && !AnalysisFairyRadio->isEnabled()));
    AnalysisFairyRadio->setChecked(fairy && AnalysisFairyRadio->isEnabled());
    AnalysisOtherRadio->setChecked(current.engine == AnalysisEngine::kOther);
    AnalysisPathEdit->setText(QString::fromStdString(current.otherPath));
    const int index = ReviewDepthComboBox->findData(current.reviewDepth);
    // A depth outside 4..16 shows the default AnalysisSettings depth instead; if that is not
    // listed either, findData gives -1 and the box shows no item.
    ReviewDepthComboBox->setCurrentIndex(index >= 0 ? index : ReviewDepthComboBox->findData(AnalysisSettings{}.reviewDepth));
}

void TChessSetForm::chooseAnalysis(AnalysisSettings& s) const {
    // Checked buttons decide in the order fairy, other, own, so the own engine is also the answer
    // when none is checked.
    s.engine = AnalysisFairyRadio->isChecked()   ? AnalysisEngine::kFairyStockfish
               : AnalysisOtherRadio->isChecked() ? AnalysisEngine::kOther
                                                 : AnalysisEngine::kOwn;
    // The path is stored trimmed even when another engine is chosen, so it is still there after a
    // switch back.
    s.otherPath = AnalysisPathEdit->text().trimmed().toStdString();
    s.reviewDepth = ReviewDepthComboBox->currentData().toInt();
}

}  // namespace tamsel
