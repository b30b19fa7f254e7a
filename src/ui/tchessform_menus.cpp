/*
 * Builds the window's caption bar, the eight drop-down menus opened from its buttons, and three
 * right-click menus for the board. Most items go to GameController slots through small lambdas
 * that do nothing while controller_ is empty. Every item is made through addAction, which files it
 * in actions_ under its Control, so one control can own several items, such as a main-menu item
 * and its board-menu twin, and all of them get their enabled state from available(control). Book
 * items stay hidden until showBookCaptions fills them from the controller's library. openMenu, the
 * aboutToHide handlers and MenuTimerTimer share openMenu_, lastClosedMenu_ and lastClosedAt_ to
 * make the caption buttons behave like a menu bar.
 */
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QToolButton>

#include "game/gamecontroller.h"
#include "game/shown.h"
#include "text/languageid.h"
#include "ui/board/pieceimages.h"
#include "ui/tchessform.h"

// The caption bar with its menu buttons, the menus, and the board's
// right-click menus.

namespace tamsel {

namespace {

// The setup menu's piece items show the pieces as large as on the middle
// board; a menu's usual icons are too small to tell the pieces apart.
class PieceMenuStyle : public QProxyStyle {
public:
    // Keeps the pixel size that piece icons in the setup submenus are drawn at.
    explicit PieceMenuStyle(int size) : size_(size) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Only the small icon size is replaced, which QMenu uses for item icons; every other
        // metric comes from the underlying style.
        if (metric == PM_SmallIconSize) return size_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int size_;
};

}  // namespace

// Creates the bar's widgets as children of captionBar_ but does not lay them out. The minimise
// button only minimises, while the close button goes through QuitChessClick, so closing asks first
// once a controller exists.
void TChessForm::buildCaptionBar() {
    captionBar_ = new QWidget(central_);
    captionBar_->setObjectName(QStringLiteral("CaptionBar"));
    // The #CaptionBar selector gives the gradient to the bar alone and not to its child labels and
    // buttons; the menu-indicator rule hides the drop-down arrow on the menu buttons.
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

// Hides QWidget::addAction inside this class. Each call appends the new item to actions_ under its
// control, so repeated calls for one control collect several items, and the item's enabled state
// is taken from available(control) as it stands at creation.
QAction* TChessForm::addAction(QMenu* menu, Control control, const char* text) {
    QAction* action = menu->addAction(shown(text));
    actions_[static_cast<int>(control)].push_back(action);
    action->setEnabled(available(control));
    return action;
}

void TChessForm::buildMenus() {
    // Eight button slots, of which only the first five have captions; buttons 5 to 7 are created
    // hidden, and MenuTimerTimer skips hidden buttons.
    const char* captions[] = {"游戏", "操作", "设置", "棋书", "关于", "", "", ""};
    for (int i = 0; i < 8; ++i) {
        QToolButton* button = new QToolButton(captionBar_);
        button->setObjectName(QStringLiteral("MenuButton%1").arg(i + 1));
        button->setText(shown(captions[i]));
        button->setAutoRaise(true);
        button->setVisible(i < 5);
        menuButtons_[i] = button;
        menus_[i] = new QMenu(this);
        // Records which menu closed and when, for the press handler below. openMenu_ is cleared
        // only if this menu is still the open one, because openMenu may already have moved it to
        // another index.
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
    // Turns a GameController member pointer into a slot that checks controller_ when the item
    // fires, not when the menu is built.
    auto handler = [this](void (GameController::*method)()) {
        return [this, method] {
            if (controller_) (controller_.get()->*method)();
        };
    };

    QMenu* game = menus_[0];
    connect(addAction(game, Control::NewGame, "新游戏"), &QAction::triggered, this,
            handler(&GameController::NewGameClick));
    connect(addAction(game, Control::DirectFight, "直接开战"), &QAction::triggered, this,
            handler(&GameController::DirectFightClick));
    connect(addAction(game, Control::Save, "保存"), &QAction::triggered, this,
            handler(&GameController::SaveClick));
    connect(addAction(game, Control::SaveAs, "另存为"), &QAction::triggered, this,
            handler(&GameController::SaveAsClick));
    game->addSeparator();
    connect(addAction(game, Control::RestoreQiJu, "续盘"), &QAction::triggered, this,
            handler(&GameController::RestoreQiJuClick));
    connect(addAction(game, Control::BaiJu, "摆局"), &QAction::triggered, this,
            handler(&GameController::BaiJuClick));
    // Ctrl+C and Ctrl+V reach the board from the whole window; a text field
    // with the focus keeps them for its own text.
    QAction* copyFen = addAction(game, Control::CopyFen, "复制局面(FEN)");
    copyFen->setShortcut(QKeySequence::Copy);
    // Adding the item to the window as well lets its shortcut fire while the menu is closed. The
    // qualified name is needed because this class's own addAction overload hides the base ones.
    QWidget::addAction(copyFen);
    connect(copyFen, &QAction::triggered, this, handler(&GameController::CopyFenClick));
    QAction* pasteFen = addAction(game, Control::PasteFen, "粘贴局面(FEN)");
    pasteFen->setShortcut(QKeySequence::Paste);
    QWidget::addAction(pasteFen);
    connect(pasteFen, &QAction::triggered, this, handler(&GameController::PasteFenClick));
    game->addSeparator();
    connect(addAction(game, Control::YanShi_Change, "演示"), &QAction::triggered, this,
            handler(&GameController::YanShi_ChangeClick));
    game->addSeparator();
    connect(addAction(game, Control::QuitChess, "退出"), &QAction::triggered, this,
            &TChessForm::QuitChessClick);

    QMenu* play = menus_[1];
    QMenu* computer = play->addMenu(shown("计算机为"));
    QAction* comRed = addAction(computer, Control::Com_Red, "红方");
    QAction* comBlack = addAction(computer, Control::Com_Black, "黑方");
    comRed->setCheckable(true);
    comBlack->setCheckable(true);
    connect(comRed, &QAction::triggered, this, handler(&GameController::Com_RedClick));
    connect(comBlack, &QAction::triggered, this, handler(&GameController::Com_BlackClick));
    QMenu* levels = play->addMenu(shown("等级"));
    // A QActionGroup is exclusive by default, so at most one level is checked at a time.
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
        // The menu checks what it was clicked on; the game decides.
        connect(action, &QAction::triggered, this, handler(item.method));
    }
    connect(addAction(play, Control::FailItem, "认输"), &QAction::triggered, this,
            handler(&GameController::FailItemClick));
    connect(addAction(play, Control::DrawItem, "和棋"), &QAction::triggered, this,
            handler(&GameController::DrawItemClick));
    play->addSeparator();
    buildAnalysis(play);

    QMenu* settings = menus_[2];
    connect(addAction(settings, Control::InterfaceSetItem, "设置"), &QAction::triggered, this,
            &TChessForm::InterfaceSetItemClick);
    QAction* keepFront = addAction(settings, Control::KeepFront, "保持最前");
    keepFront->setCheckable(true);
    connect(keepFront, &QAction::triggered, this, &TChessForm::KeepFrontClick);
    // The twin in the board's menu follows the same check.
    connect(keepFront, &QAction::toggled, this,
            [this](bool on) { setControlChecked(Control::KeepFront, on); });

    // Book1 ... Book13: captions and collections come from the library.
    QMenu* books = menus_[3];
    auto* bookGroup = new QActionGroup(this);
    // The number of book slots is bookActions_'s size. Every slot shares Control::BookMenus and
    // starts hidden with empty text; slot i stands for book i + 1.
    for (int i = 0; i < static_cast<int>(bookActions_.size()); ++i) {
        QAction* action = addAction(books, Control::BookMenus, "");
        action->setObjectName(QStringLiteral("Book%1").arg(i + 1));
        action->setCheckable(true);
        action->setVisible(false);
        bookGroup->addAction(action);
        bookActions_[i] = action;
        connect(action, &QAction::triggered, this, [this, i] {
            if (!controller_) return;
            controller_->BookClick(i + 1);
            // Re-reads the chosen book from the controller after the click, so the check shows
            // what the controller accepted rather than what was clicked.
            showChosenBook();
        });
    }

    QMenu* about = menus_[4];
    connect(addAction(about, Control::ChessHelp, "帮助"), &QAction::triggered, this,
            &TChessForm::ChessHelpClick);
    connect(addAction(about, Control::GuanYu, "关于"), &QAction::triggered, this,
            &TChessForm::GuanYuClick);
    connect(addAction(about, Control::MyHomePage, "作者主页"), &QAction::triggered, this,
            &TChessForm::MyHomePageClick);
}

// Builds three pop-up menus for the board: one for play, one for setting up a position and one for
// demonstration play. Their items reuse controls of the main menus, so addAction files a second
// item under the same Control, and the twins are enabled alike.
void TChessForm::buildBoardMenus() {
    auto handler = [this](void (GameController::*method)()) {
        return [this, method] {
            if (controller_) (controller_.get()->*method)();
        };
    };

    // In a game or before one: the game's commands at hand.
    handicapMenu_ = new QMenu(this);
    connect(addAction(handicapMenu_, Control::Save, "保存"), &QAction::triggered, this,
            handler(&GameController::SaveClick));
    connect(addAction(handicapMenu_, Control::RangZi, "让掉"), &QAction::triggered, this,
            handler(&GameController::RangZiClick));
    connect(addAction(handicapMenu_, Control::RangZiRedo, "重来让子"), &QAction::triggered, this,
            handler(&GameController::NewRAndBClick));
    connect(addAction(handicapMenu_, Control::RestoreQiJu, "续盘"), &QAction::triggered, this,
            handler(&GameController::RestoreQiJuClick));
    connect(addAction(handicapMenu_, Control::BaiJu, "摆局"), &QAction::triggered, this,
            handler(&GameController::BaiJuClick));
    connect(addAction(handicapMenu_, Control::DrawItem, "和棋"), &QAction::triggered, this,
            handler(&GameController::DrawItemClick));
    connect(addAction(handicapMenu_, Control::FailItem, "认输"), &QAction::triggered, this,
            handler(&GameController::FailItemClick));
    handicapMenu_->addSeparator();
    QAction* keepFront = addAction(handicapMenu_, Control::KeepFront, "保持最前");
    keepFront->setCheckable(true);
    // The board item sets the shared check first, because KeepFrontClick reads it through
    // action(Control::KeepFront) and not from this item.
    connect(keepFront, &QAction::triggered, this, [this](bool on) {
        setControlChecked(Control::KeepFront, on);
        KeepFrontClick();
    });

    // While setting up a position: the pieces to place, drawn as they
    // stand on the board.
    setupMenu_ = new QMenu(this);
    connect(addAction(setupMenu_, Control::SetupRemove, "去掉"), &QAction::triggered, this,
            handler(&GameController::N9Click));
    using Handler = void (GameController::*)();
    const struct {
        const char* caption;
        PieceKind kind;
        Handler red, black;
    } pieces[] = {
        {"车", kChariot, &GameController::HongCheClick, &GameController::HeiCheClick},
        {"马", kHorse, &GameController::HongMaClick, &GameController::HeiMaClick},
        {"炮", kCannon, &GameController::HongPaoClick, &GameController::HeiPaoClick},
        {"相", kElephant, &GameController::HongXiangClick, &GameController::HeiXiangClick},
        {"士", kAdvisor, &GameController::HongShiClick, &GameController::HeiShiClick},
        {"兵", kSoldier, &GameController::HongBingClick, &GameController::HeiBingClick}};
    // Piece images are drawn once at the middle board's geometry; that geometry's pieceSize
    // becomes the menu icon size through PieceMenuStyle.
    const BoardGeometry geometry = BoardGeometry::forSize(kMiddleBoard);
    const auto images = drawPieceImages(geometry, big5DisplayEnabled());
    auto* pieceStyle = new PieceMenuStyle(geometry.pieceSize());
    // QWidget::setStyle does not take ownership, so the single style shared by all six submenus is
    // parented to the form and deleted with it.
    pieceStyle->setParent(this);
    for (const auto& piece : pieces) {
        QMenu* sub = setupMenu_->addMenu(shown(piece.caption));
        // Each piece's submenu holds two items with empty text, red then black. The icon, the
        // tooltip face and the image index stored with setData tell them apart.
        for (Colour colour : {kRed, kBlack}) {
            QAction* item = addAction(sub, Control::SetupPieces, "");
            connect(item, &QAction::triggered, this,
                    handler(colour == kRed ? piece.red : piece.black));
            item->setIcon(QIcon(QPixmap::fromImage(images[pieceImageIndex(piece.kind, colour)])));
            item->setIconVisibleInMenu(true);
            item->setToolTip(pieceFace(piece.kind, colour, big5DisplayEnabled()));
            item->setData(pieceImageIndex(piece.kind, colour));
        }
        sub->setStyle(pieceStyle);
    }
    connect(addAction(setupMenu_, Control::SetupFull, "满盘"), &QAction::triggered, this,
            handler(&GameController::N11Click));
    setupMenu_->addSeparator();
    connect(addAction(setupMenu_, Control::SetupRead, "读入"), &QAction::triggered, this,
            handler(&GameController::BaiJuReadClick));
    connect(addAction(setupMenu_, Control::SetupSave, "保存"), &QAction::triggered, this,
            handler(&GameController::N10Click));

    // While the computer plays itself: the demonstration's own item again,
    // where its notice says it is.
    demoMenu_ = new QMenu(this);
    connect(addAction(demoMenu_, Control::YanShi_Change, "结束演示"), &QAction::triggered, this,
            handler(&GameController::YanShi_ChangeClick));
}

// Needs controller_ to be set. Collection numbers are 1-based, so slot i asks for collection i +
// 1.
void TChessForm::showBookCaptions() {
    // A menu place the library has no collection for stays hidden.
    for (int i = 0; i < static_cast<int>(bookActions_.size()); ++i) {
        const Collection* collection = controller_->library().collection(i + 1);
        bookActions_[i]->setText(collection ? shown(collection->caption) : QString());
        bookActions_[i]->setVisible(collection != nullptr);
    }
}

// chosenBook is 1-based. Example: book 3 checks slot 2 and unchecks the rest, and a value that
// matches no slot, such as 0, checks none through this loop.
void TChessForm::showChosenBook() {
    const int book = controller_->chosenBook();
    for (int i = 0; i < static_cast<int>(bookActions_.size()); ++i) {
        bookActions_[i]->setChecked(i + 1 == book);
    }
}

// Any BoardMenu value other than Setup and Demo gives the play menu.
QMenu* TChessForm::boardMenu(BoardMenu menu) const {
    switch (menu) {
        case BoardMenu::Setup: return setupMenu_;
        case BoardMenu::Demo: return demoMenu_;
        default: return handicapMenu_;
    }
}

// popup returns at once instead of waiting, so the caller goes on while the menu is open.
void TChessForm::popupBoardMenu(BoardMenu menu) { boardMenu(menu)->popup(QCursor::pos()); }

// Hiding the previously open menu runs its aboutToHide handler, which releases its button and
// marks it as last closed, before this index becomes openMenu_. The new menu appears under the
// button's bottom-left corner, and menuTimer_ starts polling for hover switches.
void TChessForm::openMenu(int index) {
    if (openMenu_ >= 0 && openMenu_ != index) menus_[openMenu_]->hide();
    QToolButton* button = menuButtons_[index];
    openMenu_ = index;
    button->setDown(true);
    menus_[index]->popup(button->mapToGlobal(QPoint(0, button->height())));
    menuTimer_.start();
}

void TChessForm::MenuTimerTimer() {
    // The timer stops itself once no menu is shown, for example after a click outside has closed
    // it.
    if (openMenu_ < 0 || !menus_[openMenu_]->isVisible()) {
        menuTimer_.stop();
        return;
    }
    // The mouse resting on another menu button opens that button's menu.
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // While a popup holds the mouse, the buttons get no hover events, so the cursor's position is
    // polled instead; hidden buttons never qualify.
    for (int i = 0; i < 8; ++i) {
        if (i != openMenu_ && under == menuButtons_[i] && menuButtons_[i]->isVisible()) {
            const int previous = openMenu_;
            // Hiding marks previous as last closed, which does not block opening i.
            menus_[previous]->hide();
            openMenu(i);
            return;
        }
    }
}

}  // namespace tamsel
