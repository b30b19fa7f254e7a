/*
 * Starts the program in a fixed order: settings store, engine and opening book, sound, controller,
 * record library, player names, then window size and place. The file also handles the form's own
 * commands, its keys, window dragging and raising. startUp returns false and creates no controller
 * when the opening book fails, so the handlers here check controller_ first. Commands that open a
 * dialog hold a ModalGate::Scope from the controller's gate while the dialog is up.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>

#include "engine/engine.h"
#include "game/files/datafiles.h"
#include "game/players/engineadapter.h"
#include "game/gamecontroller.h"
#include "game/shown.h"
#include "ui/board/boardview.h"
#include "ui/dialogs/helpwindow.h"
#include "ui/soundplayer.h"
#include "ui/panes/talkrichview.h"
#include "ui/tchessform.h"
#include "ui/dialogs/tchesssetform.h"
#include "ui/windowplacement.h"

// The program's start (chess.dat, the engine and its book, the controller),
// the window's own commands, its keys and its dragging.

namespace tamsel {

bool TChessForm::startUp(const QString& bookPath) {
    // chessDatPaths_, when set, replaces the standard locations of the data file.
    store_ = std::make_unique<ChessDatStore>(chessDatPaths_ ? *chessDatPaths_
                                                            : standardChessDatPaths());
    PlayerProfiles profiles;
    InterfaceSettings settings;
    store_->load(profiles, settings);
    // Read after load, and handed to loadProfiles at the end.
    const std::vector<int> droppedGames = store_->droppedGames();
    // Settings are fitted to screenHeight_ before anything uses them, and initialSettings_ keeps
    // this fitted copy.
    adjustAfterLoading(settings, screenHeight_);
    initialSettings_ = settings;

    // A positive tableEntries_ sizes the engine's table; zero or less leaves the engine's own
    // default.
    engine_ = tableEntries_ > 0 ? std::make_unique<Engine>(tableEntries_)
                                : std::make_unique<Engine>();
    if (!engine_->book().load(QDir::toNativeSeparators(bookPath).toStdString())) {
        const QString text = shown("注意：开局库(openbook.dat)打不开！");
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        // fatalMessage_, when set, replaces the message box. Either way startUp stops before the
        // sound player, adapter and controller exist.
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
    const QString libraryFolder =
        libraryFolder_.isEmpty() ? dataFilePath(QStringLiteral("library")) : libraryFolder_;
    std::vector<std::string> libraryErrors;
    controller_->loadLibrary(
        RecordLibrary::loadFolder(QFile::encodeName(libraryFolder).toStdString(), &libraryErrors));
    // Library errors are only printed and do not stop the start.
    for (const std::string& error : libraryErrors) {
        std::fprintf(stderr, "library: %s\n", error.c_str());
    }
    showBookCaptions();

    QString name = QHostInfo::localHostName();
    // Fallback name, used when the host name is empty.
    if (name.isEmpty()) name = QStringLiteral("自己");
    controller_->setPlayerName(name);
    talkRichView_->setNames(name, shown("电脑"));

    boardView_->setBoardColour(settings.boardColour);
    applyBoardSize(settings.boardSize);
    std::optional<QPoint> storedPlace;
    // A stored place of (0, 0) counts as none, and initialWindowPosition then chooses one.
    if (settings.windowLeft != 0 || settings.windowTop != 0)
        storedPlace = QPoint(settings.windowLeft, settings.windowTop);
    move(initialWindowPosition(storedPlace, size()));
    // Runs only now that controller_ and soundPlayer_ exist, since applySettings skips whichever
    // is missing.
    applySettings(settings);
    controller_->startUp();
    controller_->showIdleNotices();
    // After the welcome, so that a notice about a damaged profile is seen.
    controller_->loadProfiles(profiles, droppedGames);
    return true;
}

void TChessForm::applySettings(const InterfaceSettings& settings) {
    if (controller_) controller_->applySettings(settings);
    if (soundPlayer_) soundPlayer_->setEnabled(settings.soundOn);
}

// Returns true when the key was used. Ctrl+A and Ctrl+Z change the level, while plain A and Z pass
// through.
bool TChessForm::handleKey(QKeyEvent* event) {
    if (!controller_) return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_F1: ChessHelpClick(); return true;
        case Qt::Key_F12: {
            const bool on = controller_->toggleSound();
            if (soundPlayer_) soundPlayer_->setEnabled(on);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Next and previous move of a studied record, while that button
            // may be pressed.
            QAbstractButton* step =
                button(event->key() == Qt::Key_Up ? Control::NextLabel : Control::BackLabel);
            if (!step || !step->isEnabled()) return false;
            step->click();
            return true;
        }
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
    // Keys are taken only while no modal dialog or popup menu is active, and only for widgets in
    // this window. Returning true stops the key from reaching the widget it was sent to.
    if (event->type() == QEvent::KeyPress && !QApplication::activeModalWidget() &&
        !QApplication::activePopupWidget()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && handleKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TChessForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // dragOffset_ is the cursor's distance from the frame's top-left corner. Example: a press
        // at global (300, 200) with the frame at (100, 50) keeps (200, 150), and a move to (350,
        // 260) then places the frame at (150, 110).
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
    // Clearing the offset ends the drag, so moves without a fresh press do nothing.
    dragOffset_.reset();
    QMainWindow::mouseReleaseEvent(event);
}

void TChessForm::changeEvent(QEvent* event) {
    // Losing activation puts back a piece the player holds, as a left press on the form does.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && controller_) {
        controller_->putBackHeldPiece();
    }
    QMainWindow::changeEvent(event);
}

void TChessForm::raiseFromOtherInstance() {
    // A minimised window is restored first, since raising alone would leave it minimised.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TChessForm::QuitChessClick() {
    if (!controller_) {
        close();
        return;
    }
    Question question;
    question.text = shown("真的要走了?");
    bool quit = false;
    {
        // The scope lasts only while the question is open and ends before close().
        ModalGate::Scope waiting(controller_->gate());
        quit = ask(question);
    }
    if (quit) close();
}

void TChessForm::InterfaceSetItemClick() {
    if (!controller_) return;
    ModalGate::Scope waiting(controller_->gate());
    // The settings form calls this later to learn whether the computer is busy.
    settingsForm_->setSearchPendingQuery([this] { return !controller_->state().computerIdle; });
    settingsForm_->prepare(controller_->settings());
    // A ranked game always thinks on the player's time.
    settingsForm_->BackThinkCheckBox->setEnabled(!controller_->state().mode.ranked());
    // Settings are applied only when openAt reports acceptance.
    if (settingsForm_->openAt(pos())) applySettings(settingsForm_->chosen());
    // Cancel has put the previewed colour and size back; both paths redraw.
    controller_->redraw();
}

void TChessForm::ChessHelpClick() { showHelpWindow(this); }

void TChessForm::GuanYuClick() {
    // The optional lets the box open even without a controller, gating only when one exists.
    std::optional<ModalGate::Scope> waiting;
    if (controller_) waiting.emplace(controller_->gate());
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
    // Changing window flags hides the window in Qt, so show() follows, and the position is
    // restored in case the change moved the window.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(where);
    show();
}

}  // namespace tamsel
