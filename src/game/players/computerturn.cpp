/*
 * Runs the computer's side of the game: it starts searches on a worker thread, takes over each
 * finished search on the object's own thread, and plays or discards the result. startThinking and
 * startPonder load the engine and start a ThinkThread. The thread's finished signal comes back
 * queued to workerFinished, which waits for the modal gate before calling takeOverEnd. takeOverEnd
 * either starts a deferred search or hands over to ThinkDone, which uses the engine's think state
 * to choose between restarting, ending a ponder and playing a move. computerIdle, ponderDone,
 * ponderMissed, swapRestart and takeBackTag in GameState carry those decisions between these calls
 * and the player's commands.
 */
#include "game/players/computerturn.h"

#include <set>

#include "game/activities/demonstration.h"
#include "game/gameview.h"
#include "game/modalgate.h"
#include "game/model/gamestate.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/searchengine.h"
#include "game/shown.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// A copy is transformed, so the shown board keeps its orientation while the engine gets its own
// squares.
EngineBoard canonicalOf(const GameState& s) {
    EngineBoard b = s.board;
    transformBoard(b, s.shownTransform);
    return b;
}

}  // namespace

// Called each time a search starts, so a level change made between searches takes effect at the
// next one; the time control comes from the free-level settings.
void ComputerTurn::pushLimits() {
    const GameState& s = state_;
    SearchLimits limits;
    limits.levelCode = s.limits.levelCode;
    limits.softMs = s.limits.softMs;
    limits.hardMs = s.limits.hardMs;
    limits.maxDepth = s.maxDepth;
    limits.evalStyle = s.settings.evalStyle;
    limits.timeControl = freeLevelLimits(s.settings.freeLevel).timeControl;
    engine_.setLimits(limits);
    engine_.setLastScoreLow(s.lastScoreLow);
}

// The thread frees itself through deleteLater; worker_ is only a pointer to it and is cleared in
// workerFinished. The queued connection runs workerFinished from the event loop, not on the
// worker.
void ComputerTurn::startWorker(Colour colour, int priority) {
    auto* thread = new ThinkThread(engine_, colour, priority);
    lastPriority_ = priority;
    connect(thread, &QThread::finished, this, &ComputerTurn::workerFinished, Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    worker_ = thread;
    thread->start();
}

void ComputerTurn::startThinking(Colour colour) {
    GameState& s = state_;
    SearchEngine& engine = engine_;
    // computerIdle goes false even when the start is deferred, so callers see the computer as busy
    // until the deferred search has run.
    s.computerIdle = false;
    if (workerAlive()) {
        // An abandoned search is still winding down on the engine: a second
        // thread must not share it. Its end starts this search.
        engine.setThinkState(kIdle);
        engine.requestStop();
        deferredStart_ = colour;
        return;
    }
    engine.setSearchBoard(canonicalOf(s));
    engine.setGameHistory(s.history);
    pushLimits();
    engine.clearStop();
    engine.setThinkState(kThinking);
    startWorker(colour, s.settings.priority);
}

// No search board is set here: ThinkDone loaded it after the computer's move, together with the
// predicted reply that becomes the ponder input. The ponder runs at priority 0 for the computer's
// colour.
void ComputerTurn::startPonder() {
    GameState& s = state_;
    SearchEngine& engine = engine_;
    engine.clearStop();
    s.computerIdle = false;
    s.ponderDone = s.ponderMissed = false;
    engine.setThinkState(kPondering);
    engine.setGameHistory(s.history);
    engine.setPonderInput(s.predictedOrigin, s.predictedDestination, s.sideToMove);
    pushLimits();
    startWorker(flow_.computerColour(), 0);
}

// The idle state marks whatever the search returns as discarded for ThinkDone. A stop is requested
// only if a search is running, and any deferred start is dropped. computerIdle is left for
// ThinkDone to set.
void ComputerTurn::abandonSearch() {
    GameState& s = state_;
    engine_.setThinkState(kIdle);
    if (!s.computerIdle) engine_.requestStop();
    deferredStart_.reset();
}

// Changes the priority only during a real search, never during a ponder.
void ComputerTurn::changePriority(int priority) {
    if (worker_ && engine_.thinkState() == kThinking) worker_->changePriority(priority);
}

void ComputerTurn::waitForWorker() {
    if (worker_) worker_->wait();
}

// Waiting first ensures the thread has returned before its pointer is dropped.
void ComputerTurn::workerFinished() {
    if (worker_) worker_->wait();
    worker_ = nullptr;
    // A search that ends while the user is being asked something is taken
    // over after the answer, against the game the answer left.
    endPending_ = true;
    gate_.whenFree([this] { takeOverEnd(); });
}

void ComputerTurn::takeOverEnd() {
    endPending_ = false;
    // The new search replaces any restart that swapRestart or takeBackTag asked for, so both are
    // cleared before it starts.
    if (deferredStart_) {
        const Colour colour = *deferredStart_;
        deferredStart_.reset();
        GameState& s = state_;
        s.swapRestart = false;
        s.takeBackTag = 0;
        engine_.clearStop();
        startThinking(colour);
        return;
    }
    ThinkDone();
}

void ComputerTurn::ThinkDone() {
    GameState& s = state_;
    SearchEngine& engine = engine_;
    GameFlow& flow = flow_;
    engine.clearStop();
    const int thinkState = engine.thinkState();

    // Step 1. A discarded result; a side change or a take-back may want a
    // search for the new position.
    if (thinkState != kThinking && thinkState != kPondering) {
        const Colour computer = opponent(s.mySide);
        bool restart = false;
        if (s.swapRestart) {
            s.swapRestart = false;
            restart = s.sideToMove == computer;
        }
        if (s.takeBackTag == kTakeBackMark) {
            s.takeBackTag = 0;
            restart = restart || (s.history.count == 0 && s.sideToMove == computer);
        }
        if (restart && s.mode.versusComputer()) {
            startThinking(s.sideToMove);
            return;
        }
        // The demonstration goes on whatever interrupted its search (a
        // changed evaluation, say).
        if (s.mode.demonstration()) {
            // Red moves when the record count is even, so the count's parity picks the colour that
            // searches next.
            startThinking(s.history.count % 2 == 0 ? kRed : kBlack);
            return;
        }
        s.computerIdle = true;
        return;
    }

    // Step 2. A ponder search ended.
    if (thinkState == kPondering) {
        // The human played something other than the prediction, so a full search starts for the
        // computer.
        if (s.ponderMissed) {
            s.ponderMissed = false;
            startThinking(flow.computerColour());
            return;
        }
        // A ponder that finishes before the human replies is kept; userMovedWhilePondering plays
        // it at once if the prediction proves right.
        if (s.sideToMove == s.mySide) s.ponderDone = true;
        s.computerIdle = true;
        return;
    }

    // Step 3. Play the computer's move.
    s.lastScoreLow = engine.lastScoreLow();
    const int move = engine.engineMove();
    bool check = false;
    bool played = false;
    // Moves are encoded as origin*100+destination: a shown move of 4253 runs from square 42 to
    // square 53. A move whose squares are invalid or whose origin is empty is not played.
    if (move > 0) {
        const int shownMove = transformMove(move, s.shownTransform);
        const Square from = shownMove / 100;
        const Square to = shownMove % 100;
        if (isSquare(from) && isSquare(to) && !s.board.isEmpty(from)) {
            check = flow.recordMove(from, to, s.moveDelay, flow.playedMoveExtra());
            played = true;
        }
    }
    // The prediction is kept only when the line's second move is legal for the human on the shown
    // board. It is stored in the engine's squares, as setPonderInput takes it, and the engine
    // board is reloaded for the ponder.
    s.predictedOrigin = kNoPrediction;
    if (played) {
        const std::vector<int> line = engine.displayLine();
        if (s.mode.versusComputer() && line.size() >= 2 && line[1] > 0) {
            const int reply = transformMove(line[1], s.shownTransform);
            if (isLegalMove(s.board, s.history, reply / 100, reply % 100, s.mySide,
                            s.shownTransform)) {
                s.predictedOrigin = static_cast<std::uint8_t>(line[1] / 100);
                s.predictedDestination = static_cast<std::uint8_t>(line[1] % 100);
                engine.setSearchBoard(canonicalOf(s));
            }
        }
        flow.redraw(true);
        // The turn passes to the human only when a move was played.
        s.sideToMove = s.mySide;
    }
    engine.setThinkState(kIdle);

    // Step 4. The automatic ends.
    if (ends_.checkAutomaticEnd()) {
        s.computerIdle = true;
        return;
    }

    // Step 5. The game goes on.
    if (check && s.settings.soundOn) view_.playSound(Sound::JiangJun);
    if (!s.mode.study()) {
        view_.clearChat();
        thinkingNotice();
    }

    // Step 6.
    s.computerIdle = true;
    // The demonstration plays on by itself; otherwise a ponder starts when pondering is on or the
    // game is ranked, and a reply was predicted.
    if (s.mode.demonstration()) {
        demo_.playOn();
    } else if ((s.settings.ponder || s.mode.ranked()) && s.mode.versusComputer() &&
               s.predictedOrigin != kNoPrediction) {
        // Ranked games always think on the player's time.
        startPonder();
    }
}

// Adds the level notice, or the demonstration's own notices, and then, when thinking is shown
// outside ranked games, either the opening-book choices or the engine's best line.
void ComputerTurn::thinkingNotice() {
    GameState& s = state_;
    GameFlow& flow = flow_;
    GameView& view = view_;
    // The demonstration plays at no level of the menu: its own notices
    // stand where the level's would.
    if (s.mode.demonstration()) {
        demo_.notices();
    } else {
        view.addChatLine(flow.levelNotice(), ChatKind::Notice);
    }
    if (!s.settings.showThinking || s.mode.ranked()) return;

    const std::vector<int> line = engine_.displayLine();
    const int t = s.shownTransform;
    // An empty line is treated as a book move: each book move for the side to move is listed once,
    // and the set drops duplicates.
    if (line.empty()) {
        const std::vector<int> book = engine_.bookMoves(canonicalOf(s), s.history.count);
        if (book.empty()) return;
        flow.notice("从开局库中获得棋步;");
        flow.notice(std::string("开局库中") + (s.history.count % 2 == 0 ? "红方" : "黑方") +
                    "可应的棋步共有以下几种：");
        std::set<int> listed;
        for (int move : book) {
            if (!listed.insert(move).second) continue;
            const int m = transformMove(move, t);
            const std::string text = flow.moveText(s.board, m / 100, m % 100);
            if (!text.empty()) flow.notice(text);
        }
        return;
    }
    if (line.size() < 2) return;

    flow.notice("电脑认为最好的走棋系列为：");
    // The scratch copy already holds line[0], the computer's move. Example for a five-move line:
    // "last,m1", then "m2,m3", then "m4," with an empty text that ends the listing.
    EngineBoard scratch = s.board;
    // Text of the line's move i on the scratch board, which it then plays;
    // empty where the listing stops.
    auto playText = [&](std::size_t i) -> std::string {
        if (i >= line.size() || line[i] <= 0) return {};
        const int m = transformMove(line[i], t);
        const Square from = m / 100, to = m % 100;
        if (!isSquare(from) || !isSquare(to) || scratch.isEmpty(from)) return {};
        std::string text = flow.moveText(scratch, from, to);
        scratch.put(to, scratch.kinds[from], scratch.colours[from]);
        scratch.remove(from);
        return text;
    };
    std::string reply = playText(1);
    flow.notice(flow.lastMoveText() + "," + reply);
    if (reply.empty()) return;
    for (std::size_t i = 2; i < line.size(); i += 2) {
        const std::string first = playText(i);
        if (first.empty()) return;
        const std::string second = playText(i + 1);
        flow.notice(first + "," + second);
        if (second.empty()) return;
    }
}

// A correct prediction turns the ponder into the real search, so ThinkDone plays it. A wrong one
// requests a stop and sets ponderMissed; if the ponder had already ended, ThinkDone runs now and
// starts a full search.
void ComputerTurn::userMovedWhilePondering(Square origin, Square destination) {
    GameState& s = state_;
    SearchEngine& engine = engine_;
    if (origin == s.predictedOrigin && destination == s.predictedDestination) {
        engine.setThinkState(kThinking);
        if (s.ponderDone) {
            s.ponderDone = false;
            s.computerIdle = false;
            ThinkDone();
        } else if (worker_) {
            // The ponder goes on as the real search, now at the priority of
            // a normal search.
            worker_->changePriority(s.settings.priority);
        }
        return;
    }
    engine.requestStop();
    s.ponderMissed = true;
    if (s.computerIdle) {
        s.computerIdle = false;
        ThinkDone();
    }
}

// Acts only during a real search that already has a move other than -1; the stop ends the search
// early, and ThinkDone then plays whatever engineMove holds.
void ComputerTurn::ForceMoveBtnClick() {
    const GameState& s = state_;
    if (!s.mode.versusComputer() || s.mode.ranked() || s.startEnabled || s.computerIdle) return;
    if (engine_.thinkState() != kThinking) return;
    if (engine_.engineMove() == -1) return;
    engine_.requestStop();
}

}  // namespace tamsel
