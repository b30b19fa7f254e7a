/*
 * Drives the study pane: a library record or a game file is stepped forwards and backwards on the
 * shared board, branches become chat buttons, and a one-second QTimer plays replies and automatic
 * replay. The user's own moves are matched against the record. Book and list clicks lead through
 * openRecord to beginRecord, which resets the state and places the record's start, and
 * NextLabelClick then sends each step to the record path or the file path. The cursor position_,
 * the last comment and the offered branch live here, while the board and history sit in GameState
 * in shown orientation and are transformed for each decode.
 */
#include "game/activities/studyflow.h"

#include <QFile>
#include <QFileInfo>

#include "game/files/gamefiles.h"
#include "game/gameview.h"
#include "game/modalgate.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameflow.h"
#include "game/shown.h"
#include "records/formats/gameformats.h"
#include "records/movecode.h"
#include "records/movetext.h"
#include "records/recordtree.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

constexpr const char* kFaultyRecord = "该对局有误,请写信告诉我.";

}  // namespace

StudyFlow::StudyFlow(GameState& state, GameView& view, ModalGate& gate, GameFlow& flow,
                     GameFiles& files)
    : state_(state), view_(view), gate_(gate), flow_(flow), files_(files) {
    // The timer fires only while timerOn_ and realTimer_ are both set (see setTimer). The
    // connection's context is the timer itself, so the connection goes away with it.
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        // A tick while the user is being asked something is simply missed;
        // the next one comes a second later.
        if (!gate_.busy()) QiJuTimerTimer();
    });
}

bool StudyFlow::studying() const {
    const GameState& s = state_;
    return s.mode.study() || s.mode.guess();
}

void StudyFlow::setRealTimer(bool on) {
    // Turning the real timer back on restarts it only if the study wants ticks at that moment, so
    // tests can switch it off and run QiJuTimerTimer by hand.
    realTimer_ = on;
    if (!on)
        timer_.stop();
    else if (timerOn_)
        timer_.start();
}

void StudyFlow::setTimer(bool on) {
    // timerOn_ keeps the wish even while the real timer is off, so timerRunning still reports it.
    // A running timer is left alone, because starting it again would push the next tick back.
    timerOn_ = on;
    if (on && realTimer_) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void StudyFlow::setSideButtonsEnabled(bool on) {
    for (Control control :
         {Control::BlackBtn, Control::RedBtn, Control::Com_Black, Control::Com_Red}) {
        view_.setControlEnabled(control, on);
    }
}

bool StudyFlow::playAnimated(Square from, Square to, int delayMs, int position) {
    // Success is read from the history's growth: a count of 10 that becomes 11 means the move was
    // recorded, while a full history stays at 10 and gives false.
    const int before = state_.history.count;
    flow_.recordMove(from, to, delayMs, position);
    return state_.history.count > before;
}

void StudyFlow::showTitleLine() {
    view_.addChatLine(titleLine_, ChatKind::Notice);
}

void StudyFlow::showComment(const std::string& comment) {
    // A record's comment, one chat line per line of text.
    std::size_t p = 0;
    // Empty lines are skipped, so "a\n\nb" gives two chat lines. A text without a final newline
    // ends because npos is clamped to the size.
    while (p < comment.size()) {
        const std::size_t e = std::min(comment.find('\n', p), comment.size());
        if (e > p) view_.addChatLine(shown(comment.substr(p, e - p)), ChatKind::Notice);
        p = e + 1;
    }
}

// ------------------------------------------------------------ the library

void StudyFlow::BookClick(int book) {
    GameState& s = state_;
    GameView& view = view_;
    // The click is ignored while the computer is thinking, or while a game against the computer,
    // on one machine or over the network is running.
    if (!s.computerIdle) return;
    if (s.mode.versusComputer() || s.mode.sameMachine() || s.mode.network()) return;
    const Collection* collection = library_.collection(book);
    if (!collection) return;
    releaseAutoReplay();
    view.clearChat();
    view.addChatLine(shown(collection->caption), ChatKind::Heading);
    book_ = book;
    QStringList titles;
    // Titles are numbered from 1 within the collection, so the firstId entry shows as "1) ".
    for (int id = collection->firstId; id <= collection->lastId; ++id) {
        titles << shown(std::to_string(id - collection->firstId + 1) + ") " + library_.title(id));
    }
    view.showRecordTitles(titles);
    // The study of whatever was open ends with the list it came from.
    setTimer(false);
    s.mode.leave({Activity::Study, Activity::Guess});
    s.choicePending = false;
    // With the study left, the history, file, record text and tree are all dropped and the board
    // is emptied, so nothing of the old study can be stepped.
    s.history.count = 0;
    file_.reset();
    record_ = {};
    tree_.reset();
    s.board.clear();
    flow_.redraw(false);
    for (Control control : {Control::NextLabel, Control::BackLabel, Control::ZiDong}) {
        view.setControlEnabled(control, false);
    }
}

void StudyFlow::QiJuListBoxDblClick(int index) {
    const GameState& s = state_;
    if (s.mode.versusComputer() || s.mode.sameMachine() || s.mode.network()) return;
    const Collection* collection = library_.collection(book_);
    // The list index maps straight onto the collection's ids: index 0 is firstId, and the last
    // valid index is lastId - firstId.
    if (!collection || index < 0 || index > collection->lastId - collection->firstId) return;
    openRecord(index, collection->firstId + index);
}

std::optional<GameTree> StudyFlow::studiedGame() const {
    const GameState& s = state_;
    // A tree read from another format is returned as it is. A library record's text is parsed
    // again on each call and gets the title line as its Title tag.
    if (s.mode.study() && tree_) return *tree_;
    if (s.mode.study() && !record_.isTree() && !record_.empty()) {
        RecordReadResult read = readRecordTree(record_.text());
            if (!read.ok()) return std::nullopt;
        read.tree.tags.emplace_back("Title", titleLine_.toStdString());
        return std::move(read.tree);
    }
    if (s.mode.guess() && file_) {
        GameTree tree;
        tree.start = file_->board;
        // The file's board is turned by the file's own transform, and the tag marks a transform
        // other than the identity.
        transformBoard(tree.start, file_->transform);
        if (file_->transform != kIdentity) tree.tags.emplace_back(kOrientationTag, "Black");
        for (const StoredMove& m : file_->moves) tree.main.nodes.push_back({m.from, m.to, {}, {}});
        // Red is taken to move first unless the first stored move starts from a black piece.
        if (!file_->moves.empty() && tree.start.colours[file_->moves.front().from] == kBlack)
            tree.toMove = kBlack;
        return tree;
    }
    return std::nullopt;
}

void StudyFlow::openRecord(int index, int id) {
    // Dropping the tree makes studiedGame parse this record's text instead of returning a game
    // read earlier.
    tree_.reset();
    beginRecord(StudyRecord::fromText(library_.LoadRecordText(id)),
                shown(std::to_string(index + 1) + ") " + library_.title(id)));
}

void StudyFlow::beginRecord(StudyRecord record, const QString& title) {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    setTimer(false);
    s.mode.enter(Activity::Study);
    s.mySide = kRed;
    s.choicePending = false;
    faulty_ = false;
    file_.reset();
    view.setPicture(Panel::Mine, Picture::Person);
    view.setPicture(Panel::Enemy, Picture::Person);
    view.showPlayerPanels(true);
    // A study always puts the user's panel at the bottom.
    if (s.myPanelUpper) {
        s.myPanelUpper = false;
        view.setMyPanelUpper(false);
    }
    view.setLabel(Label::MyLabel, shown("红方"), LabelColour::Red);
    view.setLabel(Label::EnemyLabel, shown("黑方"), LabelColour::Black);
    s.myClock = s.enemyClock = 0;
    view.setLabel(Label::MyTimeLabel, clockText(0));
    view.setLabel(Label::EnemyTimeLabel, clockText(0));
    flow.setComputerSide(kEmpty);

    view.clearChat();
    view.addChatLine(shown("棋谱研究"), ChatKind::Heading);
    titleLine_ = title;
    showTitleLine();
    for (Control control : {Control::NextLabel, Control::BackLabel, Control::ReadLabel,
                            Control::Save, Control::SaveAs}) {
        view.setControlEnabled(control, true);
    }

    s.history.count = 0;
    position_ = 1;
    record_ = std::move(record);
    lastComment_.clear();
    s.board.clear();
    s.shownTransform = kIdentity;
    s.sideToMove = kRed;
    // A record whose start cannot be placed leaves an empty board, with stepping and taking back
    // both disabled.
    if (!record_.startBoard(s.board)) {
        s.board.clear();
        flow.redraw(false);
        recordFaulty();
        view.setControlEnabled(Control::BackLabel, false);
        return;
    }
    position_ = record_.firstPosition();
    flow.redraw(false);
    showComment(record_.introduction());
    // When black opens the record, its first move is played at once, so the user, as red, is the
    // one to answer.
    if (record_.blackMovesFirst()) NextLabelClick();

    // Whatever that step left, the study hands red the move in the unflipped orientation.
    s.sideToMove = kRed;
    s.shownTransform = kIdentity;
    view.setControlEnabled(Control::LeftRightBtn, true);
    view.setControlEnabled(Control::UpDownBtn, true);
    setSideButtonsEnabled(true);
    view.setControlEnabled(Control::ZiDong, true);
    // Automatic replay resumes if its switch is still down from an earlier study.
    setTimer(autoReplay_);
    flow.notice("可自己走试试!");
    flow.notice("双击棋盘获得提示!");
    flow.notice("上下箭头可控制上下回合!");
    flow.notice("当遇到疑问时，可让计算机走棋给以帮助！");
    flow.redraw(true);
}

// ------------------------------------------------------------ stepping

void StudyFlow::recordFaulty() {
    // faulty_ tells ChoiceButtonClick to leave the fault notice in the pane; BackLabelClick clears
    // it.
    faulty_ = true;
    flow_.notice(kFaultyRecord);
    view_.setControlEnabled(Control::NextLabel, false);
    setTimer(false);
}

RecordStep StudyFlow::analyse() {
    GameState& s = state_;
    const RecordStep step = record_.analyse(position_, s.choicePending);
    // At the end of the line the pane is rebuilt with the last comment and the end notice, and
    // kNobody as side to move keeps the user from moving.
    if (step.kind == StepKind::End) {
        view_.clearChat();
        showTitleLine();
        showComment(lastComment_);
        flow_.notice(kLineEnded);
        view_.setControlEnabled(Control::NextLabel, false);
        setTimer(false);
        s.sideToMove = kNobody;
    } else if (step.kind == StepKind::Faulty) {
        recordFaulty();
    }
    return step;
}

void StudyFlow::NextLabelClick() {
    if (state_.mode.guess()) {
        nextFileMove();
        return;
    }
    // Outside both modes, Next does nothing.
    if (state_.mode.study()) nextRecordMove();
}

void StudyFlow::nextRecordMove() {
    const GameState& s = state_;
    const RecordStep step = analyse();
    bool played = false;
    if (step.kind == StepKind::Move) played = playRecordCode(step.starts[0]);
    if (step.kind == StepKind::Branch) offerChoice(step);
    // The end sound marks each step that neither played a move nor offered a branch: the end of
    // the line, a fault, or a move that could not be decoded or recorded.
    if (step.kind != StepKind::Branch && !played && s.settings.soundOn) {
        view_.playSound(Sound::End);
    }
}

bool StudyFlow::playRecordCode(int position) {
    GameState& s = state_;
    GameView& view = view_;
    const int t = s.shownTransform;
    // decode reads the board in record orientation, so the shown board is transformed around the
    // call, and the decoded squares are then turned into shown ones.
    transformBoard(s.board, t);
    const DecodedMove move = record_.decode(s.board, s.history, position);
    transformBoard(s.board, t);
    if (!move.found()) {
        recordFaulty();
        return false;
    }
    const Square from = transformSquare(move.from, t);
    const Square to = transformSquare(move.to, t);
    const Colour mover = s.board.colours[from];
    if (!playAnimated(from, to, s.moveDelay, position)) {
        recordFaulty();  // the history is full
        return false;
    }
    position_ = record_.after(position);
    lastComment_ = record_.commentAfter(position);
    showComment(lastComment_);
    flow_.redraw(true);
    // During automatic replay the timer sets the side to move, so it is left alone here.
    if (!autoReplay_) s.sideToMove = opponent(mover);
    // After red's move the stepping buttons are locked and the timer plays black's reply a second
    // later. After black's move the user may step again.
    if (mover == kRed) {
        // Black's reply follows a second later.
        view.setControlEnabled(Control::BackLabel, false);
        view.setControlEnabled(Control::NextLabel, false);
        setTimer(true);
    }
    return true;
}

void StudyFlow::offerChoice(const RecordStep& step) {
    GameState& s = state_;
    GameView& view = view_;
    // The alternatives are the other side's replies, so the side to move flips; kNobody is left
    // unchanged.
    if (s.sideToMove == kRed || s.sideToMove == kBlack) s.sideToMove = opponent(s.sideToMove);
    const int t = s.shownTransform;
    transformBoard(s.board, t);
    QStringList captions;
    Colour mover = kRed;
    bool sound = true;
    // Decoding stops at the first alternative that fails, and the whole branch is then reported as
    // faulty.
    for (int i = 0; i < step.count && sound; ++i) {
        const DecodedMove move = record_.decode(s.board, s.history, step.starts[i]);
        sound = move.found();
        // The first alternative's piece gives the side named in the notice.
        if (i == 0 && sound) mover = s.board.colours[move.from];
        captions << shown(move.text);
    }
    transformBoard(s.board, t);
    if (!sound) {
        recordFaulty();
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    setSideButtonsEnabled(false);
    view.clearChat();
    showTitleLine();
    showComment(lastComment_);
    flow_.notice(std::string(mover == kRed ? "红方" : "黑方") + "有以下" +
                 std::to_string(step.count) + "种应招,希望它走:");
    view.addChoiceButtons(captions);
    // choice_ keeps the starts, so a button index maps to its alternative.
    choice_ = step;
    s.choicePending = true;
}

void StudyFlow::ChoiceButtonClick(int index) {
    GameState& s = state_;
    GameView& view = view_;
    if (!s.mode.study() || !s.choicePending || index < 0 || index >= choice_.count) return;
    // The chosen alternative becomes the cursor. choicePending is still true while NextLabelClick
    // plays it and is cleared only after that step.
    position_ = choice_.starts[index];
    NextLabelClick();
    s.choicePending = false;
    if (faulty_) return;  // the fault stays in the pane
    // The buttons go with the pane's renewal.
    view.clearChat();
    showTitleLine();
    showComment(lastComment_);
    if (autoReplay_) {
        setTimer(true);
    } else {
        setSideButtonsEnabled(true);
    }
    // Red gets the move again once the chosen reply is on the board.
    s.sideToMove = kRed;
}

void StudyFlow::QiJuTimerTimer() {
    GameState& s = state_;
    GameView& view = view_;
    // A tick that outlives the study switches the timer off.
    if (!studying()) {
        setTimer(false);
        return;
    }
    // While the step runs, the side to move is black in automatic replay and red otherwise.
    s.sideToMove = autoReplay_ ? kBlack : kRed;
    // In a game file, the timer plays the stored reply, hands the move back to the user and ends
    // the line at the last move. Without automatic replay it steps only once.
    if (s.mode.guess()) {
        StepStoredMove(false);
        view.setControlEnabled(Control::NextLabel, !autoReplay_);
        view.setControlEnabled(Control::BackLabel, !autoReplay_);
        flow_.redraw(true);
        s.sideToMove = s.mySide;
        if (fileAtEnd()) fileEnded();
        if (!autoReplay_) setTimer(false);
        return;
    }
    // A pending branch waits for the user's button, so the replay stops there.
    if (s.choicePending) {
        setTimer(false);
        return;
    }
    view.setControlEnabled(Control::NextLabel, !autoReplay_);
    view.setControlEnabled(Control::BackLabel, !autoReplay_);
    if (!autoReplay_) setTimer(false);
    NextLabelClick();
}

void StudyFlow::ZiDongClick(bool down) {
    GameState& s = state_;
    GameView& view = view_;
    // The switch is remembered even outside a study, and beginRecord starts the timer from it.
    autoReplay_ = down;
    if (!studying()) return;
    setTimer(down);
    view.setControlEnabled(Control::NextLabel, !down);
    view.setControlEnabled(Control::BackLabel, !down);
    // When the switch is released and the last moved piece is the user's own, the owed reply is
    // played at once.
    if (!down && s.history.count > 0) {
        const Square to = transformSquare(s.history.last().destination, s.shownTransform);
        if (s.board.colours[to] == s.mySide) QiJuTimerTimer();  // the reply is played
    }
    s.sideToMove = down ? opponent(s.mySide) : s.mySide;
    // The side buttons come back only in record study with the switch up.
    setSideButtonsEnabled(!down && s.mode.study());
}

void StudyFlow::releaseAutoReplay() {
    if (!autoReplay_) return;
    // The button is unchecked first, then the release runs as if the user had clicked it.
    view_.setControlChecked(Control::ZiDong, false);
    ZiDongClick(false);
}

// Takes back the last history move on the board. The history keeps record-orientation squares, so
// they are transformed to the shown board first, and a captured piece comes back in the opponent's
// colour. The history must not be empty, and position_ is left for the caller to set.
void StudyFlow::undoLastMove() {
    GameState& s = state_;
    const HistoryRecord rec = s.history.last();
    s.history.count = static_cast<std::int16_t>(s.history.count - 1);
    const Square from = transformSquare(rec.origin, s.shownTransform);
    const Square to = transformSquare(rec.destination, s.shownTransform);
    const Colour mover = s.board.colours[to];
    s.board.put(from, s.board.kinds[to], mover);
    if (rec.captured != kEmpty) {
        s.board.put(to, rec.captured, opponent(mover));
    } else {
        s.board.remove(to);
    }
}

void StudyFlow::BackLabelClick() {
    GameState& s = state_;
    GameView& view = view_;
    // The press is ignored when there is nothing to take back, a branch is pending or no study is
    // open.
    if (s.history.count == 0 || s.choicePending || !studying()) return;
    flow_.putBack();
    setTimer(false);
    if (s.mode.guess()) {
        // In a file, one move is taken back at the end of an odd-length game, where the last move
        // had no reply; otherwise a move and its reply go. A count of 7 at the end gives 1 and a
        // count of 8 gives 2, and each move moves the cursor back two positions.
        const int undo = fileAtEnd() && s.history.count % 2 == 1 ? 1 : 2;
        for (int i = 0; i < undo && s.history.count > 0; ++i) {
            position_ -= 2;
            undoLastMove();
            view.clearChat();
        }
        s.sideToMove = positionSideToMove();
    } else {
        bool blackUndone = false;
        // In a record, moves are undone until a red move has gone, so a red move with black's
        // reply after it is taken back in one press.
        do {
            const HistoryRecord rec = s.history.last();
            const Colour mover =
                s.board.colours[transformSquare(rec.destination, s.shownTransform)];
            undoLastMove();
            if (s.sideToMove == kRed || s.sideToMove == kBlack)
                s.sideToMove = opponent(s.sideToMove);
            // The cursor returns to the undone move's record position, never lower than the first
            // token.
            position_ = static_cast<int>(rec.extra);
            if (position_ < kFirstTokenPosition) position_ = kFirstTokenPosition;
            // The first move of an alternative: back to its branch, so the
            // alternatives are offered again.
            position_ = record_.backTo(
                position_, s.history.count > 0 ? static_cast<int>(s.history.last().extra) : 0);
            blackUndone = mover == kBlack;
        } while (blackUndone && s.history.count > 0);
        view.clearChat();
        showTitleLine();
        s.sideToMove = s.mySide;
    }
    s.choicePending = false;
    faulty_ = false;
    lastComment_.clear();
    view.setControlEnabled(Control::NextLabel, true);
    flow_.redraw(true);
}

// ------------------------------------------------------------ the user

void StudyFlow::userMove(Square from, Square to) {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    const int t = s.shownTransform;
    if (s.mode.guess()) {
        if (!fileAtEnd()) {
            // Each file move spans two positions from kFirstTokenPosition, so this gives the index
            // of the next stored move.
            const StoredMove& next = file_->moves[(position_ - kFirstTokenPosition) / 2];
            // Only the file's next move, compared in shown squares, is played; any other move just
            // redraws the board.
            if (from == transformSquare(next.from, t) && to == transformSquare(next.to, t) &&
                playAnimated(from, to, 0, position_)) {
                position_ += 2;
                view.setControlEnabled(Control::BackLabel, false);
                view.setControlEnabled(Control::NextLabel, false);
                setTimer(true);
            }
        }
        flow.redraw(true);
        return;
    }
    const RecordStep step = analyse();
    if (step.kind == StepKind::Move || step.kind == StepKind::Branch) {
        view.clearChat();
        showTitleLine();
        transformBoard(s.board, t);
        // match works in record orientation, and a start above 0 means the move is one the record
        // allows at this point.
        const int start = record_.match(s.board, s.history, transformSquare(from, t),
                                        transformSquare(to, t), step);
        transformBoard(s.board, t);
        if (start > 0 && playAnimated(from, to, 0, start)) {
            position_ = record_.after(start);
            lastComment_ = record_.commentAfter(start);
            showComment(lastComment_);
            s.sideToMove = opponent(s.mySide);
            view.setControlEnabled(Control::NextLabel, false);
            view.setControlEnabled(Control::BackLabel, false);
            setTimer(true);
        } else {
            flow.notice("非棋谱正规走法，再想想？");
        }
    }
    flow.redraw(true);
}

void StudyFlow::ChessImageDblClick() {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    const int t = s.shownTransform;
    if (s.mode.guess()) {
        if (fileAtEnd()) return;
        const StoredMove& next = file_->moves[(position_ - kFirstTokenPosition) / 2];
        // The hint works on a copy turned to record orientation, so the shown board is not
        // touched.
        EngineBoard canonical = s.board;
        transformBoard(canonical, t);
        view.clearChat();
        flow.notice("以下为棋谱的走法：");
        flow.notice(MoveText(canonical, next.from, next.to));
        return;
    }
    if (!s.mode.study() || s.mode.versusComputer()) return;
    const RecordStep step = analyse();
    // When there is nothing to offer, analyse has already shown the end of the line or the fault.
    if (step.count == 0) return;
    view.clearChat();
    showTitleLine();
    flow.notice("可以走以下走法：");
    transformBoard(s.board, t);
    for (int i = 0; i < step.count; ++i) {
        flow.notice(record_.decode(s.board, s.history, step.starts[i]).text);
    }
    transformBoard(s.board, t);
}

// ------------------------------------------------------------ leaving

void StudyFlow::endTrial() {
    GameState& s = state_;
    GameView& view = view_;
    while (s.history.count > 0 && s.history.last().extra == 0) undoLastMove();
    s.mySide = s.sideToMove = kRed;
    s.inGame = false;
    studyControlsBack();
    view.clearChat();
    view.addChatLine(shown("棋谱研究"), ChatKind::Heading);
    for (const char* line : {"可自己走试试!", "双击棋盘获得提示!", "上下箭头可控制上下回合!",
                             "通过点击左栏图标可转到人机对战!"}) {
        flow_.notice(line);
    }
    flow_.redraw(true);
}

void StudyFlow::studyControlsBack() {
    GameView& view = view_;
    for (Control control :
         {Control::NextLabel, Control::BackLabel, Control::ReadLabel, Control::ZiDong,
          Control::LeftRightBtn, Control::UpDownBtn, Control::BookMenus}) {
        view.setControlEnabled(control, true);
    }
    setSideButtonsEnabled(true);
    view.setLabel(Label::MyLabel, shown("红方"), LabelColour::Red);
    view.setLabel(Label::EnemyLabel, shown("黑方"), LabelColour::Black);
    view.setPicture(Panel::Enemy, Picture::Person);
}

void StudyFlow::leave() {
    GameState& s = state_;
    setTimer(false);
    // The switch is put up without going through ZiDongClick, since the study is being left and no
    // reply should be played.
    if (autoReplay_) {
        autoReplay_ = false;
        view_.setControlChecked(Control::ZiDong, false);
    }
    s.mode.leave(Activity::Guess);
    forgetText();
    // A book_ of 0 means the list no longer shows any collection.
    book_ = 0;
    files_.forgetFileName();
}

}  // namespace tamsel
