// The main window on the offscreen platform: start-up with and without the
// opening book, a game through real presses on the board, the three window
// sizes, and the chat pane's line kinds.
#include "ui/tchessform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "game/gamecontroller.h"
#include "game/store/chessdatstore.h"
#include "ui/board/boardview.h"
#include "ui/panes/qijulistbox.h"
#include "ui/panes/talkrichview.h"
#include "ui/dialogs/twaitingform.h"
#include "ui/windowplacement.h"
#include "../support/eventwait.h"

namespace tamsel {
namespace {

using test::waitFor;

// Fixture shared by the window tests. Each test gets its own temporary directory, removed with the
// fixture. SetUp writes the book file into it, and both chess.dat paths point there too. Settings
// one window writes on close are therefore read by the next window made in the same test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        book = dir.filePath("openbook.dat");
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The book must exist before any test passes `book` to makeWindow, since startUp refuses
        // to start when the book cannot be opened.
        file.write(QByteArray(4, '\0'));  // a book without records
    }

    // Sets up the window the same way in every test: both chess.dat paths in the temp directory
    // and a table of 1 << 16 (65536) entries. It stores the startUp result in `started` instead of
    // asserting on it, so a test that expects start-up to fail can still check the message. With a
    // null `fatal`, fatal messages are dropped.
    std::unique_ptr<TChessForm> makeWindow(const QString& bookPath, QString* fatal = nullptr) {
        auto window = std::make_unique<TChessForm>();
        window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
        window->setTableEntries(1 << 16);
        // The lambda copies the pointer, not the string, so the caller's QString must outlive
        // every call the window makes to it.
        window->setFatalMessage([fatal](const QString& text) {
            if (fatal) *fatal = text;
        });
        started = window->startUp(bookPath);
        return window;
    }

    // Sends one left-button press, with no release, straight to the board through sendEvent. It is
    // handled synchronously, at the pixel the board's geometry gives for the square. Widget and
    // global coordinates are both filled in so the event matches a real click. A move is made with
    // two presses, one on the piece and one on the target.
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
    // Holds the result of the last makeWindow call. It stays false until one is made.
    bool started = false;
};

// A book path that does not exist must make startUp return false. The message goes to the fatal
// callback.
TEST_F(WindowTest, RefusesToStartWithoutTheOpeningBook) {
    QString fatal;
    auto window = makeWindow(dir.filePath("missing.dat"), &fatal);
    EXPECT_FALSE(started);
    EXPECT_EQ(fatal, "注意：开局库(openbook.dat)打不开！");
}

// Checks the state right after startUp, without show(). It starts at the big-board window size,
// and only some actions and buttons are usable before any game.
TEST_F(WindowTest, StartsIdleWithTheMenusOfTheWindow) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    EXPECT_EQ(window->windowTitle(), "Tamsel1.46");
    EXPECT_EQ(window->size(), QSize(852, 708));
    ASSERT_NE(window->action(Control::DirectFight), nullptr);
    EXPECT_TRUE(window->action(Control::DirectFight)->isEnabled());
    // Features that are not part of the program yet stay disabled.
    EXPECT_TRUE(window->action(Control::NewGame)->isEnabled());
    EXPECT_FALSE(window->action(Control::Save)->isEnabled());
    EXPECT_FALSE(window->button(Control::KaiZhanBtn)->isEnabled());
    EXPECT_FALSE(window->button(Control::RepentBtn)->isEnabled());
}

// A whole exchange through the real window: the player moves with two presses, the computer
// replies, and both moves are taken back.
TEST_F(WindowTest, PlaysAgainstTheComputerThroughPressesOnTheBoard) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    window->action(Control::DirectFight)->trigger();
    window->action(Control::RuMen)->trigger();
    GameController& controller = window->controller();
    // Limits the computer's search to depth 2 so its reply comes quickly. This is set after the
    // level is chosen.
    controller.setMaxDepth(2);
    EXPECT_TRUE(window->action(Control::RuMen)->isChecked());
    // 500 ms is the soft time limit the entry level gives.
    EXPECT_EQ(controller.state().limits.softMs, 500);
    EXPECT_TRUE(window->button(Control::RepentBtn)->isEnabled());
    EXPECT_TRUE(window->button(Control::BlackBtn)->isChecked());
    EXPECT_FALSE(window->action(Control::DirectFight)->isEnabled());

    press(*window, makeSquare(7, 7));  // 炮二
    // The first press only picks the piece up; the board is holding it until the second press
    // lands.
    EXPECT_TRUE(window->boardView().holding());
    press(*window, makeSquare(7, 4));  // 平五
    ASSERT_EQ(window->moveList().lines().value(0), "1 红:炮二平五");
    // Waits until all three hold together: the computer is idle, both moves are listed, and the
    // animation has finished. Comparing boards while a piece is still moving could show a stale
    // picture.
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
    // Both the player's move and the reply are gone, so the list is empty again.
    EXPECT_EQ(window->moveList().count(), 0);
    EXPECT_EQ(window->boardView().board(), controller.state().board);
}

// For each board size (3 big, 2 middle, 1 small) the window takes a fixed size. Size 3 is also the
// start-up size checked above.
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
        EXPECT_EQ(window->boardView().geometry().boardSize(), c.size);
        // The board and the chat pane lie inside the window, side by side.
        const QWidget& view = window->boardView();
        // The board view's geometry is relative to its parent. It is moved by the parent's
        // position so it can be compared in the window's coordinates with the chat pane's
        // rectangle.
        const QRect board = view.QWidget::geometry().translated(view.parentWidget()->pos());
        const QRect chat = window->talkPane().geometry();
        EXPECT_TRUE(QRect(QPoint(), c.window).contains(board)) << c.size;
        EXPECT_TRUE(QRect(QPoint(), c.window).contains(chat)) << c.size;
        // Side by side means no overlap: the board's right edge must lie left of the chat pane's
        // left edge.
        EXPECT_LT(board.right(), chat.left()) << c.size;
    }
}

// What a size change must not spoil: the chat pane's lines are wrapped again
// for its new width and fonts (no line runs past its edge, and at every size
// as many lines fit), and the move list still shows its selected last line.
TEST_F(WindowTest, ChatPaneAndMoveListFitEverySize) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    TalkRichView& chat = window->talkPane();
    QiJuListBox& list = window->moveList();
    // Forty move lines are more than the list can show, so the last one is only visible if the
    // list scrolls to it.
    for (int i = 1; i <= 40; ++i) window->addMoveLine(QStringLiteral("%1 红:炮二平五").arg(i));
    window->selectLastMoveLine();
    window->addChatLine(QStringLiteral("电脑认为最好的走棋系列为："), ChatKind::Notice, QString());
    // Eight long notices that must wrap at every size.
    for (int i = 0; i < 8; ++i)
        window->addChatLine(QStringLiteral("卒７进１，炮八平九，卒７进１，车九平八，车１平２"),
                            ChatKind::Notice, QString());
    // The sizes go big, middle, small, back to big, then small. Each size is thus reached from a
    // larger and from a smaller one, and wrapping left over from the previous width would show.
    for (int size : {kBigBoard, kMiddleBoard, kSmallBoard, kBigBoard, kSmallBoard}) {
        window->applyBoardSize(size);
        // Several passes let deferred relayout and scroll-bar updates run before anything is
        // measured.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // A horizontal maximum of 0 means no content is wider than the viewport.
        EXPECT_EQ(chat.horizontalScrollBar()->maximum(), 0) << "size " << size;
        const QTextDocument& doc = *chat.document();
        qreal widest = 0;
        // A block's layout reports, as maximumWidth, its widest line after wrapping. The widest
        // over all blocks must fit the viewport.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            widest = std::max(widest, b.layout()->maximumWidth());
        EXPECT_LE(widest, chat.viewport()->width()) << "size " << size;
        // The line height is taken from the first block. Dividing the viewport height by it must
        // give at least seven lines at every size.
        const qreal lineHeight = doc.documentLayout()->blockBoundingRect(doc.begin()).height();
        EXPECT_GE(chat.viewport()->height() / lineHeight, 7) << "size " << size;

        // The selected last line's rectangle must lie wholly inside the viewport, so the size
        // change did not scroll it out of view.
        const QRect last = list.visualItemRect(list.item(list.count() - 1));
        EXPECT_EQ(list.currentRow(), list.count() - 1);
        EXPECT_TRUE(list.viewport()->rect().contains(last)) << "size " << size;
    }
}

// Lines of the chat pane break where Chinese breaks, at every size: no line
// begins with closing punctuation or ends with opening punctuation, and the
// words and Latin words named for each text are never split.
TEST_F(WindowTest, ChatLinesBreakWhereChineseBreaks) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    TalkRichView& chat = window->talkPane();
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {"选择“新游戏”进行对战方式选择;点击右键选择|结束演示|来关闭演示;可随时点击图标转换到人机对战！",
         {"选择", "游戏", "进行", "对战", "方式", "点击", "右键", "结束", "演示", "关闭", "随时", "图标", "转换", "人机"}},
        {"网络对战时禁止交换！网络对战时禁止交换！网络对战时禁止交换！网络对战时禁止交换！",
         {"网络", "对战", "禁止", "交换"}},
        {"用Tamsel和fairy-stockfish下棋，开始对战吧。用Tamsel和fairy-stockfish下棋，开始对战吧。",
         {"Tamsel", "fairy-stockfish", "下棋", "开始", "对战"}},
        {"（红方）认输了，（黑方）获胜。（红方）认输了，（黑方）获胜。（红方）认输了，（黑方）获胜。",
         {"红方", "认输", "黑方", "获胜"}},
    };
    // Both sets hold full-width and ASCII forms. A break may not come just before a closing mark
    // or just after an opening one.
    const QString closing = QStringLiteral("，。；：！？、）」』》,.;:!?)");
    const QString opening = QStringLiteral("（「『《([");
    for (int size : {kBigBoard, kMiddleBoard, kSmallBoard}) {
        window->applyBoardSize(size);
        for (const auto& c : cases) {
            chat.clearPane();
            window->addChatLine(c.text, ChatKind::Notice, QString());
            const QStringList lines = chat.lines();
            ASSERT_GE(lines.size(), 2) << "size " << size;  // the cases are made to wrap
            // Joining the shown lines must give back the exact text. Wrapping may only split the
            // text, never add spaces or hyphens or drop characters.
            ASSERT_EQ(lines.join(QString()), c.text) << "size " << size;
            // `at` is the offset in the text where the break after line i falls. With lines of 12
            // and 10 characters, the only break is at 12.
            int at = 0;
            for (int i = 0; i + 1 < lines.size(); ++i) {
                at += int(lines[i].size());
                SCOPED_TRACE(QStringLiteral("size %1: %2|%3").arg(size).arg(lines[i], lines[i + 1]).toStdString());
                EXPECT_FALSE(closing.contains(lines[i + 1].front()));
                EXPECT_FALSE(opening.contains(lines[i].back()));
                for (const QString& word : c.words) {
                    // Checks every place where a protected word occurs, not just the first. A
                    // break strictly inside the word fails; a break at its start or end is
                    // allowed. For a word at offset 10 of length 2, a break at 11 fails, but 10 or
                    // 12 pass.
                    for (int p = int(c.text.indexOf(word)); p >= 0; p = int(c.text.indexOf(word, p + 1)))
                        EXPECT_FALSE(p < at && at < p + word.size()) << word.toStdString();
                }
            }
        }
    }
}

// The stored position is kept only when it is on a screen. The two far-off positions must be moved
// so the caption bar can be reached.
TEST_F(WindowTest, OpensWhereItWasOnlyWhenThatIsOnAScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QPoint stored;
        bool kept;
    } cases[] = {
        {QPoint(100, 50), true}, {QPoint(32639, -32641), false}, {QPoint(-28430, -13051), false}};
    for (const auto& c : cases) {
        // Loads the stored settings first, so saving changes only the window's left and top and
        // leaves the other fields as they were.
        ChessDatStore store({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
        PlayerProfiles profiles;
        InterfaceSettings settings;
        store.load(profiles, settings);
        // The fields are 16-bit. Every value in the cases lies within -32768..32767, so the casts
        // keep them exactly.
        settings.windowLeft = static_cast<std::int16_t>(c.stored.x());
        settings.windowTop = static_cast<std::int16_t>(c.stored.y());
        ASSERT_EQ(store.save(profiles, settings), ChessDatSave::kWritten);

        auto window = makeWindow(book);
        ASSERT_TRUE(started);
        if (c.kept) {
            EXPECT_EQ(window->pos(), c.stored);
        } else {
            // The caption bar lies on the screen, across and down.
            const QRect caption(window->pos(), QSize(window->width(), kCaptionStripHeight));
            // Vertically, the whole caption strip must be on the screen: its overlap with the
            // screen is as tall as the strip.
            EXPECT_EQ(caption.intersected(screen).height(), kCaptionStripHeight) << c.stored.y();
            // Horizontally, at least 120 pixels of the caption must be on the screen, or the full
            // screen width if the screen is narrower than that.
            EXPECT_GE(caption.intersected(screen).width(), std::min(screen.width(), 120))
                << c.stored.x();
        }
        // Closing saves the window's position to chess.dat. The next case loads that file and then
        // writes its own position over it.
        window->close();  // writes chess.dat again; the next case overwrites it
    }
}

// Tests the chat pane on its own, without a window: the name prefixes per line kind, clearing, and
// a long text.
TEST(TalkRichViewTest, LineKindsAndWrapping) {
    TalkRichView pane;
    pane.resize(300, 200);
    // The first name prefixes Own lines and the second prefixes Opponent lines, as "name>:".
    // Heading lines get no prefix.
    pane.setNames("甲", "乙");
    pane.addLine("棋局开始", ChatKind::Heading);
    pane.addLine("你好", ChatKind::Own);
    pane.addLine("", ChatKind::Opponent);  // an empty chat text adds nothing
    pane.addLine("再见", ChatKind::Opponent);
    EXPECT_EQ(pane.lines(), (QStringList{"棋局开始", "甲>:你好", "乙>:再见"}));
    pane.clearPane();
    EXPECT_TRUE(pane.lines().isEmpty());
    // One text of 2000 characters with no spaces, sent as a single notice, must come back from
    // lines() as exactly ten lines.
    pane.addLine(QString(2000, QChar(u'长')), ChatKind::Notice, QString());
    EXPECT_EQ(pane.lines().size(), 10);
}

// A long chat keeps its newest lines: the pane then shows exactly what a
// pane given only those lines shows, wrapped lines and continuations too.
TEST(TalkRichViewTest, TheOldestLinesGoOnceThePaneIsFull) {
    // Gives each i one of three shapes. Multiples of 7 get a long notice that wraps, so i = 35
    // takes this branch even though 35 is also a multiple of 5. Other multiples of 5 get a watcher
    // line plus a continuation line, so i = 10 adds two entries. Every other i gets one Own line.
    // Each text holds 第i句, so the index can be read back from a shown line.
    const auto say = [](TalkRichView& pane, int i) {
        const QString text = QStringLiteral("第%1句").arg(i);
        if (i % 7 == 0) {
            pane.addLine(text + QString(60, QChar(u'长')), ChatKind::Notice);
        } else if (i % 5 == 0) {
            pane.addLine(text, ChatKind::Watcher, QStringLiteral("丙"));
            pane.addLine(QStringLiteral("还有"), ChatKind::Continuation);
        } else {
            pane.addLine(text, ChatKind::Own);
        }
    };
    TalkRichView pane;
    pane.resize(300, 200);
    pane.setNames("甲", "乙");
    // Three times the entry limit, so the oldest entries must be dropped many times over.
    constexpr int kSaid = 3 * TalkRichView::kMaxEntries;
    for (int i = 0; i < kSaid; ++i) say(pane, i);
    const QStringList shown = pane.lines();
    ASSERT_FALSE(shown.isEmpty());
    // Shown lines can outnumber entries, because wrapped text and continuations take extra lines.
    // Four times the limit is the bound allowed.
    EXPECT_LE(shown.size(), 4 * TalkRichView::kMaxEntries);
    // Reads i back from the text between the first 第 and the following 句. A watcher prefix such as
    // "丙>:" holds neither mark. If the first shown line were a continuation or a wrapped tail,
    // toInt would give 0 and the next check would fail. So trimming must start at a whole entry.
    const int first = shown.front().section(u'第', 1).section(u'句', 0, 0).toInt();
    EXPECT_GT(first, 0);
    TalkRichView fresh;
    fresh.resize(300, 200);
    fresh.setNames("甲", "乙");
    // A fresh pane given only entries `first` onward must show the same lines. This means trimming
    // drops whole entries, oldest first, and leaves no trace of them.
    for (int i = first; i < kSaid; ++i) say(fresh, i);
    EXPECT_EQ(shown, fresh.lines());
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

// Runs `answer` on the modal dialog a call is about to open.
void answerNextDialog(const std::function<void(QWidget*)>& answer) {
    // The zero timer fires only once an event loop runs, which here is the modal loop the call
    // under test starts. It then polls up to 5000 ms for the active modal widget. If none appears,
    // `answer` is not called.
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = nullptr;
        waitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (dialog) answer(dialog);
    });
}

TEST_F(WindowTest, TheControllersModalWaitsReturnWhatTheUserAnswered) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    // The window is used through its GameView interface, the same calls the controller makes.
    GameView& view = *window;

    answerNextDialog([](QWidget* w) {
        auto* prompt = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->labelText(), "地址或名称:");
        prompt->setTextValue(QStringLiteral("127.0.0.1"));
        prompt->accept();
    });
    // An accepted prompt gives back the typed text. A rejected one gives std::nullopt, not an
    // empty string, as the next check shows.
    EXPECT_EQ(view.promptText({"请输入主机地址", "地址或名称:", "old"}), QString("127.0.0.1"));
    answerNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(view.promptText({"请输入主机地址", "地址或名称:", ""}), std::nullopt);

    // The save dialog adds the suffix to a typed name.
    const QString target = dir.filePath("game");
    answerNextDialog([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr);
        files->selectFile(target);
        QMetaObject::invokeMethod(files, "accept");
    });
    // The name was selected without a suffix; the "cnc" passed as the default suffix is appended
    // to it.
    EXPECT_EQ(view.chooseFileToSave({"保存", "Tamsel文件(*.cnc)", "cnc", dir.path()}),
              target + ".cnc");
    answerNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // Cancelling the open dialog gives an empty string.
    EXPECT_TRUE(view.chooseFileToOpen({"打开", "Tamsel文件(*.cnc)", "cnc", dir.path()}).isEmpty());
}

TEST_F(WindowTest, WaitingDialogBlocksTheWindowUntilClosedOrCancelledWithEsc) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    GameView& view = *window;
    // showWaiting returns at once instead of running its own loop, so the checks below run while
    // the form is up.
    view.showWaiting("与对方的连接中...(Esc键取消)");
    TWaitingForm& waiting = window->waitingForm();
    EXPECT_TRUE(waiting.isVisible());
    // The waiting form has a fixed size and is modal, so it blocks input to the window behind it.
    EXPECT_EQ(waiting.size(), QSize(341, 29));
    EXPECT_TRUE(waiting.isModal());
    view.closeWaiting();
    EXPECT_FALSE(waiting.isVisible());
    // Esc reaches the controller, which closes it.
    view.showWaiting("与对方的连接中...(Esc键取消)");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&waiting, &esc);
    EXPECT_FALSE(waiting.isVisible());
}

TEST_F(WindowTest, CaptionsAndTheBoardsTwoMenus) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    GameView& view = *window;
    // setControlText changes the caption of the control's menu action.
    view.setControlText(Control::YanShi_Change, "结束演示");
    EXPECT_EQ(window->action(Control::YanShi_Change)->text(), "结束演示");

    QStringList setupItems;
    int pieceItems = 0;
    // Walks the Setup menu's top-level actions. The entries with sub-menus hold the piece choices,
    // and every piece choice must have an icon, 12 in all.
    for (QAction* a : window->boardMenu(BoardMenu::Setup)->actions()) {
        setupItems << a->text();
        if (a->menu()) {
            for (QAction* piece : a->menu()->actions()) {
                EXPECT_FALSE(piece->icon().isNull());
                ++pieceItems;
            }
        }
    }
    // An empty string is a separator, whose action has no text.
    EXPECT_EQ(setupItems, (QStringList{"去掉", "车", "马", "炮", "相", "士", "兵", "满盘", "",
                                       "读入", "保存"}));
    EXPECT_EQ(pieceItems, 12);
    QStringList gameItems;
    for (QAction* a : window->boardMenu(BoardMenu::Handicap)->actions()) gameItems << a->text();
    EXPECT_EQ(gameItems, (QStringList{"保存", "让掉", "重来让子", "续盘", "摆局", "和棋", "认输",
                                      "", "保持最前"}));

    // A right press in a game opens the game's menu; before any game none.
    window->show();
    BoardView& board = window->boardView();
    auto rightPress = [&] {
        const PixelPoint p = board.geometry().clickPoint(40);
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(p.x, p.y),
                          board.mapToGlobal(QPointF(p.x, p.y)), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&board, &event);
    };
    rightPress();
    // Before any game, a right press opens no menu. After the game starts, the popup may appear
    // only after later event processing, hence the wait.
    EXPECT_FALSE(window->boardMenu(BoardMenu::Handicap)->isVisible());
    window->action(Control::DirectFight)->trigger();
    rightPress();
    EXPECT_TRUE(waitFor([&] { return window->boardMenu(BoardMenu::Handicap)->isVisible(); }, 2000));
    // Hides the popup so it does not outlive the checks.
    window->boardMenu(BoardMenu::Handicap)->hide();
}

TEST_F(WindowTest, RecordTitlesAndChoiceButtonsReportWhatWasChosen) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    window->show();
    GameView& view = *window;
    view.showRecordTitles({"1)第一局", "2)第二局"});
    EXPECT_EQ(window->moveList().lines(), (QStringList{"1)第一局", "2)第二局"}));
    int titleRow = -1;
    QObject::connect(&window->moveList(), &QiJuListBox::titleActivated,
                     [&](int row) { titleRow = row; });
    // Emits the list's own double-click signal instead of building mouse events. The list must
    // turn it into titleActivated with the row.
    emit window->moveList().itemDoubleClicked(window->moveList().item(1));
    EXPECT_EQ(titleRow, 1);
    // Return on the current title reports it too.
    window->moveList().setCurrentRow(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&window->moveList(), &enter);
    EXPECT_EQ(titleRow, 0);
    // Ctrl+C and Ctrl+V stay the window's (the position), not the list's.
    for (int key : {Qt::Key_C, Qt::Key_V}) {
        // Accepting ShortcutOverride would make the list take the key as text input. Left
        // unaccepted, Ctrl+C and Ctrl+V go on to the window's shortcuts.
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::ControlModifier);
        QApplication::sendEvent(&window->moveList(), &shortcut);
        EXPECT_FALSE(shortcut.isAccepted()) << key;
    }
    // A new collection shows its first title, whatever the last list's scroll.
    QStringList many;
    for (int i = 1; i <= 100; ++i) many << QStringLiteral("%1)第%1局").arg(i);
    view.showRecordTitles(many);
    window->moveList().scrollToBottom();
    QApplication::processEvents();
    // Makes sure the list really scrolled, so the check after showing the titles again means
    // something.
    ASSERT_GT(window->moveList().verticalScrollBar()->value(), 0);
    // The same collection shown again must still start at its first title.
    view.showRecordTitles(many);
    QApplication::processEvents();
    EXPECT_EQ(window->moveList().verticalScrollBar()->value(), 0);

    TalkRichView& pane = window->talkPane();
    view.addChatLine("黑方有以下3种应招,希望它走:", ChatKind::Notice, QString());
    view.addChoiceButtons({"马８进７", "炮８平５", "卒３进１"});
    // A size change writes the pane again for its new width, buttons included.
    window->applyBoardSize(kMiddleBoard);
    QApplication::processEvents();
    int chosen = -1;
    QObject::connect(&pane, &TalkRichView::choiceClicked, [&](int i) { chosen = i; });
    // Press where the third button is drawn.
    QPoint where;
    // Scans the viewport in 2-pixel steps for the "choice:2" anchor, the third button counting
    // from 0. It stops at the first hit.
    for (int y = 0; y < pane.viewport()->height() && where.isNull(); y += 2) {
        for (int x = 0; x < pane.viewport()->width(); x += 2) {
            if (pane.anchorAt(QPoint(x, y)) == "choice:2") {
                where = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_FALSE(where.isNull());
    QMouseEvent click(QEvent::MouseButtonPress, where, pane.viewport()->mapToGlobal(where),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press goes to the viewport, the widget that receives the pane's mouse events, at the
    // button's position.
    QApplication::sendEvent(pane.viewport(), &click);
    EXPECT_EQ(chosen, 2);
    // Clearing the pane takes the buttons with it.
    view.clearChat();
    EXPECT_TRUE(pane.lines().isEmpty());
}

TEST_F(WindowTest, StudyingARecordThroughTheWindow) {
    // Built by hand instead of with makeWindow, because the library folder must be set before
    // startUp.
    auto window = std::make_unique<TChessForm>();
    window->setChessDatPaths({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    window->setTableEntries(1 << 16);
    window->setLibraryFolder(TAMSEL_SAMPLE_LIBRARY);
    ASSERT_TRUE(window->startUp(book));
    window->show();
    GameController& controller = window->controller();
    // Stops the replay timer from running by itself, so the test calls QiJuTimerTimer directly and
    // knows when each step happens.
    controller.setRealTimer(false);

    // The 棋书 menu shows the library's collections only.
    EXPECT_TRUE(window->bookAction(1)->isVisible());
    EXPECT_EQ(window->bookAction(1)->text(), "棋谱示例");
    EXPECT_FALSE(window->bookAction(2)->isVisible());
    window->bookAction(1)->trigger();
    EXPECT_TRUE(window->bookAction(1)->isChecked());
    QiJuListBox& list = window->moveList();
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.lines().value(0), "1) 车将三应（分支示例）");
    int widest = 0;
    for (const QString& line : list.lines()) {
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(line));
    }
    // The title extent is the widest title's advance in the list's font plus 40 pixels.
    EXPECT_EQ(list.titleExtent(), widest + 40);

    list.setCurrentRow(0);
    emit list.itemDoubleClicked(list.item(0));
    // A double click on a title loads that record and enters study mode, which enables stepping
    // and automatic replay.
    ASSERT_TRUE(controller.state().mode.study());
    EXPECT_TRUE(window->button(Control::NextLabel)->isEnabled());
    EXPECT_TRUE(window->button(Control::ZiDong)->isEnabled());
    auto landed = [&] { return waitFor([&] { return !window->boardView().animating(); }, 5000); };
    auto key = [&](int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&window->boardView(), &event);
    };

    key(Qt::Key_Up);  // Next
    EXPECT_EQ(controller.state().history.count, 1);
    EXPECT_EQ(list.currentRow(), 0) << "the studied title stays selected";
    ASSERT_TRUE(landed());
    controller.QiJuTimerTimer();  // the reply is a branch
    TalkRichView& pane = window->talkPane();
    QApplication::processEvents();
    // choiceRect gives where each branch button is drawn. The second is non-empty and carries the
    // "choice:1" anchor. The fourth is empty, so no more than three buttons are drawn.
    const QRect second = pane.choiceRect(1);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(pane.anchorAt(second.center()), "choice:1");
    EXPECT_TRUE(pane.choiceRect(3).isEmpty());
    QMouseEvent click(QEvent::MouseButtonPress, second.center(),
                      pane.viewport()->mapToGlobal(second.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Pressing the second branch plays it, so history grows to two moves. Choosing also removes
    // the buttons, so even the first rectangle is empty.
    QApplication::sendEvent(pane.viewport(), &click);
    EXPECT_EQ(controller.state().history.count, 2);
    EXPECT_TRUE(pane.choiceRect(0).isEmpty());
    ASSERT_TRUE(landed());
    EXPECT_EQ(window->boardView().board(), controller.state().board);

    key(Qt::Key_Down);  // Back: to red to move at the start
    EXPECT_EQ(controller.state().history.count, 0);

    // A double click on the board asks for the hint.
    BoardView& board = window->boardView();
    // A double click rather than a press: it asks for the moves allowed from the current position
    // and lists them in the chat pane.
    const PixelPoint p = board.geometry().clickPoint(makeSquare(4, 4));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(p.x, p.y),
                      board.mapToGlobal(QPointF(p.x, p.y)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&board, &twice);
    EXPECT_TRUE(pane.lines().contains("可以走以下走法："));
    EXPECT_TRUE(pane.lines().contains("车一平五"));

    // Automatic replay from its button.
    window->button(Control::ZiDong)->click();
    EXPECT_TRUE(controller.qiJuTimerRunning());
    EXPECT_FALSE(window->button(Control::NextLabel)->isEnabled());
    window->button(Control::ZiDong)->click();
    EXPECT_FALSE(controller.qiJuTimerRunning());
}

TEST_F(WindowTest, ChatLinesCarryTheirSendersName) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    GameView& view = *window;
    view.clearChat();
    // The first name is the player's own prefix. A watcher line instead carries the name passed
    // with it, as the second expected line shows.
    view.setChatNames("主机", "攻擂者");
    view.addChatLine("你好", ChatKind::Own);
    view.addChatLine("请多指教", ChatKind::Watcher, "旁观者甲");
    EXPECT_EQ(window->talkPane().lines(), (QStringList{"主机>:你好", "旁观者甲>:请多指教"}));
}

TEST_F(WindowTest, APeersNameAndLinesAreShownAsPlainText) {
    auto window = makeWindow(book);
    ASSERT_TRUE(started);
    GameView& view = *window;
    view.clearChat();
    view.setChatNames("<b>主机</b>", "攻擂者");
    // Peer text holds markup, a newline and a paragraph separator (U+2029). Each break comes back
    // as one space, so the text stays a single line.
    view.addChatLine("<img src=x><i>斜</i>\n二\u2029三", ChatKind::Opponent);
    // The name's "\r\n" becomes two spaces, one per character, which gives "<u>丙</u>  >:" in the
    // expected line.
    view.addChatLine("观棋", ChatKind::PeerWatcher, "<u>丙</u>\r\n");
    view.addChatLine("你好", ChatKind::Own);
    // Markup shows as typed, and a line break stays on its line.
    EXPECT_EQ(window->talkPane().lines(),
              (QStringList{"攻擂者>:<img src=x><i>斜</i> 二 三", "<u>丙</u>  >:观棋",
                           "<b>主机</b>>:你好"}));
    // The pane's HTML must hold no live tags taken from the peer. The markup exists only as
    // escaped text.
    const QString html = window->talkPane().toHtml();
    EXPECT_FALSE(html.contains("<i>"));
    EXPECT_FALSE(html.contains("<img src=x"));
    // The players' names in their panels are plain text too.
    view.setLabel(Label::EnemyLabel, "<b>攻擂者</b>", LabelColour::Unchanged);
    auto* label = window->findChild<QLabel*>("EnemyLabel");
    ASSERT_NE(label, nullptr);
    // A plain-text label shows markup in a name literally instead of rendering it.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>攻擂者</b>");
}

}  // namespace
}  // namespace tamsel
