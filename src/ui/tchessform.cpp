/*
 * Implements the main window as the view that the game controller drives. The constructor builds
 * the caption bar, menus, panels, buttons, chat and tray. The controller then calls setters for
 * controls, labels, the move list, chat, dialogs and the board. Controls are looked up by their
 * Control key in buttons_ and actions_, so one command may own several widgets that are kept in
 * step. Board updates, sounds and follow-up work that arrive while a piece is moving are held back
 * and released in landing order by animationLanded, and every modal dialog first waits for that
 * landing.
 */
#include "ui/tchessform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "engine/engine.h"
#include "ui/board/boardgeometry.h"
#include "game/play/clocks.h"
#include "game/players/engineadapter.h"
#include "game/gamecontroller.h"
#include "game/shown.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "ui/board/boardview.h"
#include "ui/panes/qijulistbox.h"
#include "ui/soundplayer.h"
#include "ui/panes/talkrichview.h"
#include "ui/dialogs/tbeginform.h"
#include "ui/dialogs/tchesssetform.h"
#include "ui/dialogs/twaitingform.h"
#include "ui/windowdiagnostics.h"
#include "ui/windowimages.h"

namespace tamsel {

namespace {

// These are names as SoundPlayer knows them. Its play looks names up in lower case, so "JiangJun"
// still finds jiangjun. Any other value gives an empty name, which plays nothing.
const char* soundName(Sound sound) {
    switch (sound) {
        case Sound::Move: return "chess_move";
        case Sound::Eat: return "chess_eat";
        case Sound::JiangJun: return "JiangJun";
        case Sound::End: return "chess_end";
        default: return "";
    }
}

// Red labels use a dark red, and every other colour is drawn black.
QString labelStyle(LabelColour colour) {
    return colour == LabelColour::Red ? QStringLiteral("color: #c00000;")
                                      : QStringLiteral("color: black;");
}

}  // namespace

TChessForm::TChessForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(shown(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("ChessForm"));
    // Without a primary screen the member's default height stays, and it decides compactScreen_
    // and the settings form's layout.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenHeight_ = screen->geometry().height();
    }
    // Screens no taller than kSmallScreenHeight get the compact layout.
    compactScreen_ = screenHeight_ <= kSmallScreenHeight;
    // There are two icons, and setIconImage switches between them.
    icons_ = {applicationIcon(0), applicationIcon(1)};
    setWindowIcon(icons_[0]);

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("Body"));
    central_->setStyleSheet(QStringLiteral("QWidget#Body { background: #e9dcc0; }"));
    setCentralWidget(central_);

    buildCaptionBar();
    buildMenus();
    buildBoardMenus();
    buildPanels();
    buildButtons();
    buildChat();
    buildTray();

    // The settings form previews board colour and size on the live board while the player is still
    // choosing.
    settingsForm_ = new TChessSetForm(this);
    settingsForm_->setScreenHeight(screenHeight_);
    connect(settingsForm_, &TChessSetForm::boardColourPreview, this,
            [this](ColourRef colour) { boardView_->setBoardColour(colour); });
    connect(settingsForm_, &TChessSetForm::boardSizePreview, this,
            [this](int size) { applyBoardSize(size); });

    beginForm_ = new TBeginForm(this);
    waitingForm_ = new TWaitingForm(this);
    connect(waitingForm_, &TWaitingForm::cancelled, this, [this] {
        if (controller_) controller_->WaitingCancelled();
    });

    // Once started, the timer calls MenuTimerTimer every 100 ms. The constructor only configures
    // it.
    menuTimer_.setInterval(100);
    connect(&menuTimer_, &QTimer::timeout, this, &TChessForm::MenuTimerTimer);
    lastClosedAt_.start();

    // Stalls are measured only while the controller reports the computer as not idle. The second
    // callback gives the adapter's think state, or 0 when no adapter exists.
    stallWatch_ = new StallWatch(
        [this] { return controller_ && !controller_->state().computerIdle; },
        [this] { return adapter_ ? adapter_->thinkState() : 0; }, this);
    // The trace path comes from TAMSEL_TRACE_POSITION, and traceText supplies each snapshot.
    trace_ = new PositionTrace(qEnvironmentVariable("TAMSEL_TRACE_POSITION"),
                               [this] { return traceText(); }, this);

    // An application-wide filter lets the window see events meant for every widget. The destructor
    // removes it first.
    qApp->installEventFilter(this);
}

TChessForm::~TChessForm() {
    qApp->removeEventFilter(this);
    // The controller waits for a running search before the engine goes.
    controller_.reset();
}

// Before a controller exists, the stored initial settings are returned.
const InterfaceSettings& TChessForm::settings() const {
    return controller_ ? controller_->settings() : initialSettings_;
}

qint64 TChessForm::longestStallWhileThinking() const { return stallWatch_->longestStall(); }

QByteArray TChessForm::traceText() const {
    // A debugging aid for scripted play: the position as FEN and what the
    // player may do now.
    if (!controller_) return {};
    const GameState& s = controller_->state();
    // The shown transform is applied to a copy of the board before it is written as FEN, and the
    // game state stays untouched.
    EngineBoard canonical = s.board;
    transformBoard(canonical, s.shownTransform);
    QByteArray text;
    // Any side to move other than black is written as red.
    text += "fen " + QByteArray::fromStdString(toFen(canonical, s.sideToMove == kBlack ? kBlack : kRed));
    text += "\nside " + QByteArray::number(s.sideToMove);
    text += "\nmyside " + QByteArray::number(s.mySide);
    // idle is 1 only when the computer is idle and no piece is moving.
    text += "\nidle " + QByteArray::number(s.computerIdle && !boardView_->animating() ? 1 : 0);
    // The player may move: his turn, and no piece on its way.
    text += "\nready " +
            QByteArray::number(s.sideToMove == s.mySide && !boardView_->animating() ? 1 : 0);
    text += "\nplies " + QByteArray::number(s.history.count);
    text += "\ndemo " + QByteArray::number(s.mode.demonstration() ? 1 : 0);
    text += "\nthinking " + QByteArray::number(s.computerIdle ? 0 : 1);
    text += "\nanimating " + QByteArray::number(boardView_->animating() ? 1 : 0);
    text += "\nasking " + QByteArray::number(asking_ ? 1 : 0);
    text += "\nstall " + QByteArray::number(stallWatch_->longestStall());
    text += "\nwindow " + QByteArray::number(x()) + " " + QByteArray::number(y()) + " " +
            QByteArray::number(width()) + " " + QByteArray::number(height());
    // The board line gives the view's screen origin, cell size, vertical margin and transform, so
    // a script can work out the screen point of a square.
    const QPoint origin = boardView_->mapToGlobal(QPoint(0, 0));
    const BoardGeometry& g = boardView_->geometry();
    text += "\nboard " + QByteArray::number(origin.x()) + " " + QByteArray::number(origin.y()) +
            " " + QByteArray::number(g.cellWidth()) + " " + QByteArray::number(g.cellHeight()) +
            " " + QByteArray::number(g.verticalMargin()) + " " +
            QByteArray::number(s.shownTransform);
    // Where the menu buttons and the study's controls are, for scripted clicks.
    for (int i = 0; i < 5; ++i) {
        // Five menu buttons are read, each written as its index and screen centre.
        const QPoint centre = menuButtons_[i]->mapToGlobal(menuButtons_[i]->rect().center());
        text += "\nmenu " + QByteArray::number(i) + " " + QByteArray::number(centre.x()) + " " +
                QByteArray::number(centre.y());
    }
    const QPoint list = qiJuListBox_->viewport()->mapToGlobal(QPoint(0, 0));
    // Rows are taken to share the first row's height, and an empty list gives 0.
    const int rowHeight =
        qiJuListBox_->count() > 0 ? qiJuListBox_->visualItemRect(qiJuListBox_->item(0)).height() : 0;
    text += "\nlist " + QByteArray::number(list.x()) + " " + QByteArray::number(list.y()) + " " +
            QByteArray::number(rowHeight) + " " + QByteArray::number(qiJuListBox_->count());
    const struct {
        const char* name;
        Control control;
    } studyButtons[] = {{"read", Control::ReadLabel},
                        {"next", Control::NextLabel},
                        {"back", Control::BackLabel},
                        {"auto", Control::ZiDong}};
    for (const auto& b : studyButtons) {
        const QAbstractButton* widget = button(b.control);
        // Each study button line carries its screen centre and whether it is enabled, 1 or 0.
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        text += "\nbutton " + QByteArray(b.name) + " " + QByteArray::number(centre.x()) + " " +
                QByteArray::number(centre.y()) + " " + QByteArray::number(widget->isEnabled());
    }
    // Choices are listed until choiceRect gives an empty rectangle, which ends this open loop.
    // When no choice buttons are shown, no choice lines are written.
    for (int i = 0;; ++i) {
        const QRect choice = talkRichView_->choiceRect(i);
        if (choice.isEmpty()) break;
        // Choice rectangles are in viewport coordinates, so they are mapped from the chat
        // viewport, not the view itself.
        const QPoint centre = talkRichView_->viewport()->mapToGlobal(choice.center());
        text += "\nchoice " + QByteArray::number(i) + " " + QByteArray::number(centre.x()) + " " +
                QByteArray::number(centre.y());
    }
    // All chat lines go on one trace line, joined by " | ", because the trace is read line by
    // line.
    text += "\nchat " + talkRichView_->lines().join(QStringLiteral(" | ")).toUtf8();
    // Where a scripted network game clicks and types.
    text += "\nnet " + QByteArray::number(s.mode.network() ? 1 : 0) + " " +
            QByteArray::number(s.networkStarted ? 1 : 0) + " " +
            QByteArray::number(s.inGame ? 1 : 0);
    const auto centre = [](const QWidget* widget) {
        const QPoint c = widget->mapToGlobal(widget->rect().center());
        return QByteArray::number(c.x()) + " " + QByteArray::number(c.y());
    };
    // The start line appears only when a start button exists.
    if (const QAbstractButton* start = button(Control::KaiZhanBtn)) {
        text += "\nstart " + centre(start) + " " + QByteArray::number(start->isEnabled() ? 1 : 0);
    }
    // talk gives the talk box's screen centre and its width.
    text += "\ntalk " + centre(talkCombo_) + " " + QByteArray::number(talkCombo_->width());
    // The final newline makes the last line complete.
    text += "\n";
    return text;
}

// Only the first close shuts down and saves. Later close events are just accepted.
void TChessForm::closeEvent(QCloseEvent* event) {
    if (!shuttingDown_) {
        shuttingDown_ = true;
        if (controller_) {
            // The window place is handed over before shutDown and before the save below, so the
            // saved settings carry it.
            controller_->setWindowPlace(x(), y());
            controller_->shutDown();
        }
        if (trayIcon_) trayIcon_->hide();
        // Profiles and settings are saved only when both a store and a controller exist.
        if (store_ && controller_) store_->save(controller_->profiles(), controller_->settings());
        // The longest stall is printed only while the watch is reporting.
        if (stallWatch_->reporting()) {
            std::fprintf(stderr, "longest stall while the computer thought: %lld ms\n",
                         static_cast<long long>(stallWatch_->longestStall()));
        }
    }
    event->accept();
}

// ---------------------------------------------------------------- controls

bool TChessForm::available(Control control) const {
    // Commands whose features are not part of the program yet.
    switch (control) {
        // With no listed cases, every control counts as available.
        default: return true;
    }
}

// A control is enabled only when it was requested on (true if never set) and is available. Every
// button and action under its key follows.
void TChessForm::refreshEnabled(Control control) {
    const int key = static_cast<int>(control);
    const bool on = requestedEnabled_.value(key, true) && available(control);
    for (QAbstractButton* button : buttons_.value(key)) button->setEnabled(on);
    for (QAction* action : actions_.value(key)) action->setEnabled(on);
}

// Returns the first registered button for the control, or nullptr when none is registered.
QAbstractButton* TChessForm::button(Control control) const {
    const auto list = buttons_.value(static_cast<int>(control));
    return list.isEmpty() ? nullptr : list.first();
}

QAction* TChessForm::action(Control control) const {
    const auto list = actions_.value(static_cast<int>(control));
    return list.isEmpty() ? nullptr : list.first();
}

void TChessForm::setControlEnabled(Control control, bool enabled) {
    // The request is stored so refreshEnabled can apply it again together with availability.
    requestedEnabled_[static_cast<int>(control)] = enabled;
    refreshEnabled(control);
}

// Actions are made checkable on the way, so checking also works on plain menu items.
void TChessForm::setControlChecked(Control control, bool checked) {
    const int key = static_cast<int>(control);
    for (QAbstractButton* button : buttons_.value(key)) button->setChecked(checked);
    for (QAction* action : actions_.value(key)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

// LabelColour::Unchanged keeps the label's current style sheet and changes only the text.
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

// The label is rewritten with its own current text, so only its colour changes.
void TChessForm::setLabelColour(Label label, LabelColour colour) {
    setLabel(label, label == Label::MyLabel      ? myPanel_.name->text()
                    : label == Label::EnemyLabel ? enemyPanel_.name->text()
                    : label == Label::MyTimeLabel ? myPanel_.time->text()
                                                  : enemyPanel_.time->text(),
             colour);
}

// The picture is remembered even while the label has no width yet. It is drawn only at a positive
// width, sized to that width.
void TChessForm::setPicture(Panel panel, Picture picture) {
    PlayerPanel& p = panel == Panel::Mine ? myPanel_ : enemyPanel_;
    p.shownPicture = picture;
    const int size = p.picture->width();
    if (size > 0) p.picture->setPixmap(playerPicture(picture, size));
}

void TChessForm::showPlayerPanels(bool shownPanels) {
    myPanel_.frame->setVisible(shownPanels);
    enemyPanel_.frame->setVisible(shownPanels);
}

// Laying out again moves the two panels into the new order.
void TChessForm::setMyPanelUpper(bool upper) {
    myPanelUpper_ = upper;
    layoutControls();
}

// The move-list calls pass straight to the list box.
void TChessForm::addMoveLine(const QString& line) { qiJuListBox_->addLine(line); }
void TChessForm::removeLastMoveLine() { qiJuListBox_->removeLastLine(); }
void TChessForm::clearMoveList() { qiJuListBox_->clear(); }
void TChessForm::selectLastMoveLine() { qiJuListBox_->selectLastLine(); }
void TChessForm::setMoveListColoured(bool coloured) { qiJuListBox_->setColoured(coloured); }

void TChessForm::showRecordTitles(const QStringList& titles) { qiJuListBox_->showTitles(titles); }

// The chat calls pass straight to the chat pane, which keeps names and kinds for its own wrapping.
void TChessForm::addChatLine(const QString& text, ChatKind kind, const QString& sender) {
    talkRichView_->addLine(text, kind, sender);
}

void TChessForm::clearChat() { talkRichView_->clearPane(); }

void TChessForm::setChatNames(const QString& own, const QString& opponent) {
    talkRichView_->setNames(own, opponent);
}

void TChessForm::addChoiceButtons(const QStringList& captions) {
    talkRichView_->addChoiceButtons(captions);
}

void TChessForm::waitForLanding() {
    // A question or a message about the move just made comes after the
    // move has been seen. The window keeps repainting meanwhile, but takes
    // no input, so nothing can act on the game before the question.
    if (!boardView_->animating()) return;
    QEventLoop loop;
    connect(boardView_, &BoardView::moveShown, &loop, &QEventLoop::quit);
    // Timers and painting still run in this loop, so the animation can finish and emit moveShown,
    // which quits it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Returns true only when Yes was clicked. Closing the box any other way counts as No.
bool TChessForm::ask(const Question& question) {
    waitForLanding();
    QMessageBox box(this);
    // An empty caption falls back to the window's caption.
    box.setWindowTitle(question.caption.isEmpty() ? shown(kWindowCaption) : question.caption);
    box.setTextFormat(Qt::PlainText);  // questions may carry a peer's name
    box.setText(question.text);
    box.setIcon(QMessageBox::Question);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    // The buttons speak the program's language too.
    yes->setText(question.yesText.isEmpty() ? shown("是") : question.yesText);
    no->setText(question.noText.isEmpty() ? shown("否") : question.noText);
    box.setDefaultButton(yes);
    // Emphasised questions get a bold red label and are placed 100 pixels right and down from the
    // window's corner.
    if (question.emphasised) {
        box.setStyleSheet(QStringLiteral(
            "QLabel#qt_msgbox_label { font-family: 'Courier New', 'WenQuanYi Micro Hei';"
            " font-size: 12pt; font-weight: bold; color: red; }"));
        box.move(pos() + QPoint(100, 100));
    }
    // asking_ is set around exec and the trace is written at once, so a script sees "asking 1"
    // while the box is open.
    asking_ = true;
    trace_->writeNow();
    box.exec();
    asking_ = false;
    return box.clickedButton() == yes;
}

void TChessForm::showMessage(const QString& text) {
    waitForLanding();
    QMessageBox box(this);
    box.setWindowTitle(shown(kWindowCaption));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Information);
    // The box has a single accept button with the program's own caption.
    box.addButton(shown("确定"), QMessageBox::AcceptRole);
    box.exec();
}

namespace {

// Shows Qt's own file dialog with labels in the program's language. An open dialog accepts only
// existing files, and a save dialog accepts any name. Returns the first selected path, or an empty
// string when the dialog is cancelled.
QString chooseFile(QWidget* parent, const FileChoice& choice, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, choice.caption, choice.directory, choice.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    // A name typed without an extension takes the chosen file type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         // For example, with the filter "Text (*.txt)" the suffix runs from after
                         // "*." to the first character that is not a letter or digit, giving
                         // "txt". A filter without "*." keeps the previous suffix.
                         const qsizetype star = filter.indexOf(QStringLiteral("*."));
                         if (star < 0) return;
                         qsizetype end = star + 2;
                         while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
                         dialog.setDefaultSuffix(filter.mid(star + 2, end - star - 2));
                     });
    // The non-native dialog is needed because the label texts below are shown only in Qt's own
    // dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLabelText(QFileDialog::Accept, shown(mode == QFileDialog::AcceptOpen ? "打开" : "保存"));
    dialog.setLabelText(QFileDialog::Reject, shown("取消"));
    dialog.setLabelText(QFileDialog::LookIn, shown("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, shown("文件名："));
    dialog.setLabelText(QFileDialog::FileType, shown("文件类型："));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

void TChessForm::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString TChessForm::clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Both file choices first wait for any moving piece to land.
QString TChessForm::chooseFileToOpen(const FileChoice& choice) {
    waitForLanding();
    return chooseFile(this, choice, QFileDialog::AcceptOpen);
}

QString TChessForm::chooseFileToSave(const FileChoice& choice) {
    waitForLanding();
    return chooseFile(this, choice, QFileDialog::AcceptSave);
}

// Returns nullopt on cancel, so an accepted empty answer stays distinct from a cancelled one.
std::optional<QString> TChessForm::promptText(const TextPrompt& prompt) {
    waitForLanding();
    QInputDialog dialog(this);
    dialog.setWindowTitle(prompt.caption);
    dialog.setLabelText(prompt.label);
    dialog.setTextValue(prompt.initial);
    dialog.setOkButtonText(shown("确定"));
    dialog.setCancelButtonText(shown("取消"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

// The begin form opens at the window's position and returns the player's choice once it closes.
NewGameChoice TChessForm::chooseNewGame(const NewGameOffer& offer) {
    waitForLanding();
    beginForm_->prepare(offer);
    return beginForm_->openAt(pos());
}

// open() returns at once. The waiting form sits at a fixed offset from the window's corner, and
// cancelling it reaches the controller through the connection made in the constructor.
void TChessForm::showWaiting(const QString& text) {
    waitingForm_->setText(text);
    waitingForm_->move(pos() + QPoint(130, 360));
    waitingForm_->open();
}

void TChessForm::closeWaiting() { waitingForm_->hide(); }

// Every button and action under the key gets the same text.
void TChessForm::setControlText(Control control, const QString& text) {
    const int key = static_cast<int>(control);
    for (QAbstractButton* button : buttons_.value(key)) button->setText(text);
    for (QAction* action : actions_.value(key)) action->setText(text);
}

// ------------------------------------------------------------------- board

void TChessForm::showBoard(const EngineBoard& board, int transform, Square lastFrom,
                           Square lastTo) {
    // While a piece moves, only the newest requested board is kept, and it replaces any earlier
    // pending one.
    if (boardView_->animating()) {
        // The travelling piece lands first; this is what the board shows then.
        pendingBoard_ = PendingBoard{board, transform, lastFrom, lastTo};
        return;
    }
    std::optional<ShownMove> marks;
    // A negative square on either end means no last-move marks.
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

// Runs when a piece lands. It shows the held board first, then plays the held sounds in the order
// asked, then schedules the waiting callbacks.
void TChessForm::animationLanded() {
    if (pendingBoard_) {
        // The board is taken out of pendingBoard_ before it is shown, so pendingBoard_ is empty
        // afterwards.
        const PendingBoard board = *pendingBoard_;
        pendingBoard_.reset();
        std::optional<ShownMove> marks;
        if (board.from >= 0 && board.to >= 0) marks = ShownMove{board.from, board.to};
        boardView_->showBoard(board.board, board.transform, marks);
    }
    // The sounds are moved out and the member cleared, so the vector is surely empty before
    // playing starts.
    const std::vector<Sound> sounds = std::move(pendingSounds_);
    pendingSounds_.clear();
    for (Sound sound : sounds) playNow(sound);
    // The landing may happen inside the controller (a new move lands the
    // running one first); what waited for it runs from the event loop.
    for (auto& then : afterLanding_) QTimer::singleShot(0, this, std::move(then));
    // Each callback has been moved into its timer, and the list is cleared for the next animation.
    afterLanding_.clear();
}

// then always runs later from the event loop: after the current piece lands, or on the next pass
// when nothing moves. It never runs inside this call.
void TChessForm::afterMoveShown(std::function<void()> then) {
    if (boardView_->animating()) {
        afterLanding_.push_back(std::move(then));
    } else {
        QTimer::singleShot(0, this, std::move(then));
    }
}

void TChessForm::pickUp(Square square) { boardView_->pickUp(square); }

void TChessForm::putBack() { boardView_->putBack(); }

// Sounds asked for during an animation wait for the landing, in the order asked.
void TChessForm::playSound(Sound sound) {
    if (boardView_->animating()) {
        pendingSounds_.push_back(sound);
        return;
    }
    playNow(sound);
}

// Plays at once. Sound::None or a missing player does nothing.
void TChessForm::playNow(Sound sound) {
    if (sound == Sound::None || !soundPlayer_) return;
    soundPlayer_->play(QString::fromLatin1(soundName(sound)));
}

// Image 0 picks the first icon and any other value picks the second. The tray icon follows when
// one exists.
void TChessForm::setIconImage(int image) {
    const QIcon& icon = icons_[image == 0 ? 0 : 1];
    setWindowIcon(icon);
    if (trayIcon_) trayIcon_->setIcon(icon);
}

}  // namespace tamsel
