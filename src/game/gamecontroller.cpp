#include "game/gamecontroller.h"

#include "game/shown.h"

#include <algorithm>

namespace tamsel {

GameController::GameController(GameView& view, SearchEngine& engine, QObject* parent)
    : QObject(parent),
      guardedView_(view, gate_),
      view_(view),
      engine_(engine),
      flow_(*this),
      computer_(*this),
      ends_(*this),
      commands_(*this),
      clocks_(*this),
      ranked_(*this),
      newGame_(*this),
      study_(*this),
      files_(*this),
      negotiations_(*this),
      network_(*this),
      setup_(*this),
      handicap_(*this),
      demo_(*this),
      analysis_(*this) {
    guardedView_.setBoardShownObserver([this] { analysis_.boardShown(); });
    chessTimer_.setInterval(100);
    connect(&chessTimer_, &QTimer::timeout, this, [this] { ChessTimerTimer(); });
    engine_.setThinkState(kIdle);
}

GameController::~GameController() { shutDown(); }

void GameController::shutDown() {
    network_.shutDown();
    chessTimer_.stop();
    ranked_.storeUnfinished();
    demo_.cancelPending();
    computer_.abandonSearch();
    computer_.waitForWorker();
}

void GameController::startUp() {
    GameState& s = state_;
    s.mode.setOpponent(Opponent::Nobody);
    flow_.gameReset(true);
    view_.showPlayerPanels(false);
    view_.setLabel(Label::MyTimeLabel, clockText(0));
    view_.setLabel(Label::EnemyTimeLabel, clockText(0));
    view_.setControlEnabled(Control::EndBtn, false);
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
    s.sideToMove = kRed;
}

bool GameController::showsHandOn(Square square) const {
    if (!isSquare(square)) return false;
    if (state_.pickedUp || state_.mode.demonstration() || state_.board.isEmpty(square)) return false;
    return state_.mode.setup() || state_.board.colours[square] == state_.mySide;
}

void GameController::setRealTimer(bool on) {
    realTimer_ = on;
    study_.setRealTimer(on);
    if (!on) chessTimer_.stop();
    else if (state_.chessTimerEnabled) chessTimer_.start();
}

void GameController::setChessTimerEnabled(bool on) {
    state_.chessTimerEnabled = on;
    if (on && realTimer_) {
        if (!chessTimer_.isActive()) chessTimer_.start();
    } else {
        chessTimer_.stop();
    }
}

bool GameController::toggleSound() {
    state_.settings.soundOn = !state_.settings.soundOn;
    return state_.settings.soundOn;
}

void GameController::setWindowPlace(int left, int top) {
    state_.settings.windowLeft = static_cast<std::int16_t>(left);
    state_.settings.windowTop = static_cast<std::int16_t>(top);
}

void GameController::applySettings(const InterfaceSettings& settings) {
    GameState& s = state_;
    const InterfaceSettings old = s.settings;
    if (!s.computerIdle && settings.priority != old.priority) {
        computer_.changePriority(settings.priority);
    }
    s.settings = settings;
    if (settings.analysis != old.analysis) analysis_.settingsChanged(old.analysis);
    if (s.dialogLevel == kZiYouJi) s.limits = freeLevelTable(settings);
    if (settings.evalStyle != old.evalStyle && !s.computerIdle &&
        engine_.thinkState() == kThinking) {
        // The search starts again with the new evaluation.
        computer_.abandonSearch();
        s.swapRestart = true;
    }
}

}  // namespace tamsel
