// The main window on the offscreen platform: start-up with and without the
// opening book, a game through real presses on the board, the three window
// sizes, and the chat pane's line kinds.
#include "ui/tchessform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "game/gamecontroller.h"
#include "ui/boardview.h"
#include "ui/qijulistbox.h"
#include "ui/talkrichview.h"

namespace tamsel {
namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = dir.filePath("openbook.dat");
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4, '\0'));  // a book without records
    }

    std::unique_ptr<TChessForm> makeWindow(const QString& bookPath, QString* fatal = nullptr) {
        auto window = std::make_unique<TChessForm>();
        window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
        window->setTableEntries(1 << 16);
        window->setFatalMessage([fatal](const QString& text) {
            if (fatal) *fatal = text;
        });
        started = window->startUp(bookPath);
        return window;
    }

    void press(TChessForm& window, Square shown) {
        BoardView& board = window.boardView();
        const PixelPoint p = board.geometry().clickPoint(shown);
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(p.x, p.y),
                          board.mapToGlobal(QPointF(p.x, p.y)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&board, &event);
    }

    QTemporaryDir dir;
    QString book;
    bool started = false;
};

TEST_F(WindowTest, RefusesToStartWithoutTheOpeningBook) {
    QString fatal;
    auto window = makeWindow(dir.filePath("missing.dat"), &fatal);
    EXPECT_FALSE(started);
    EXPECT_EQ(fatal, "注意：开局库(openbook.dat)打不开！");
}

TEST_F(WindowTest, StartsIdleWithTheMenusOfTheWindow) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    EXPECT_EQ(window->windowTitle(), "Tamsel1.46");
    EXPECT_EQ(window->size(), QSize(852, 708));
    ASSERT_NE(window->action(Control::DirectFight), nullptr);
    EXPECT_TRUE(window->action(Control::DirectFight)->isEnabled());
    // Features that are not part of the program yet stay disabled.
    EXPECT_FALSE(window->action(Control::NewGame)->isEnabled());
    EXPECT_FALSE(window->action(Control::Save)->isEnabled());
    EXPECT_FALSE(window->button(Control::KaiZhanBtn)->isEnabled());
    EXPECT_FALSE(window->button(Control::RepentBtn)->isEnabled());
}

TEST_F(WindowTest, PlaysAgainstTheComputerThroughPressesOnTheBoard) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    window->action(Control::DirectFight)->trigger();
    window->action(Control::RuMen)->trigger();
    GameController& controller = window->controller();
    controller.setMaxDepth(2);
    EXPECT_TRUE(window->action(Control::RuMen)->isChecked());
    EXPECT_EQ(controller.state().limits.softMs, 500);
    EXPECT_TRUE(window->button(Control::RepentBtn)->isEnabled());
    EXPECT_TRUE(window->button(Control::BlackBtn)->isChecked());
    EXPECT_FALSE(window->action(Control::DirectFight)->isEnabled());

    press(*window, makeSquare(7, 7));  // 炮二
    EXPECT_TRUE(window->boardView().holding());
    press(*window, makeSquare(7, 4));  // 平五
    ASSERT_EQ(window->moveList().lines().value(0), "1 红:炮二平五");
    ASSERT_TRUE(waitFor([&] {
        return controller.state().computerIdle && window->moveList().count() == 2 &&
               !window->boardView().animating();
    }));
    EXPECT_TRUE(window->moveList().lines().value(1).startsWith("2 黑:"));
    // What the board shows after both moves landed is the game's board.
    EXPECT_EQ(window->boardView().board(), controller.state().board);
    EXPECT_TRUE(window->boardView().lastMoveMarks().has_value());
    EXPECT_TRUE(window->talkPane().lines().value(0).contains("入门级人机对战!"));

    // Taking back when the player is to move undoes both moves.
    window->button(Control::RepentBtn)->click();
    EXPECT_EQ(window->moveList().count(), 0);
    EXPECT_EQ(window->boardView().board(), controller.state().board);
}

TEST_F(WindowTest, ThreeWindowSizes) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    const struct {
        int size;
        QSize window;
    } cases[] = {{3, {852, 708}}, {2, {681, 566}}, {1, {528, 438}}};
    for (const auto& c : cases) {
        window->applyBoardSize(c.size);
        EXPECT_EQ(window->size(), c.window) << c.size;
        EXPECT_EQ(window->controller().boardGeometry().boardSize(), c.size);
        // The board and the chat pane lie inside the window, side by side.
        const QWidget& view = window->boardView();
        const QRect board = view.QWidget::geometry().translated(view.parentWidget()->pos());
        const QRect chat = window->talkPane().geometry();
        EXPECT_TRUE(QRect(QPoint(), c.window).contains(board)) << c.size;
        EXPECT_TRUE(QRect(QPoint(), c.window).contains(chat)) << c.size;
        EXPECT_LT(board.right(), chat.left()) << c.size;
    }
}

TEST(TalkRichViewTest, LineKindsAndWrapping) {
    TalkRichView pane;
    pane.resize(300, 200);
    pane.setNames("甲", "乙");
    pane.addLine("棋局开始", ChatKind::Heading);
    pane.addLine("你好", ChatKind::Own);
    pane.addLine("", ChatKind::Opponent);  // an empty chat text adds nothing
    pane.addLine("再见", ChatKind::Opponent);
    EXPECT_EQ(pane.lines(), (QStringList{"棋局开始", "甲>:你好", "乙>:再见"}));
    pane.clearPane();
    EXPECT_TRUE(pane.lines().isEmpty());
    pane.addLine(QString(2000, QChar(u'长')), ChatKind::Notice);
    EXPECT_EQ(pane.lines().size(), 10);
}

}  // namespace
}  // namespace tamsel
