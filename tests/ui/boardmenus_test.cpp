// The window's way into setup, handicap and the demonstration: the menu
// items reach the game, pieces are dragged with the mouse, and presses or
// the menu during a move's animation leave the board as the game has it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "game/gamecontroller.h"
#include "ui/board/boardview.h"
#include "ui/tchessform.h"
#include "../support/eventwait.h"

namespace tamsel {
namespace {

using test::waitFor;

class BoardMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString book = dir.filePath("openbook.dat");
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4, '\0'));  // a book without records
        file.close();
        window = std::make_unique<TChessForm>();
        window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
        window->setTableEntries(1 << 16);
        window->setFatalMessage([](const QString&) {});
        ASSERT_TRUE(window->startUp(book));
        window->show();
        // Every message box is answered with its first button (是, 确定);
        // any other dialog (a file to save the game to) is cancelled.
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                return;
            }
            if (box->buttons().isEmpty()) return;
            asked << box->text();
            QAbstractButton* first = box->defaultButton();
            (first ? first : box->buttons().first())->click();
        });
        answerer.start(20);
    }
    void TearDown() override {
        answerer.stop();
        window.reset();
    }

    GameController& controller() { return window->controller(); }
    const GameState& state() { return window->controller().state(); }
    BoardView& board() { return window->boardView(); }

    void mouse(QEvent::Type type, Qt::MouseButton button, Square s) {
        const PixelPoint p = board().geometry().clickPoint(s);
        const QPointF at(p.x, p.y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent event(type, at, board().mapToGlobal(at), changed, held, Qt::NoModifier);
        QApplication::sendEvent(&board(), &event);
    }
    void press(Square s, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, button, s);
        mouse(QEvent::MouseButtonRelease, button, s);
    }
    // Right press on the square, then the item of the menu it opened.
    void choose(Square s, BoardMenu menu, QAction* item) {
        press(s, Qt::RightButton);
        ASSERT_TRUE(waitFor([&] { return window->boardMenu(menu)->isVisible(); }, 2000));
        window->boardMenu(menu)->hide();
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
    }
    QAction* setupItem(const QString& text, int colourIndex = -1) {
        for (QAction* a : window->boardMenu(BoardMenu::Setup)->actions()) {
            if (a->text() != text) continue;
            return colourIndex < 0 ? a : a->menu()->actions().value(colourIndex);
        }
        return nullptr;
    }
    QAction* handicapItem(const QString& text) {
        for (QAction* a : window->boardMenu(BoardMenu::Handicap)->actions()) {
            if (a->text() == text) return a;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<TChessForm> window;
    QTimer answerer;
    QStringList asked;
};

TEST_F(BoardMenusTest, SetupThroughTheMenusAndTheMouse) {
    window->action(Control::BaiJu)->trigger();
    ASSERT_TRUE(state().mode.setup());
    EXPECT_TRUE(window->button(Control::KaiZhanBtn)->isEnabled());
    // The piece items are drawn as pieces, large enough to tell apart.
    QMenu* chariots = setupItem("车")->menu();
    EXPECT_GE(chariots->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, chariots), 40);
    EXPECT_TRUE(setupItem("读入")->isEnabled());
    EXPECT_TRUE(setupItem("保存")->isEnabled());

    choose(40, BoardMenu::Setup, setupItem("车", 0));  // the red chariot
    EXPECT_EQ(state().board.kinds[40], kChariot);
    EXPECT_EQ(state().board.colours[40], kRed);
    choose(41, BoardMenu::Setup, setupItem("马", 1));  // the black horse
    EXPECT_EQ(state().board.colours[41], kBlack);
    EXPECT_EQ(board().board(), state().board);
    choose(41, BoardMenu::Setup, setupItem("去掉"));
    EXPECT_TRUE(state().board.isEmpty(41));

    // Press on the chariot, move, let go elsewhere: it is dragged there.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, 40);
    EXPECT_TRUE(board().holding());
    mouse(QEvent::MouseMove, Qt::LeftButton, 60);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 60);
    EXPECT_FALSE(board().holding());
    EXPECT_EQ(state().board.kinds[60], kChariot);
    EXPECT_EQ(board().board(), state().board);

    choose(10, BoardMenu::Setup, setupItem("满盘"));
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(board().board(), initial);

    // The start asks who moves first (answered 红先) and ends setup.
    window->button(Control::KaiZhanBtn)->click();
    EXPECT_TRUE(asked.contains("请决定哪方先走："));
    EXPECT_FALSE(state().mode.setup());
    EXPECT_TRUE(state().inGame);
    press(10, Qt::RightButton);
    EXPECT_TRUE(waitFor([&] { return window->boardMenu(BoardMenu::Handicap)->isVisible(); }, 2000));
    window->boardMenu(BoardMenu::Handicap)->hide();
}

TEST_F(BoardMenusTest, HandicapThroughTheBoardsMenu) {
    window->action(Control::DirectFight)->trigger();
    controller().FailItemClick();  // answered 是; the next game waits
    ASSERT_TRUE(waitFor([&] { return state().deferredEnd < 0; }, 5000));
    ASSERT_TRUE(state().startEnabled);

    choose(82, BoardMenu::Handicap, handicapItem("让掉"));
    EXPECT_EQ(state().handicapCode, "193");
    EXPECT_TRUE(board().board().isEmpty(82));
    choose(82, BoardMenu::Handicap, handicapItem("重来让子"));
    EXPECT_TRUE(state().handicapCode.isEmpty());
    EXPECT_FALSE(board().board().isEmpty(82));
    // A right press on an empty square leaves nothing to give.
    press(40, Qt::RightButton);
    ASSERT_TRUE(waitFor([&] { return window->boardMenu(BoardMenu::Handicap)->isVisible(); }, 2000));
    EXPECT_FALSE(handicapItem("让掉")->isEnabled());
    window->boardMenu(BoardMenu::Handicap)->hide();
}

TEST_F(BoardMenusTest, TheDemonstrationStoppedFromTheMenuWhileAMoveTravels) {
    // Moves travel only when the test moves the animation's clock, so a
    // move is on its way for as long as the test wants; the searches are
    // shallow and quick.
    qint64 now = 0;
    board().setClock([&now] { return now; });
    controller().setMaxDepth(1);
    window->action(Control::YanShi_Change)->trigger();
    EXPECT_EQ(window->action(Control::YanShi_Change)->text(), "结束演示");
    ASSERT_TRUE(waitFor([&] { return board().animating() && state().history.count >= 1; }));

    // The right press opens the board's menu while the move travels; its
    // one item stops the demonstration. The move lands, then the board
    // empties.
    press(40, Qt::RightButton);
    QMenu* menu = window->boardMenu(BoardMenu::Demo);
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "结束演示");
    menu->actions()[0]->trigger();
    EXPECT_FALSE(state().mode.demonstration());
    EXPECT_EQ(window->action(Control::YanShi_Change)->text(), "演示");
    EXPECT_TRUE(board().animating());
    now += 100000;
    board().advanceAnimation();
    ASSERT_TRUE(waitFor([&] { return state().computerIdle; }));
    EXPECT_FALSE(board().animating());
    EXPECT_EQ(board().board(), EngineBoard());
    EXPECT_EQ(state().board, EngineBoard());
    EXPECT_FALSE(window->button(Control::EndBtn)->isEnabled());
    EXPECT_FALSE(window->action(Control::BaiJu)->isEnabled());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(BoardMenusTest, ResigningFromTheMenuWhileTheComputersMoveTravels) {
    qint64 now = 0;
    board().setClock([&now] { return now; });
    controller().setMaxDepth(1);
    window->action(Control::DirectFight)->trigger();
    press(makeSquare(7, 7));
    press(makeSquare(7, 4));
    now += 100000;
    board().advanceAnimation();
    ASSERT_TRUE(waitFor([&] { return board().animating() && state().history.count == 2; }));

    press(40, Qt::RightButton);
    QMenu* menu = window->boardMenu(BoardMenu::Handicap);
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    // The question waits for the move to land (the clock moves on a little
    // later), then it is answered 是.
    QTimer::singleShot(50, [&now] { now += 100000; });
    window->action(Control::FailItem)->trigger();
    EXPECT_TRUE(asked.contains("真的要认输?"));
    EXPECT_FALSE(board().animating());
    ASSERT_TRUE(waitFor([&] { return state().deferredEnd < 0; }, 5000));
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(state().board, initial);
    EXPECT_EQ(board().board(), initial);
    EXPECT_TRUE(window->button(Control::KaiZhanBtn)->isEnabled());
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

// Ctrl+C and Ctrl+V on the window: the position through the clipboard.
TEST_F(BoardMenusTest, PositionTravelsThroughTheClipboardAsFen) {
    QAction* copy = window->action(Control::CopyFen);
    QAction* paste = window->action(Control::PasteFen);
    ASSERT_TRUE(copy && paste);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(paste->shortcut(), QKeySequence(QKeySequence::Paste));
    QApplication::clipboard()->setText("3k5/9/9/9/9/9/9/9/4A4/3AK4 w - - 0 1");
    paste->trigger();
    ASSERT_TRUE(state().mode.setup());
    EXPECT_EQ(state().board.kinds[76], kAdvisor);
    EXPECT_EQ(board().board(), state().board);
    QApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "3k5/9/9/9/9/9/9/9/4A4/3AK4 w - - 0 1");
}

}  // namespace
}  // namespace tamsel
