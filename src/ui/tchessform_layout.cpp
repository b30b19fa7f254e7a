#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "game/play/clocks.h"
#include "game/gamecontroller.h"
#include "game/shown.h"
#include "ui/board/boardview.h"
#include "ui/panes/qijulistbox.h"
#include "ui/panes/talkrichview.h"
#include "ui/tchessform.h"
#include "ui/windowimages.h"

// The board, the player panels, the buttons, the move list, the chat pane and
// the tray icon, and where each stands for the board size.

namespace tamsel {

namespace {

// The six ready phrases of the chat input.
constexpr const char* kTalkPhrases[] = {"快点走！", "不用思考就能赢你，呵呵！",
                                        "你已经溃不成军了，亮白旗投降吧！",
                                        "刚才只是让你的，别太得意了！", "呵呵，没想到此高招吧？",
                                        "Zzzzz...."};

constexpr const char* kTrayHint = "Tamsel1.46版（作者：Orlem）";

}  // namespace

void TChessForm::buildPanels() {
    chessPanel_ = new QFrame(central_);
    chessPanel_->setObjectName(QStringLiteral("ChessPanel"));
    boardView_ = new BoardView(chessPanel_);
    boardView_->setObjectName(QStringLiteral("ChessImage"));
    connect(boardView_, &BoardView::pressed, this, [this](Qt::MouseButton button, int x, int y) {
        if (!controller_) return;
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            controller_->ChessImageMouseDown(
                button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right,
                boardView_->geometry().squareAt(x, y));
        } else {
            controller_->putBackHeldPiece();
        }
    });
    connect(boardView_, &BoardView::doubleClicked, this, [this](int, int) {
        if (controller_) controller_->ChessImageDblClick();
    });
    connect(boardView_, &BoardView::released, this, [this](Qt::MouseButton button, int x, int y) {
        if (controller_ && button == Qt::LeftButton) {
            controller_->ChessImageMouseUp(MouseButton::Left, boardView_->geometry().squareAt(x, y));
        }
    });
    boardView_->setPickableTest(
        [this](Square s) { return controller_ && controller_->showsHandOn(s); });

    for (PlayerPanel* panel : {&myPanel_, &enemyPanel_}) {
        panel->frame = new QFrame(central_);
        panel->frame->setObjectName(panel == &myPanel_ ? QStringLiteral("MyPanel")
                                                      : QStringLiteral("EnemyPanel"));
        panel->frame->setFrameShape(QFrame::StyledPanel);
        panel->frame->setStyleSheet(QStringLiteral(
            "QFrame#MyPanel, QFrame#EnemyPanel { background: #f6eedb; border: 1px solid #b09060;"
            " border-radius: 4px; }"));
        panel->picture = new QLabel(panel->frame);
        panel->picture->setAlignment(Qt::AlignCenter);
        panel->name = new QLabel(panel->frame);
        panel->name->setAlignment(Qt::AlignCenter);
        // A player's name may come from the network: never read as markup.
        panel->name->setTextFormat(Qt::PlainText);
        panel->time = new QLabel(clockText(0), panel->frame);
        panel->time->setAlignment(Qt::AlignCenter);
        panel->frame->hide();
    }
    myPanel_.name->setObjectName(QStringLiteral("MyLabel"));
    enemyPanel_.name->setObjectName(QStringLiteral("EnemyLabel"));
    myPanel_.time->setObjectName(QStringLiteral("MyTimeLabel"));
    enemyPanel_.time->setObjectName(QStringLiteral("EnemyTimeLabel"));
    myPanel_.shownPicture = Picture::Person;
    enemyPanel_.shownPicture = Picture::Computer;

    qiJuListBox_ = new QiJuListBox(central_);
    qiJuListBox_->setObjectName(QStringLiteral("QiJuListBox"));
    connect(qiJuListBox_, &QiJuListBox::titleActivated, this, [this](int row) {
        if (controller_) controller_->QiJuListBoxDblClick(row);
        // The keys go to the board again: the arrows step through the record.
        boardView_->setFocus();
    });
}

QToolButton* TChessForm::addButton(Control control, const QString& text, const char* hint,
                                   bool checkable) {
    QToolButton* button = new QToolButton(central_);
    button->setText(text);
    button->setToolTip(shown(hint));
    button->setCheckable(checkable);
    button->setAutoRaise(false);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { background: #f3e6c8; border: 1px solid #a08050; border-radius: 3px; }"
        "QToolButton:hover { background: #fff4d8; }"
        "QToolButton:checked { background: #d8b878; border: 2px solid #7a4a10; }"
        "QToolButton:disabled { color: #a89880; background: #e4d8bc; }"));
    buttons_[static_cast<int>(control)].push_back(button);
    button->setEnabled(false);
    return button;
}

void TChessForm::buildButtons() {
    auto plain = [this](void (GameController::*method)()) {
        return [this, method] {
            if (controller_) (controller_.get()->*method)();
        };
    };
    connect(addButton(Control::KaiZhanBtn, shown("开战"), "开始对战"), &QToolButton::clicked,
            this, plain(&GameController::KaiZhanBtnClick));
    connect(addButton(Control::RepentBtn, shown("悔棋"), "悔棋"), &QToolButton::clicked, this,
            plain(&GameController::RepentBtnClick));
    connect(addButton(Control::ForceMoveBtn, shown("出步"), "计算机立即出步"),
            &QToolButton::clicked, this, plain(&GameController::ForceMoveBtnClick));
    connect(addButton(Control::EndBtn, shown("结束"), "结束该局"), &QToolButton::clicked, this,
            plain(&GameController::EndBtnClick));
    QToolButton* red = addButton(Control::RedBtn, QString(), "计算机作为红方", true);
    QToolButton* black = addButton(Control::BlackBtn, QString(), "计算机作为黑方", true);
    red->setIcon(applicationIcon(0));
    black->setIcon(applicationIcon(1));
    // The button shows what the game decided, not the click's toggle.
    connect(red, &QToolButton::clicked, this, plain(&GameController::RedBtnClick));
    connect(black, &QToolButton::clicked, this, plain(&GameController::BlackBtnClick));
    connect(addButton(Control::LeftRightBtn, shown("左右"), "棋盘左右交换"),
            &QToolButton::clicked, this, plain(&GameController::LeftRightBtnClick));
    connect(addButton(Control::UpDownBtn, shown("上下"), "棋盘上下交换"), &QToolButton::clicked,
            this, plain(&GameController::UpDownBtnClick));
    connect(addButton(Control::ReadLabel, shown("读入"), "读入棋谱文件研究"),
            &QToolButton::clicked, this, plain(&GameController::ReadLabelClick));
    connect(addButton(Control::BackLabel, shown("后退"), "上回合"), &QToolButton::clicked, this,
            plain(&GameController::BackLabelClick));
    connect(addButton(Control::NextLabel, shown("前进"), "下回合"), &QToolButton::clicked, this,
            plain(&GameController::NextLabelClick));
    connect(addButton(Control::ZiDong, shown("自动"), "自动演示", true), &QToolButton::clicked,
            this, [this](bool down) {
                if (controller_) controller_->ZiDongClick(down);
            });
}

void TChessForm::buildChat() {
    talkRichView_ = new TalkRichView(central_);
    talkRichView_->setObjectName(QStringLiteral("TalkRichView"));
    connect(talkRichView_, &TalkRichView::choiceClicked, this, [this](int index) {
        if (controller_) controller_->ChoiceButtonClick(index);
    });
    talkCombo_ = new QComboBox(central_);
    talkCombo_->setObjectName(QStringLiteral("TalkCombo"));
    talkCombo_->setEditable(true);
    talkCombo_->setInsertPolicy(QComboBox::NoInsert);
    talkCombo_->lineEdit()->setMaxLength(100);
    for (const char* phrase : kTalkPhrases) talkCombo_->addItem(shown(phrase));
    talkCombo_->setCurrentIndex(-1);
    talkCombo_->setEditText(QString());
    connect(talkCombo_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (controller_) controller_->TalkComboSend(talkCombo_->currentText());
        talkCombo_->setEditText(QString());
    });
    connect(talkCombo_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (controller_ && index >= 0) controller_->TalkComboSend(talkCombo_->itemText(index));
    });
}

void TChessForm::buildTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    trayIcon_ = new QSystemTrayIcon(icons_[0], this);
    trayIcon_->setToolTip(shown(kTrayHint));
    auto* menu = new QMenu(this);
    connect(menu->addAction(shown("最大化")), &QAction::triggered, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
    connect(menu->addAction(shown("居中显示")), &QAction::triggered, this, [this] {
        centreOnScreen();
        showNormal();
        raise();
    });
    connect(menu->addAction(shown("退出")), &QAction::triggered, this, [this] { close(); });
    trayIcon_->setContextMenu(menu);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](auto reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            showNormal();
            raise();
            activateWindow();
        }
    });
    trayIcon_->show();
}

void TChessForm::applyBoardSize(int size) {
    boardView_->setBoardSize(size, compactScreen_);
    const WindowExtent extent = boardView_->geometry().windowExtent();
    setFixedSize(extent.width, extent.height);
    layoutControls();
}

void TChessForm::layoutControls() {
    const int w = width(), h = height();
    const BoardGeometry& g = boardView_->geometry();
    const int size = g.boardSize();
    const int m = size == kSmallBoard ? 3 : 4;
    const int fontPixels = size == kBigBoard ? 13 : size == kMiddleBoard ? 12 : 11;
    QFont font = this->font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimSun")});
    font.setPixelSize(fontPixels);
    central_->setFont(font);
    for (QMenu* menu : menus_) menu->setFont(font);

    // Caption bar: icon, menu buttons, the caption in the middle, minimise and close.
    const int tb = std::max(22, h * 43 / 1000);
    captionBar_->setGeometry(0, 0, w, tb);
    iconLabel_->setPixmap(icons_[0].pixmap(tb - 6, tb - 6));
    iconLabel_->setGeometry(4, 3, tb - 6, tb - 6);
    int x = tb + 2;
    for (int i = 0; i < 5; ++i) {
        QToolButton* button = menuButtons_[i];
        button->setFont(font);
        const int bw = button->fontMetrics().horizontalAdvance(button->text()) + 16;
        button->setGeometry(x, 2, bw, tb - 4);
        x += bw;
    }
    minimiseButton_->setIcon(minimiseImage(tb - 6));
    closeButton_->setIcon(closeImage(tb - 6));
    minimiseButton_->setIconSize(QSize(tb - 8, tb - 8));
    closeButton_->setIconSize(QSize(tb - 8, tb - 8));
    closeButton_->setGeometry(w - tb - 2, 1, tb, tb - 2);
    minimiseButton_->setGeometry(w - 2 * tb - 4, 1, tb, tb - 2);
    captionLabel_->setFont(font);
    captionLabel_->setGeometry(x, 0, std::max(0, w - 2 * tb - 8 - x), tb);
    // The caption sits in the middle of the whole bar when there is room.
    const int textWidth = captionLabel_->fontMetrics().horizontalAdvance(captionLabel_->text());
    if ((w - textWidth) / 2 > x) captionLabel_->setGeometry((w - textWidth) / 2, 0, textWidth, tb);

    // The board on the left.
    const int boardTop = tb + std::max(m, (h - tb - g.height()) / 2);
    chessPanel_->setGeometry(m, boardTop, g.width(), g.height());
    boardView_->setGeometry(0, 0, g.width(), g.height());

    // The right column: the move list with the player panels beside it.
    const int rx = m + g.width() + m;
    const int rw = w - rx - m;
    const int ry = tb + m;
    const int listHeight = h * 38 / 100;
    const int listWidth = rw * 65 / 100;
    qiJuListBox_->setGeometry(rx, ry, listWidth, listHeight);
    const int px = rx + listWidth + m;
    const int pw = rw - listWidth - m;
    const int ph = (listHeight - m) / 2;
    PlayerPanel& upper = myPanelUpper_ ? myPanel_ : enemyPanel_;
    PlayerPanel& lower = myPanelUpper_ ? enemyPanel_ : myPanel_;
    upper.frame->setGeometry(px, ry, pw, ph);
    lower.frame->setGeometry(px, ry + ph + m, pw, ph);
    const int picture = std::min(pw - 8, ph * 45 / 100);
    for (PlayerPanel* panel : {&myPanel_, &enemyPanel_}) {
        panel->picture->setGeometry((pw - picture) / 2, 6, picture, picture);
        panel->picture->setPixmap(playerPicture(panel->shownPicture, picture));
        const int lineHeight = fontPixels + 6;
        panel->name->setGeometry(2, 8 + picture, pw - 4, lineHeight);
        panel->time->setGeometry(2, 8 + picture + lineHeight, pw - 4, lineHeight);
        QFont bold = font;
        bold.setBold(true);
        panel->name->setFont(bold);
        panel->time->setFont(font);
    }

    // The buttons under it, two rows of six.
    const int by = ry + listHeight + m;
    const int gap = 2;
    const int bs = std::min((rw - 5 * gap) / 6, 34);
    const Control rows[2][6] = {
        {Control::KaiZhanBtn, Control::RepentBtn, Control::ForceMoveBtn, Control::EndBtn,
         Control::RedBtn, Control::BlackBtn},
        {Control::LeftRightBtn, Control::UpDownBtn, Control::ReadLabel, Control::BackLabel,
         Control::NextLabel, Control::ZiDong}};
    const int rowWidth = 6 * bs + 5 * gap;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) {
            for (QAbstractButton* button : buttons_.value(static_cast<int>(rows[r][c]))) {
                button->setGeometry(rx + (rw - rowWidth) / 2 + c * (bs + gap),
                                    by + r * (bs + gap), bs, bs);
                button->setIconSize(QSize(bs - 8, bs - 8));
                QFont small = font;
                small.setPixelSize(std::max(10, fontPixels - 1));
                button->setFont(small);
            }
        }
    }

    // The chat pane and its input at the bottom.
    const int comboHeight = size == kSmallBoard ? 20 : 24;
    const int cy = by + 2 * bs + gap + m;
    talkCombo_->setGeometry(rx, h - m - comboHeight, rw, comboHeight);
    talkRichView_->setBoardSize(size);
    talkRichView_->setGeometry(rx, cy, rw, std::max(40, h - m - comboHeight - m - cy));
}

void TChessForm::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace tamsel
