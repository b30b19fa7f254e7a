#include "ui/tchessform.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QUrl>

#include "engine/engine.h"
#include "game/boardgeometry.h"
#include "game/clocks.h"
#include "game/engineadapter.h"
#include "game/gamecontroller.h"
#include "game/shown.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "ui/boardview.h"
#include "ui/helpwindow.h"
#include "ui/qijulistbox.h"
#include "ui/soundplayer.h"
#include "ui/talkrichview.h"
#include "ui/tchesssetform.h"
#include "ui/windowimages.h"

namespace tamsel {

namespace {

// The record books of the library, in menu order.
constexpr const char* kBookTitles[] = {
    "中国象棋基本杀法", "中国象棋基本战术", "中国象棋布局选", "中局杀法", "橘中秘(上)全局篇",
    "橘中秘(下)残局篇", "残局攻杀大全",     "梅花泉",         "现代布局精要", "烂柯神机",
    "象棋残局攻杀",     "象局汇存",         "适情雅趣"};

// The six ready phrases of the chat input.
constexpr const char* kTalkPhrases[] = {"快点走！", "不用思考就能赢你，呵呵！",
                                        "你已经溃不成军了，亮白旗投降吧！",
                                        "刚才只是让你的，别太得意了！", "呵呵，没想到此高招吧？",
                                        "Zzzzz...."};

constexpr const char* kTrayHint = "Tamsel1.46版（作者：Orlem）";

const char* soundName(Sound sound) {
    switch (sound) {
        case Sound::Move: return "chess_move";
        case Sound::Eat: return "chess_eat";
        case Sound::JiangJun: return "JiangJun";
        case Sound::End: return "chess_end";
        default: return "";
    }
}

QString labelStyle(LabelColour colour) {
    return colour == LabelColour::Red ? QStringLiteral("color: #c00000;")
                                      : QStringLiteral("color: black;");
}

}  // namespace

TChessForm::TChessForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(shown(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("ChessForm"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenHeight_ = screen->geometry().height();
    }
    compactScreen_ = screenHeight_ <= kSmallScreenHeight;
    icons_ = {applicationIcon(0), applicationIcon(1)};
    setWindowIcon(icons_[0]);

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("Body"));
    central_->setStyleSheet(QStringLiteral("QWidget#Body { background: #e9dcc0; }"));
    setCentralWidget(central_);

    buildCaptionBar();
    buildMenus();
    buildPanels();
    buildButtons();
    buildChat();
    buildTray();

    settingsForm_ = new TChessSetForm(this);
    settingsForm_->setScreenHeight(screenHeight_);
    connect(settingsForm_, &TChessSetForm::boardColourPreview, this,
            [this](ColourRef colour) { boardView_->setBoardColour(colour); });
    connect(settingsForm_, &TChessSetForm::boardSizePreview, this,
            [this](int size) { applyBoardSize(size); });

    menuTimer_.setInterval(100);
    connect(&menuTimer_, &QTimer::timeout, this, &TChessForm::MenuTimerTimer);
    lastClosedAt_.start();

    stallWatch_.setInterval(10);
    reportStalls_ = qEnvironmentVariableIsSet("TAMSEL_REPORT_STALLS");
    connect(&stallWatch_, &QTimer::timeout, this, [this] {
        const qint64 gap = stallClock_.restart();
        if (!controller_ || controller_->state().computerIdle) return;
        longestStall_ = std::max(longestStall_, gap);
        if (reportStalls_ && gap > 50) {
            std::fprintf(stderr, "stall of %lld ms while the computer thought (think state %d)\n",
                         static_cast<long long>(gap), adapter_ ? adapter_->thinkState() : 0);
        }
    });
    stallClock_.start();
    stallWatch_.start();

    // A debugging aid for scripted play: the position as FEN, kept current
    // in a file.
    tracePath_ = qEnvironmentVariable("TAMSEL_TRACE_POSITION");
    if (!tracePath_.isEmpty()) {
        traceTimer_.setInterval(50);
        connect(&traceTimer_, &QTimer::timeout, this, &TChessForm::writeTrace);
        traceTimer_.start();
    }

    qApp->installEventFilter(this);
}

void TChessForm::writeTrace() {
    if (!controller_) return;
    const GameState& s = controller_->state();
    EngineBoard canonical = s.board;
    transformBoard(canonical, s.shownTransform);
    QByteArray text;
    text += "fen " + QByteArray::fromStdString(toFen(canonical, s.sideToMove == kBlack ? kBlack : kRed));
    text += "\nside " + QByteArray::number(s.sideToMove);
    text += "\nmyside " + QByteArray::number(s.mySide);
    text += "\nidle " + QByteArray::number(s.computerIdle && !boardView_->animating() ? 1 : 0);
    // The player may move: his turn, and no piece on its way.
    text += "\nready " +
            QByteArray::number(s.sideToMove == s.mySide && !boardView_->animating() ? 1 : 0);
    text += "\nplies " + QByteArray::number(s.history.count);
    text += "\nasking " + QByteArray::number(asking_ ? 1 : 0);
    text += "\nstall " + QByteArray::number(longestStall_);
    text += "\nwindow " + QByteArray::number(x()) + " " + QByteArray::number(y()) + " " +
            QByteArray::number(width()) + " " + QByteArray::number(height());
    const QPoint origin = boardView_->mapToGlobal(QPoint(0, 0));
    const BoardGeometry& g = boardView_->geometry();
    text += "\nboard " + QByteArray::number(origin.x()) + " " + QByteArray::number(origin.y()) +
            " " + QByteArray::number(g.cellWidth()) + " " + QByteArray::number(g.cellHeight()) +
            " " + QByteArray::number(g.verticalMargin()) + " " +
            QByteArray::number(s.shownTransform);
    text += "\n";
    if (text == lastTrace_) return;
    lastTrace_ = text;
    QFile file(tracePath_ + QStringLiteral(".new"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text);
    file.close();
    QFile::remove(tracePath_);
    QFile::rename(tracePath_ + QStringLiteral(".new"), tracePath_);
}

TChessForm::~TChessForm() {
    qApp->removeEventFilter(this);
    // The controller waits for a running search before the engine goes.
    controller_.reset();
}

bool TChessForm::startUp(const QString& bookPath) {
    store_ = std::make_unique<ChessDatStore>(chessDatPaths_ ? *chessDatPaths_
                                                            : standardChessDatPaths());
    store_->load(profiles_, settings_);
    adjustAfterLoading(settings_, screenHeight_);

    engine_ = tableEntries_ > 0 ? std::make_unique<Engine>(tableEntries_)
                                : std::make_unique<Engine>();
    if (!engine_->book().load(QDir::toNativeSeparators(bookPath).toStdString())) {
        const QString text = shown("注意：开局库(openbook.dat)打不开！");
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (fatalMessage_) {
            fatalMessage_(text);
        } else {
            QMessageBox box(QMessageBox::Warning, shown(kWindowCaption), text);
            box.addButton(shown("确定"), QMessageBox::AcceptRole);
            box.exec();
        }
        return false;
    }
    // Sounds are loaded only by a program that is going to run.
    soundPlayer_ = new SoundPlayer(QString(), this);
    adapter_ = std::make_unique<EngineAdapter>(*engine_);
    controller_ = std::make_unique<GameController>(*this, *adapter_);

    QString name = QHostInfo::localHostName();
    if (name.isEmpty()) name = QStringLiteral("自己");
    controller_->state().myName = name;
    talkRichView_->setNames(name, shown("电脑"));

    boardView_->setBoardColour(settings_.boardColour);
    applyBoardSize(settings_.boardSize);
    if (settings_.windowLeft != 0 || settings_.windowTop != 0) {
        move(settings_.windowLeft, settings_.windowTop);
    } else {
        centreOnScreen();
    }
    applyOptions();
    controller_->startUp();
    talkRichView_->addLine(shown("欢迎使用Tamsel！"), ChatKind::Heading);
    talkRichView_->addLine(shown("点击“游戏”菜单中的“直接开战”与电脑对弈。"), ChatKind::Notice);
    return true;
}

// ---------------------------------------------------------------- building

void TChessForm::buildCaptionBar() {
    captionBar_ = new QWidget(central_);
    captionBar_->setObjectName(QStringLiteral("CaptionBar"));
    captionBar_->setStyleSheet(QStringLiteral(
        "QWidget#CaptionBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #8c2a1c, stop:1 #5a160c); }"
        "QToolButton { color: white; border: none; padding: 2px 6px; }"
        "QToolButton:hover, QToolButton:checked { background: #b04a30; }"
        "QToolButton::menu-indicator { image: none; }"
        "QLabel { color: #ffe8b0; font-weight: bold; }"));
    iconLabel_ = new QLabel(captionBar_);
    captionLabel_ = new QLabel(shown(kWindowCaption), captionBar_);
    captionLabel_->setAlignment(Qt::AlignCenter);
    minimiseButton_ = new QToolButton(captionBar_);
    closeButton_ = new QToolButton(captionBar_);
    minimiseButton_->setToolTip(shown("最小化"));
    closeButton_->setToolTip(shown("关闭"));
    connect(minimiseButton_, &QToolButton::clicked, this, [this] { showMinimized(); });
    connect(closeButton_, &QToolButton::clicked, this, &TChessForm::QuitChessClick);
}

QAction* TChessForm::addAction(QMenu* menu, Control control, const char* text) {
    QAction* action = menu->addAction(shown(text));
    actions_[static_cast<int>(control)].push_back(action);
    action->setEnabled(available(control));
    return action;
}

void TChessForm::buildMenus() {
    const char* captions[] = {"游戏", "操作", "设置", "棋书", "关于", "", "", ""};
    for (int i = 0; i < 8; ++i) {
        QToolButton* button = new QToolButton(captionBar_);
        button->setObjectName(QStringLiteral("MenuButton%1").arg(i + 1));
        button->setText(shown(captions[i]));
        button->setAutoRaise(true);
        button->setVisible(i < 5);
        menuButtons_[i] = button;
        menus_[i] = new QMenu(this);
        connect(menus_[i], &QMenu::aboutToHide, this, [this, i] {
            lastClosedMenu_ = i;
            lastClosedAt_.restart();
            if (openMenu_ == i) openMenu_ = -1;
            menuButtons_[i]->setDown(false);
            // The popup held the mouse, so the button never saw it leave.
            menuButtons_[i]->setAttribute(Qt::WA_UnderMouse, false);
            menuButtons_[i]->update();
        });
        connect(button, &QToolButton::pressed, this, [this, i] {
            // The press that closed this button's menu must not open it again.
            if (lastClosedMenu_ == i && lastClosedAt_.elapsed() < 250) return;
            openMenu(i);
        });
    }
    auto handler = [this](void (GameController::*method)()) {
        return [this, method] {
            if (controller_) (controller_.get()->*method)();
        };
    };

    QMenu* game = menus_[0];
    addAction(game, Control::NewGame, "新游戏");
    connect(addAction(game, Control::DirectFight, "直接开战"), &QAction::triggered, this,
            handler(&GameController::DirectFightClick));
    addAction(game, Control::Save, "保存");
    addAction(game, Control::SaveAs, "另存为");
    game->addSeparator();
    addAction(game, Control::RestoreQiJu, "续盘");
    addAction(game, Control::BaiJu, "摆局");
    game->addSeparator();
    addAction(game, Control::YanShi_Change, "演示");
    game->addSeparator();
    connect(addAction(game, Control::QuitChess, "退出"), &QAction::triggered, this,
            &TChessForm::QuitChessClick);

    QMenu* play = menus_[1];
    QMenu* computer = play->addMenu(shown("计算机为"));
    QAction* comRed = addAction(computer, Control::Com_Red, "红方");
    QAction* comBlack = addAction(computer, Control::Com_Black, "黑方");
    comRed->setCheckable(true);
    comBlack->setCheckable(true);
    connect(comRed, &QAction::triggered, this, [this] {
        if (!controller_) return;
        controller_->Com_RedClick();
        setControlChecked(Control::Com_Red, controller_->state().redBtnDown);
    });
    connect(comBlack, &QAction::triggered, this, [this] {
        if (!controller_) return;
        controller_->Com_BlackClick();
        setControlChecked(Control::Com_Black, controller_->state().blackBtnDown);
    });
    QMenu* levels = play->addMenu(shown("等级"));
    auto* levelGroup = new QActionGroup(this);
    const struct {
        Control control;
        const char* text;
        void (GameController::*method)();
    } levelItems[] = {{Control::RuMen, "入门级", &GameController::RuMenClick},
                      {Control::ChuJi, "初级", &GameController::ChuJiClick},
                      {Control::ZhongJi, "中级", &GameController::ZhongJiClick},
                      {Control::GaoJi, "高级", &GameController::GaoJiClick},
                      {Control::ZiYouJi, "自由级", &GameController::ZiYouJiClick}};
    for (const auto& item : levelItems) {
        QAction* action = addAction(levels, item.control, item.text);
        action->setCheckable(true);
        levelGroup->addAction(action);
        const auto method = item.method;
        connect(action, &QAction::triggered, this, [this, method] {
            if (!controller_) return;
            (controller_.get()->*method)();
            // The menu checks what it was clicked on; the game decides.
            const int level = controller_->state().dialogLevel;
            const Control items[] = {Control::RuMen, Control::ChuJi, Control::ZhongJi,
                                     Control::GaoJi, Control::ZiYouJi};
            for (int i = 0; i < 5; ++i) setControlChecked(items[i], i == level);
        });
    }
    connect(addAction(play, Control::FailItem, "认输"), &QAction::triggered, this,
            handler(&GameController::FailItemClick));
    connect(addAction(play, Control::DrawItem, "和棋"), &QAction::triggered, this,
            handler(&GameController::DrawItemClick));

    QMenu* settings = menus_[2];
    connect(addAction(settings, Control::InterfaceSetItem, "设置"), &QAction::triggered, this,
            &TChessForm::InterfaceSetItemClick);
    QAction* keepFront = addAction(settings, Control::KeepFront, "保持最前");
    keepFront->setCheckable(true);
    connect(keepFront, &QAction::triggered, this, &TChessForm::KeepFrontClick);

    QMenu* books = menus_[3];
    auto* bookGroup = new QActionGroup(this);
    for (const char* title : kBookTitles) {
        QAction* action = addAction(books, Control::BookMenus, title);
        action->setCheckable(true);
        bookGroup->addAction(action);
    }

    QMenu* about = menus_[4];
    connect(addAction(about, Control::ChessHelp, "帮助"), &QAction::triggered, this,
            &TChessForm::ChessHelpClick);
    connect(addAction(about, Control::GuanYu, "关于"), &QAction::triggered, this,
            &TChessForm::GuanYuClick);
    connect(addAction(about, Control::MyHomePage, "作者主页"), &QAction::triggered, this,
            &TChessForm::MyHomePageClick);

    // The board's own menu: the game commands at hand.
    boardMenu_ = new QMenu(this);
    addAction(boardMenu_, Control::RangZi, "让子");
    addAction(boardMenu_, Control::RangZiRedo, "重新让子");
    boardMenu_->addSeparator();
    connect(addAction(boardMenu_, Control::DrawItem, "和棋"), &QAction::triggered, this,
            handler(&GameController::DrawItemClick));
    connect(addAction(boardMenu_, Control::FailItem, "认输"), &QAction::triggered, this,
            handler(&GameController::FailItemClick));
}

void TChessForm::buildPanels() {
    chessPanel_ = new QFrame(central_);
    chessPanel_->setObjectName(QStringLiteral("ChessPanel"));
    boardView_ = new BoardView(chessPanel_);
    boardView_->setObjectName(QStringLiteral("ChessImage"));
    connect(boardView_, &BoardView::pressed, this, [this](Qt::MouseButton button, int x, int y) {
        if (!controller_) return;
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            const bool held = controller_->state().pickedUp;
            controller_->ChessImageMouseDown(
                button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, x, y);
            // A right press that put nothing back opens the board's menu
            // during a game.
            if (button == Qt::RightButton && !held && controller_->state().inGame) {
                boardMenu_->popup(QCursor::pos());
            }
        } else {
            controller_->putBackHeldPiece();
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
    connect(red, &QToolButton::clicked, this, [this] {
        if (!controller_) return;
        controller_->RedBtnClick();
        setControlChecked(Control::RedBtn, controller_->state().redBtnDown);
    });
    connect(black, &QToolButton::clicked, this, [this] {
        if (!controller_) return;
        controller_->BlackBtnClick();
        setControlChecked(Control::BlackBtn, controller_->state().blackBtnDown);
    });
    connect(addButton(Control::LeftRightBtn, shown("左右"), "棋盘左右交换"),
            &QToolButton::clicked, this, plain(&GameController::LeftRightBtnClick));
    connect(addButton(Control::UpDownBtn, shown("上下"), "棋盘上下交换"), &QToolButton::clicked,
            this, plain(&GameController::UpDownBtnClick));
    addButton(Control::ReadLabel, shown("打谱"), "打开棋谱");
    addButton(Control::BackLabel, shown("后退"), "上一回合");
    addButton(Control::NextLabel, shown("前进"), "下一回合");
    addButton(Control::ZiDong, shown("自动"), "自动演示", true);
}

void TChessForm::buildChat() {
    talkRichView_ = new TalkRichView(central_);
    talkRichView_->setObjectName(QStringLiteral("TalkRichView"));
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

// ------------------------------------------------------------------ layout

void TChessForm::applyBoardSize(int size) {
    boardView_->setBoardSize(size, compactScreen_);
    if (controller_) controller_->setBoardGeometry(boardView_->geometry());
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
    talkRichView_->setGeometry(rx, cy, rw, std::max(40, h - m - comboHeight - m - cy));
}

void TChessForm::applyOptions() {
    GameOptions options;
    options.soundOn = settings_.soundOn;
    options.notSaveAsk = settings_.notSaveQuestion;
    options.displayResult = settings_.showThinking;
    options.backThink = settings_.ponder;
    options.threadPriority = settings_.priority;
    options.evalStyle = settings_.evalStyle;
    options.changeIconOnly = settings_.swapOnlyPanels;
    const FreeLevelLimits free = freeLevelLimits(settings_.freeLevel);
    options.freeLevel = {free.levelIndex, free.softLimitMs, free.hardLimitMs};
    options.timeControl = free.timeControl;
    if (controller_) controller_->applyOptions(options);
    if (soundPlayer_) soundPlayer_->setEnabled(settings_.soundOn);
}

// ---------------------------------------------------------------- controls

bool TChessForm::available(Control control) const {
    // Commands whose features are not part of the program yet.
    switch (control) {
        case Control::NewGame:
        case Control::Save:
        case Control::SaveAs:
        case Control::RestoreQiJu:
        case Control::BaiJu:
        case Control::YanShi_Change:
        case Control::BookMenus:
        case Control::RangZi:
        case Control::RangZiRedo:
        case Control::ReadLabel:
        case Control::NextLabel:
        case Control::BackLabel:
        case Control::ZiDong: return false;
        default: return true;
    }
}

void TChessForm::refreshEnabled(Control control) {
    const int key = static_cast<int>(control);
    const bool on = requestedEnabled_.value(key, true) && available(control);
    for (QAbstractButton* button : buttons_.value(key)) button->setEnabled(on);
    for (QAction* action : actions_.value(key)) action->setEnabled(on);
}

QAbstractButton* TChessForm::button(Control control) const {
    const auto list = buttons_.value(static_cast<int>(control));
    return list.isEmpty() ? nullptr : list.first();
}

QAction* TChessForm::action(Control control) const {
    const auto list = actions_.value(static_cast<int>(control));
    return list.isEmpty() ? nullptr : list.first();
}

void TChessForm::setControlEnabled(Control control, bool enabled) {
    requestedEnabled_[static_cast<int>(control)] = enabled;
    refreshEnabled(control);
}

void TChessForm::setControlChecked(Control control, bool checked) {
    const int key = static_cast<int>(control);
    for (QAbstractButton* button : buttons_.value(key)) button->setChecked(checked);
    for (QAction* action : actions_.value(key)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void TChessForm::setLabel(Label label, const QString& text, LabelColour colour) {
    QLabel* target = nullptr;
    switch (label) {
        case Label::MyLabel: target = myPanel_.name; break;
        case Label::EnemyLabel: target = enemyPanel_.name; break;
        case Label::MyTimeLabel: target = myPanel_.time; break;
        case Label::EnemyTimeLabel: target = enemyPanel_.time; break;
    }
    target->setText(text);
    if (colour != LabelColour::Unchanged) target->setStyleSheet(labelStyle(colour));
}

void TChessForm::setLabelColour(Label label, LabelColour colour) {
    setLabel(label, label == Label::MyLabel      ? myPanel_.name->text()
                    : label == Label::EnemyLabel ? enemyPanel_.name->text()
                    : label == Label::MyTimeLabel ? myPanel_.time->text()
                                                  : enemyPanel_.time->text(),
             colour);
}

void TChessForm::setPicture(Panel panel, Picture picture) {
    PlayerPanel& p = panel == Panel::Mine ? myPanel_ : enemyPanel_;
    p.shownPicture = picture;
    const int size = p.picture->width();
    if (size > 0) p.picture->setPixmap(playerPicture(picture, size));
    if (panel == Panel::Enemy) {
        talkRichView_->setNames(controller_ ? controller_->state().myName : QString(),
                                enemyPanel_.name->text());
    }
}

void TChessForm::showPlayerPanels(bool shownPanels) {
    myPanel_.frame->setVisible(shownPanels);
    enemyPanel_.frame->setVisible(shownPanels);
}

void TChessForm::setMyPanelUpper(bool upper) {
    myPanelUpper_ = upper;
    layoutControls();
}

void TChessForm::addMoveLine(const QString& line) { qiJuListBox_->addLine(line); }
void TChessForm::removeLastMoveLine() { qiJuListBox_->removeLastLine(); }
void TChessForm::clearMoveList() { qiJuListBox_->clear(); }
void TChessForm::selectLastMoveLine() { qiJuListBox_->selectLastLine(); }
void TChessForm::setMoveListColoured(bool coloured) { qiJuListBox_->setColoured(coloured); }

void TChessForm::addChatLine(const QString& text, ChatKind kind) {
    talkRichView_->addLine(text, kind);
}

void TChessForm::clearChat() { talkRichView_->clearPane(); }

void TChessForm::waitForLanding() {
    // A question or a message about the move just made comes after the
    // move has been seen. The window keeps repainting meanwhile, but takes
    // no input, so nothing can act on the game before the question.
    if (!boardView_->animating()) return;
    QEventLoop loop;
    connect(boardView_, &BoardView::moveShown, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool TChessForm::ask(const Question& question) {
    waitForLanding();
    QMessageBox box(this);
    box.setWindowTitle(question.caption.isEmpty() ? shown(kWindowCaption) : question.caption);
    box.setText(question.text);
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    // The buttons speak the program's language too.
    yes->setText(question.yesText.isEmpty() ? shown("是") : question.yesText);
    no->setText(question.noText.isEmpty() ? shown("否") : question.noText);
    box.setDefaultButton(yes);
    if (question.emphasised) {
        box.setStyleSheet(QStringLiteral(
            "QLabel#qt_msgbox_label { font-family: 'Courier New', 'WenQuanYi Micro Hei';"
            " font-size: 12pt; font-weight: bold; color: red; }"));
        box.move(pos() + QPoint(100, 100));
    }
    asking_ = true;
    if (!tracePath_.isEmpty()) writeTrace();
    box.exec();
    asking_ = false;
    return box.clickedButton() == yes;
}

void TChessForm::showMessage(const QString& text) {
    waitForLanding();
    QMessageBox box(this);
    box.setWindowTitle(shown(kWindowCaption));
    box.setText(text);
    box.setIcon(QMessageBox::Information);
    box.addButton(shown("确定"), QMessageBox::AcceptRole);
    box.exec();
}

// ------------------------------------------------------------------- board

void TChessForm::showBoard(const EngineBoard& board, int transform, Square lastFrom,
                           Square lastTo) {
    if (boardView_->animating()) {
        // The travelling piece lands first; this is what the board shows then.
        pendingBoard_ = PendingBoard{board, transform, lastFrom, lastTo};
        return;
    }
    std::optional<ShownMove> marks;
    if (lastFrom >= 0 && lastTo >= 0) marks = ShownMove{lastFrom, lastTo};
    boardView_->showBoard(board, transform, marks);
}

void TChessForm::animateMove(const EngineBoard& after, int transform, Square from, Square to,
                             int delayMs, Sound sound) {
    // A move of the view's board. A running animation lands first, and the
    // board the controller asked for meanwhile is shown as it lands.
    boardView_->animateMove(from, to, delayMs, [this, sound] {
        if (sound != Sound::None) playNow(sound);
        animationLanded();
    });
    if (!boardView_->animating()) {
        // Nothing to move on the view's board: show the result directly.
        showBoard(after, transform, from, to);
    }
}

void TChessForm::animationLanded() {
    if (pendingBoard_) {
        const PendingBoard board = *pendingBoard_;
        pendingBoard_.reset();
        std::optional<ShownMove> marks;
        if (board.from >= 0 && board.to >= 0) marks = ShownMove{board.from, board.to};
        boardView_->showBoard(board.board, board.transform, marks);
    }
    const std::vector<Sound> sounds = std::move(pendingSounds_);
    pendingSounds_.clear();
    for (Sound sound : sounds) playNow(sound);
}

void TChessForm::pickUp(Square square) { boardView_->pickUp(square); }

void TChessForm::putBack() { boardView_->putBack(); }

void TChessForm::playSound(Sound sound) {
    if (boardView_->animating()) {
        pendingSounds_.push_back(sound);
        return;
    }
    playNow(sound);
}

void TChessForm::playNow(Sound sound) {
    if (sound == Sound::None || !soundPlayer_) return;
    soundPlayer_->play(QString::fromLatin1(soundName(sound)));
}

void TChessForm::setIconImage(int image) {
    const QIcon& icon = icons_[image == 0 ? 0 : 1];
    setWindowIcon(icon);
    if (trayIcon_) trayIcon_->setIcon(icon);
}

// ------------------------------------------------------------------- menus

void TChessForm::openMenu(int index) {
    if (openMenu_ >= 0 && openMenu_ != index) menus_[openMenu_]->hide();
    QToolButton* button = menuButtons_[index];
    openMenu_ = index;
    button->setDown(true);
    menus_[index]->popup(button->mapToGlobal(QPoint(0, button->height())));
    menuTimer_.start();
}

void TChessForm::MenuTimerTimer() {
    if (openMenu_ < 0 || !menus_[openMenu_]->isVisible()) {
        menuTimer_.stop();
        return;
    }
    // The mouse resting on another menu button opens that button's menu.
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    for (int i = 0; i < 8; ++i) {
        if (i != openMenu_ && under == menuButtons_[i] && menuButtons_[i]->isVisible()) {
            const int previous = openMenu_;
            menus_[previous]->hide();
            openMenu(i);
            return;
        }
    }
}

// -------------------------------------------------------------------- keys

bool TChessForm::handleKey(QKeyEvent* event) {
    if (!controller_) return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_F1: ChessHelpClick(); return true;
        case Qt::Key_F12:
            settings_.soundOn = controller_->toggleSound();
            if (soundPlayer_) soundPlayer_->setEnabled(settings_.soundOn);
            return true;
        case Qt::Key_Escape: showMinimized(); return true;
        case Qt::Key_A:
            if (!ctrl) return false;
            controller_->levelUp();
            return true;
        case Qt::Key_Z:
            if (!ctrl) return false;
            controller_->levelDown();
            return true;
        default: return false;
    }
}

bool TChessForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !QApplication::activeModalWidget() &&
        !QApplication::activePopupWidget()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && handleKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------- window moving

void TChessForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        if (controller_) controller_->putBackHeldPiece();
    }
    QMainWindow::mousePressEvent(event);
}

void TChessForm::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *dragOffset_);
    }
    QMainWindow::mouseMoveEvent(event);
}

void TChessForm::mouseReleaseEvent(QMouseEvent* event) {
    dragOffset_.reset();
    QMainWindow::mouseReleaseEvent(event);
}

void TChessForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && controller_) {
        controller_->putBackHeldPiece();
    }
    QMainWindow::changeEvent(event);
}

void TChessForm::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TChessForm::raiseFromOtherInstance() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TChessForm::closeEvent(QCloseEvent* event) {
    if (!shuttingDown_) {
        shuttingDown_ = true;
        if (controller_) controller_->shutDown();
        if (trayIcon_) trayIcon_->hide();
        if (store_) {
            settings_.windowLeft = static_cast<std::int16_t>(x());
            settings_.windowTop = static_cast<std::int16_t>(y());
            store_->save(profiles_, settings_);
        }
        if (qEnvironmentVariableIsSet("TAMSEL_REPORT_STALLS")) {
            std::fprintf(stderr, "longest stall while the computer thought: %lld ms\n",
                         static_cast<long long>(longestStall_));
        }
    }
    event->accept();
}

// ---------------------------------------------------------------- commands

void TChessForm::QuitChessClick() {
    Question question;
    question.text = shown("真的要走了?");
    if (ask(question)) close();
}

void TChessForm::InterfaceSetItemClick() {
    if (!controller_) return;
    settingsForm_->setSearchPendingQuery([this] { return !controller_->state().computerIdle; });
    settingsForm_->prepare(settings_);
    if (settingsForm_->openAt(pos())) {
        settings_ = settingsForm_->chosen();
        applyOptions();
    }
    // Cancel has put the previewed colour and size back; both paths redraw.
    controller_->flow().redraw(true);
}

void TChessForm::ChessHelpClick() { showHelpWindow(this); }

void TChessForm::GuanYuClick() {
    QMessageBox box(this);
    box.setWindowTitle(shown("关于"));
    box.setIconPixmap(icons_[0].pixmap(48, 48));
    box.setText(shown("Tamsel1.46 中国象棋\n\n人机对战、同机对战与棋谱研究。"));
    box.addButton(shown("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void TChessForm::MyHomePageClick() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpPagePath()));
}

void TChessForm::KeepFrontClick() {
    QAction* keep = action(Control::KeepFront);
    const bool on = keep && keep->isChecked();
    const QPoint where = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(where);
    show();
}

}  // namespace tamsel
