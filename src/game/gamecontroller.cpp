/*
 * Builds the controller's concern objects around one GameState and runs the start-up, shut-down
 * and settings steps that span several of them. Each concern is handed guardedView_ rather than
 * the raw view, and several share gate_, so their output passes through the modal gate; startUp
 * talks to view_ directly. Members are built in declaration order, not in the order of the
 * initialiser list. Many concerns receive references to members that are built after them, so
 * their constructors may only store those references.
 */
#include "game/gamecontroller.h"

#include "game/shown.h"

#include <algorithm>

namespace tamsel {

GameController::GameController(GameView& view, SearchEngine& engine, QObject* parent)
    : QObject(parent),
      guardedView_(view, gate_),
      view_(view),
      engine_(engine),
      flow_(state_, guardedView_, engine_, computer_, ends_, clocks_, study_, network_,
            negotiations_, setup_, handicap_, demo_),
      computer_(state_, guardedView_, gate_, engine_, flow_, ends_, demo_),
      ends_(state_, guardedView_, gate_, engine_, flow_, computer_, clocks_, ranked_, study_,
            files_, network_, negotiations_, demo_),
      commands_(state_, guardedView_, flow_, computer_, clocks_, ranked_, negotiations_),
      clocks_(state_, guardedView_, ends_),
      ranked_(state_, guardedView_, profiles_, flow_, computer_, clocks_),
      newGame_(state_, guardedView_, profiles_, flow_, computer_, clocks_, ranked_, network_),
      study_(state_, guardedView_, gate_, flow_, files_),
      files_(state_, guardedView_, flow_, computer_, clocks_, ranked_, study_, negotiations_,
             network_),
      negotiations_(state_, guardedView_, flow_, ends_, commands_, network_, setup_),
      network_(state_, guardedView_, gate_, flow_, computer_, ends_, clocks_, negotiations_),
      setup_(state_, guardedView_, flow_, ends_, study_, files_, negotiations_),
      handicap_(state_, guardedView_, flow_, ends_, network_),
      demo_(state_, guardedView_, gate_, flow_, computer_, ends_, study_),
      analysis_(state_, guardedView_, study_) {
    // Every board shown through the guarded view is also reported to the analysis pane.
    guardedView_.setBoardShownObserver([this] { analysis_.boardShown(); });
    engine_.setThinkState(kIdle);
}

GameController::~GameController() { shutDown(); }

void GameController::shutDown() {
    // The network and clocks stop first, and the unfinished ranked game is stored. The search is
    // then told to stop before the wait, and waiting for the worker comes last.
    network_.shutDown();
    clocks_.stop();
    ranked_.storeUnfinished();
    demo_.cancelPending();
    computer_.abandonSearch();
    computer_.waitForWorker();
}

void GameController::startUp() {
    GameState& s = state_;
    s.mode.setOpponent(Opponent::Nobody);
    // Resets the game before the controls are set, so the enabled states below are the ones that
    // remain.
    flow_.gameReset(true);
    view_.showPlayerPanels(false);
    view_.setLabel(Label::MyTimeLabel, clockText(0));
    view_.setLabel(Label::EnemyTimeLabel, clockText(0));
    view_.setControlEnabled(Control::EndBtn, false);
    // At start only direct play and demonstration are on; ending a game and the handicap controls
    // are off.
    view_.setControlEnabled(Control::DirectFight, true);
    view_.setControlEnabled(Control::YanShi_Change, true);
    view_.setControlEnabled(Control::RangZi, false);
    view_.setControlEnabled(Control::RangZiRedo, false);
    // A file can be opened for study at once; stepping waits for a record.
    for (Control control : {Control::NextLabel, Control::BackLabel, Control::ZiDong}) {
        view_.setControlEnabled(control, false);
    }
    flow_.setComputerSide(kEmpty);  // the computer plays neither colour yet
    flow_.setLevel(kChuJi, false);
    // With no game yet, red is marked to move.
    s.sideToMove = kRed;
}

void GameController::openFileForStudy(const QString& path) {
    // The open waits until the gate is free, so a dialog already open delays it. The path is
    // captured by value because the lambda may run after this call returns.
    gate_.whenFree([this, path] {
        if (!study_.canOpenFile()) {
            guardedView_.showMessage(shown("请先结束当前的对局，再打开棋谱。"));
            return;
        }
        study_.openFile(path);
    });
}

bool GameController::showsHandOn(Square square) const {
    // There is no hand for a non-square, while a piece is already held, during a demonstration, or
    // over an empty square. In set-up any piece shows it; otherwise only the player's own colour
    // does.
    if (!isSquare(square)) return false;
    if (state_.pickedUp || state_.mode.demonstration() || state_.board.isEmpty(square)) return false;
    return state_.mode.setup() || state_.board.colours[square] == state_.mySide;
}

void GameController::setRealTimer(bool on) {
    // The game clock and StudyFlow's timer follow the same switch.
    clocks_.setRealTimer(on);
    study_.setRealTimer(on);
}

bool GameController::toggleSound() {
    state_.settings.soundOn = !state_.settings.soundOn;
    return state_.settings.soundOn;
}

void GameController::setWindowPlace(int left, int top) {
    // Positions are narrowed to std::int16_t for the stored settings, so values outside
    // -32768..32767 do not keep their value.
    state_.settings.windowLeft = static_cast<std::int16_t>(left);
    state_.settings.windowTop = static_cast<std::int16_t>(top);
}

void GameController::applySettings(const InterfaceSettings& settings) {
    GameState& s = state_;
    // The old settings are kept so that each field can be compared after the new ones are stored.
    const InterfaceSettings old = s.settings;
    // A running search takes the new priority at once.
    if (!s.computerIdle && settings.priority != old.priority) {
        computer_.changePriority(settings.priority);
    }
    s.settings = settings;
    // The analysis gets the old analysis settings; the new ones are already in s.settings.
    if (settings.analysis != old.analysis) analysis_.settingsChanged(old.analysis);
    // Only under the free level are the search limits rebuilt from the settings.
    if (s.dialogLevel == kZiYouJi) s.limits = freeLevelTable(settings);
    // Only a search the engine reports as thinking is abandoned; in any other state the new style
    // is simply stored.
    if (settings.evalStyle != old.evalStyle && !s.computerIdle &&
        engine_.thinkState() == kThinking) {
        // The search starts again with the new evaluation.
        computer_.abandonSearch();
        s.swapRestart = true;
    }
}

}  // namespace tamsel
