// The settings dialog (设置): board colour and size, sound, the save question,
// thinking information, pondering, thread priority, evaluation, what a side
// swap does to the view, and how the free level limits its thinking.
//
// It is created once and kept. The window hands it its InterfaceSettings with
// prepare() and takes chosen() back after OK; the board colour and size are
// previewed through the two signals while the dialog is open, and a cancel
// puts them and every control back as they were at opening.
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

#include "game/interfacesettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tamsel {

class TChessSetForm : public QDialog {
    Q_OBJECT

public:
    explicit TChessSetForm(QWidget* parent = nullptr);

    // Sets the controls from the window's values and remembers them for a cancel.
    void prepare(const InterfaceSettings& current);
    // The values prepare() was given, with the controls' choices laid over them.
    InterfaceSettings chosen() const;
    // Shows the dialog modally 140 pixels right of and 120 pixels below the
    // main window's corner; true when it was closed with OK.
    bool openAt(const QPoint& mainWindowCorner);

    // The colour button does nothing while this answers true (a search result is pending).
    void setSearchPendingQuery(std::function<bool()> query) { searchPending_ = std::move(query); }
    // The colour picker, given the current colour; an invalid colour means none was chosen.
    void setColourPicker(std::function<QColor(const QColor&)> picker) {
        pickColour_ = std::move(picker);
    }
    // The screen height that decides whether the big size is offered; 0 asks the screen.
    void setScreenHeight(int pixels) { screenHeight_ = pixels; }

    // Tab 基本设置.
    QPushButton* ColorLabel;  // opens the colour picker
    QCheckBox* NotSaveCheckBox;
    QComboBox* PriorityComboBox;
    QCheckBox* BackThinkCheckBox;
    QCheckBox* SoundCheckBox;
    QCheckBox* Display_Result;
    QRadioButton* BigRadioButton;
    QRadioButton* MiddleRadioButton;
    QRadioButton* SmallRadioButton;
    QCheckBox* ChangeCheckBox;
    QComboBox* EvalComboBox;
    // Tab 思考设置.
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    // Tab 分析引擎 (tchesssetform_analysis.cpp).
    QRadioButton* AnalysisOwnRadio;
    QRadioButton* AnalysisFairyRadio;  // disabled when fairy-stockfish is not installed
    QRadioButton* AnalysisOtherRadio;
    QLineEdit* AnalysisPathEdit;
    QPushButton* AnalysisBrowseButton;
    QComboBox* ReviewDepthComboBox;
    // 确定, 取消, 默认值.
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

signals:
    // The board is to be drawn in this colour now.
    void boardColourPreview(tamsel::ColourRef colour);
    // The window is to be laid out for this board size now.
    void boardSizePreview(int size);

public slots:
    void ColorLabelClick();
    void BigRadioButtonClick();
    void MiddleRadioButtonClick();
    void SmallRadioButtonClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void BitBtn3Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBasicTab();
    QWidget* buildThinkingTab();
    QWidget* buildAnalysisTab();
    void prepareAnalysis(const AnalysisSettings& current);
    void chooseAnalysis(AnalysisSettings& s) const;
    void setBoardColour(ColourRef colour);
    void changeSize(int size);
    void recolourFreeLevelCaptions();
    int screenHeight() const;

    InterfaceSettings opening_;  // as prepare() received them
    ColourRef boardColour_ = kStartupBoardColour;
    int boardSize_ = kBigBoard;  // the size the window shows now
    int screenHeight_ = 0;
    std::function<bool()> searchPending_ = [] { return false; };
    std::function<QColor(const QColor&)> pickColour_;
};

}  // namespace tamsel
