/*
 * Builds the settings dialog's basic and thinking tabs and moves values between an
 * InterfaceSettings and the controls. prepare() copies the given settings into the controls and
 * keeps the whole struct in opening_. chosen() starts from that copy and overwrites each field a
 * control holds, so fields with no control pass through unchanged. Board colour and size live in
 * boardColour_ and boardSize_ rather than being read back from widgets, and each change to them is
 * emitted at once as a preview signal. reject() emits the opening values again and re-runs
 * prepare() so nothing cancelled lingers in the controls.
 */
#include "ui/dialogs/tchesssetform.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "text/displaytext.h"

namespace tamsel {

namespace {

// Every caption in the dialog goes through displayText before it becomes a QString.
QString shown(const char* utf8) {
    return QString::fromStdString(displayText(utf8));
}

// A ColourRef is split into and rebuilt from its red, green and blue parts only; a QColor's alpha
// is dropped on the way back.
QColor toQColor(ColourRef c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

ColourRef toColourRef(const QColor& c) {
    return makeColourRef(c.red(), c.green(), c.blue());
}

// A choice-only list of numbers, each item's data its value.
QComboBox* numberList(const char* name, std::initializer_list<int> values) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    // The value is stored as item data, so selectValue and valueOf find items by number rather
    // than by position; for example 20 in ComboBox2 is index 1.
    for (int v : values) box->addItem(QString::number(v), v);
    return box;
}

// A value not in the list leaves the current item as it was, so a stored 15 for ComboBox1 keeps
// whatever was selected before.
void selectValue(QComboBox* box, int value) {
    const int index = box->findData(value);
    if (index >= 0) box->setCurrentIndex(index);
}

// An empty box or one with no current item yields 0 from toInt.
int valueOf(const QComboBox* box) {
    return box->currentData().toInt();
}

template <typename Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(name);
    return control;
}

}  // namespace

TChessSetForm::TChessSetForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TChessSetForm");
    setWindowTitle(shown("设置"));
    // The default picker is the Qt colour dialog parented to this dialog; it returns an invalid
    // QColor on cancel, which ColorLabelClick treats as no choice.
    pickColour_ = [this](const QColor& current) {
        return QColorDialog::getColor(current, this, shown("棋盘颜色"));
    };

    auto* tabs = new QTabWidget;
    tabs->addTab(buildBasicTab(), shown("基本设置"));
    tabs->addTab(buildThinkingTab(), shown("思考设置"));
    tabs->addTab(buildAnalysisTab(), shown("分析引擎"));

    BitBtn1 = named(new QPushButton(shown("确定")), "BitBtn1");
    BitBtn2 = named(new QPushButton(shown("取消")), "BitBtn2");
    BitBtn3 = named(new QPushButton(shown("默认值")), "BitBtn3");
    BitBtn1->setDefault(true);
    // OK goes straight to QDialog::accept, while Cancel goes through the overridden reject so
    // previewed colour and size are put back.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TChessSetForm::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TChessSetForm::BitBtn3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // Fills every control, the analysis tab included, so chosen() has values before the window
    // ever calls prepare(); the tabs must be built first because prepare() touches their widgets.
    prepare(InterfaceSettings{});
}

QWidget* TChessSetForm::buildBasicTab() {
    auto* page = new QWidget;

    // A button, so it reads as the thing that opens the colour picker. The
    // colour is shown by a swatch beside the caption: a caption drawn in the
    // light board colours looks like a disabled button.
    ColorLabel = named(new QPushButton(shown("棋盘颜色")), "ColorLabel");
    QFont colourFont = ColorLabel->font();
    colourFont.setBold(true);
    colourFont.setPointSizeF(colourFont.pointSizeF() * 1.3);
    ColorLabel->setFont(colourFont);
    ColorLabel->setCursor(Qt::PointingHandCursor);
    // The icon size is the size of the swatch setBoardColour paints: 28 by 18 pixels.
    ColorLabel->setIconSize(QSize(28, 18));
    // Not auto-default, so Enter while this button has focus still triggers OK, the default
    // button, instead of opening the picker.
    ColorLabel->setAutoDefault(false);
    connect(ColorLabel, &QPushButton::clicked, this, &TChessSetForm::ColorLabelClick);

    NotSaveCheckBox = named(new QCheckBox(shown("棋局结束时不再提示保存")), "NotSaveCheckBox");
    PriorityComboBox = named(new QComboBox, "PriorityComboBox");
    // Item order matters: prepare() and chosen() map index i to priority kNormalPriority - i, so
    // Normal is index 0 and each following item one step lower.
    for (const char* item : {"Normal", "Lower", "Lowest", "Idle"}) {
        PriorityComboBox->addItem(shown(item));
    }
    BackThinkCheckBox = named(new QCheckBox(shown("后台思考")), "BackThinkCheckBox");
    SoundCheckBox = named(new QCheckBox(shown("走棋声音提示(F12)")), "SoundCheckBox");
    Display_Result = named(new QCheckBox(shown("显示思考结果信息")), "Display_Result");
    BigRadioButton = named(new QRadioButton(shown("大")), "BigRadioButton");
    MiddleRadioButton = named(new QRadioButton(shown("中")), "MiddleRadioButton");
    SmallRadioButton = named(new QRadioButton(shown("小")), "SmallRadioButton");
    ChangeCheckBox = named(new QCheckBox(shown("对战时交换红黑方只换图标")), "ChangeCheckBox");
    EvalComboBox = named(new QComboBox, "EvalComboBox");
    // The item index is the evalStyle value itself, 0 or 1; prepare() clamps into that range.
    EvalComboBox->addItem(shown("复杂"));
    EvalComboBox->addItem(shown("简单"));

    // These act on clicked, which setChecked does not emit, so only a user's choice sends a size
    // preview.
    connect(BigRadioButton, &QRadioButton::clicked, this, &TChessSetForm::BigRadioButtonClick);
    connect(MiddleRadioButton, &QRadioButton::clicked, this,
            &TChessSetForm::MiddleRadioButtonClick);
    connect(SmallRadioButton, &QRadioButton::clicked, this, &TChessSetForm::SmallRadioButtonClick);

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(named(new QLabel(shown("界面大小：")), "Label10"));
    sizes->addWidget(BigRadioButton);
    sizes->addWidget(MiddleRadioButton);
    sizes->addWidget(SmallRadioButton);
    sizes->addStretch();

    auto* grid = new QGridLayout(page);
    grid->addWidget(ColorLabel, 0, 0);
    grid->addWidget(SoundCheckBox, 0, 1);
    grid->addWidget(NotSaveCheckBox, 1, 0);
    grid->addWidget(Display_Result, 1, 1);
    grid->addWidget(BackThinkCheckBox, 2, 0);
    grid->addWidget(ChangeCheckBox, 2, 1);
    grid->addWidget(named(new QLabel(shown("思考线程等级:")), "Label1"), 3, 0);
    grid->addWidget(PriorityComboBox, 3, 1);
    grid->addWidget(named(new QLabel(shown("评估函数:")), "Label9"), 4, 0);
    grid->addWidget(EvalComboBox, 4, 1);
    grid->addLayout(sizes, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget* TChessSetForm::buildThinkingTab() {
    auto* page = new QWidget;
    RadioButton1 = named(new QRadioButton(shown("时间和层数综合控制（秒）：")), "RadioButton1");
    RadioButton2 = named(new QRadioButton(shown("时间控制（秒）：")), "RadioButton2");
    RadioButton3 = named(new QRadioButton(shown("层数控制：")), "RadioButton3");
    // The lists hold the only values that can be chosen; a stored value outside them is not added,
    // and the list keeps its previous item.
    ComboBox1 = numberList("ComboBox1", {3, 5, 10, 20, 30, 45, 60});
    ComboBox2 = numberList("ComboBox2", {10, 20, 30, 60, 90, 120});
    ComboBox3 = numberList("ComboBox3", {1, 2, 3, 5, 8, 10, 20, 30, 45, 60});
    ComboBox4 = numberList("ComboBox4", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    connect(RadioButton1, &QRadioButton::clicked, this, &TChessSetForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TChessSetForm::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TChessSetForm::RadioButton3Click);

    // Each option's controls sit on their own line, indented 24 pixels under its radio button.
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        line->addSpacing(24);
        for (QWidget* w : widgets) line->addWidget(w);
        line->addStretch();
        return line;
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(shown("自由级思考设置：(只对自由级有用)")));
    layout->addWidget(RadioButton1);
    layout->addLayout(row(
        {new QLabel(shown("最短时间：")), ComboBox1, new QLabel(shown("最长时间：")), ComboBox2}));
    layout->addWidget(RadioButton2);
    layout->addLayout(
        row({new QLabel(shown("每步")), ComboBox3, new QLabel(shown("秒，强迫走子。"))}));
    layout->addWidget(RadioButton3);
    layout->addLayout(
        row({new QLabel(shown("思考层数为")), ComboBox4, new QLabel(shown("层，没有时间限制。"))}));
    layout->addStretch();
    return page;
}

void TChessSetForm::prepare(const InterfaceSettings& current) {
    // opening_ is what chosen() builds on and what reject() restores.
    opening_ = current;
    boardSize_ = current.boardSize;
    setBoardColour(current.boardColour);
    SoundCheckBox->setChecked(current.soundOn);
    NotSaveCheckBox->setChecked(current.notSaveQuestion);
    Display_Result->setChecked(current.showThinking);
    BackThinkCheckBox->setChecked(current.ponder);
    // A value no item stands for would leave the lists without a choice.
    PriorityComboBox->setCurrentIndex(kNormalPriority -
                                      std::clamp(current.priority, kIdlePriority, kNormalPriority));
    EvalComboBox->setCurrentIndex(std::clamp(current.evalStyle, 0, 1));
    ChangeCheckBox->setChecked(current.swapOnlyPanels);
    BigRadioButton->setChecked(current.boardSize == kBigBoard);
    MiddleRadioButton->setChecked(current.boardSize == kMiddleBoard);
    SmallRadioButton->setChecked(current.boardSize == kSmallBoard);

    const FreeLevelSettings& free = current.freeLevel;
    RadioButton1->setChecked(free.control == FreeLevelControl::kTimeAndDepth);
    RadioButton2->setChecked(free.control == FreeLevelControl::kTimePerMove);
    RadioButton3->setChecked(free.control == FreeLevelControl::kDepth);
    selectValue(ComboBox1, free.minSeconds);
    selectValue(ComboBox2, free.maxSeconds);
    selectValue(ComboBox3, free.moveSeconds);
    selectValue(ComboBox4, free.depth);
    // Must follow the setChecked calls above, since those emit no clicked and so would not
    // recolour the captions themselves.
    recolourFreeLevelCaptions();
    prepareAnalysis(current.analysis);
}

InterfaceSettings TChessSetForm::chosen() const {
    // Starting from opening_ keeps every field the dialog has no control for.
    InterfaceSettings s = opening_;
    s.boardColour = boardColour_;
    s.boardSize = boardSize_;
    s.soundOn = SoundCheckBox->isChecked();
    s.notSaveQuestion = NotSaveCheckBox->isChecked();
    s.showThinking = Display_Result->isChecked();
    s.ponder = BackThinkCheckBox->isChecked();
    // Inverse of prepare's mapping: index 2 gives kNormalPriority - 2.
    s.priority = kNormalPriority - PriorityComboBox->currentIndex();
    s.evalStyle = EvalComboBox->currentIndex();
    s.swapOnlyPanels = ChangeCheckBox->isChecked();
    // Checked buttons are tested in the order 2, 3, so kTimeAndDepth is also the answer when no
    // free-level button is checked.
    s.freeLevel.control = RadioButton2->isChecked()   ? FreeLevelControl::kTimePerMove
                          : RadioButton3->isChecked() ? FreeLevelControl::kDepth
                                                      : FreeLevelControl::kTimeAndDepth;
    s.freeLevel.minSeconds = valueOf(ComboBox1);
    s.freeLevel.maxSeconds = valueOf(ComboBox2);
    s.freeLevel.moveSeconds = valueOf(ComboBox3);
    s.freeLevel.depth = valueOf(ComboBox4);
    chooseAnalysis(s.analysis);
    return s;
}

bool TChessSetForm::openAt(const QPoint& mainWindowCorner) {
    move(mainWindowCorner + QPoint(140, 120));
    return exec() == QDialog::Accepted;
}

void TChessSetForm::ColorLabelClick() {
    // The picked colour is previewed at once; only reject() takes it back, by comparing with
    // opening_.
    if (searchPending_()) return;
    const QColor picked = pickColour_(toQColor(boardColour_));
    // An invalid colour means the picker was cancelled: no change and no signal.
    if (!picked.isValid()) return;
    setBoardColour(toColourRef(picked));
    emit boardColourPreview(boardColour_);
}

void TChessSetForm::BigRadioButtonClick() {
    // changeSize sends a preview only when the size really changes.
    changeSize(kBigBoard);
}

void TChessSetForm::MiddleRadioButtonClick() {
    changeSize(kMiddleBoard);
}

void TChessSetForm::SmallRadioButtonClick() {
    changeSize(kSmallBoard);
}

void TChessSetForm::RadioButton1Click() {
    recolourFreeLevelCaptions();
}

void TChessSetForm::RadioButton2Click() {
    recolourFreeLevelCaptions();
}

void TChessSetForm::RadioButton3Click() {
    recolourFreeLevelCaptions();
}

void TChessSetForm::BitBtn3Click() {
    // Defaults cover only colour, sound, pondering, priority and evaluation; size, the save
    // question, thinking display, side swap, the free level and analysis keep their current
    // values.
    setBoardColour(kDefaultBoardColour);
    emit boardColourPreview(boardColour_);
    SoundCheckBox->setChecked(true);
    BackThinkCheckBox->setChecked(true);
    // Index 0, which stands for kNormalPriority.
    PriorityComboBox->setCurrentIndex(kNormalPriority - kNormalPriority);
    EvalComboBox->setCurrentIndex(0);
}

void TChessSetForm::reject() {
    // Colour and size were already shown on the board; put the window back.
    if (boardColour_ != opening_.boardColour) {
        setBoardColour(opening_.boardColour);
        emit boardColourPreview(boardColour_);
    }
    if (boardSize_ != opening_.boardSize) {
        boardSize_ = opening_.boardSize;
        emit boardSizePreview(boardSize_);
    }
    // Every other control as well, so a cancelled change is not picked up
    // by whoever reads the dialog next.
    prepare(opening_);
    // Closing with Rejected makes openAt return false.
    QDialog::reject();
}

void TChessSetForm::showEvent(QShowEvent* event) {
    // Repaints the swatch from boardColour_ each time the dialog is shown.
    setBoardColour(boardColour_);
    // The big size is offered only on screens at least kSmallScreenHeight tall; a big button
    // already checked stays checked but cannot be picked again.
    BigRadioButton->setEnabled(screenHeight() >= kSmallScreenHeight);
    QDialog::showEvent(event);
}

void TChessSetForm::setBoardColour(ColourRef colour) {
    boardColour_ = colour;
    const QSize swatchSize = ColorLabel->iconSize();
    // The swatch is filled with the colour and framed in dark grey so a light board colour still
    // shows an edge; for 28 by 18 the frame runs from (0,0) to (27,17), the last pixel inside.
    QPixmap swatch(swatchSize);
    swatch.fill(toQColor(colour));
    QPainter painter(&swatch);
    painter.setPen(QColor(60, 60, 60));
    painter.drawRect(0, 0, swatchSize.width() - 1, swatchSize.height() - 1);
    // The painter must be done with the pixmap before it is turned into an icon.
    painter.end();
    ColorLabel->setIcon(QIcon(swatch));
}

void TChessSetForm::changeSize(int size) {
    // Clicking the size already shown sends nothing, so the window is not laid out again for no
    // change.
    if (size == boardSize_) return;
    boardSize_ = size;
    emit boardSizePreview(size);
}

void TChessSetForm::recolourFreeLevelCaptions() {
    // Red marks the chosen limit method, black the others; run from prepare() and from each of the
    // three buttons' clicks.
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) {
        button->setStyleSheet(button->isChecked() ? QStringLiteral("color: red;")
                                                  : QStringLiteral("color: black;"));
    }
}

int TChessSetForm::screenHeight() const {
    // A height set through setScreenHeight wins; otherwise the dialog's screen, and with no screen
    // kSmallScreenHeight, which still offers the big size.
    if (screenHeight_ > 0) return screenHeight_;
    const QScreen* s = screen();
    return s ? s->geometry().height() : kSmallScreenHeight;
}

}  // namespace tamsel
