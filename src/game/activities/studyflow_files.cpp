/*
 * Opens a game file for study and steps through its stored moves. A file in a known format other
 * than Cnc is read whole as a variation tree and handed to beginRecord. Any other file is read as
 * text, checked, and kept in file_. position_ then counts from kFirstTokenPosition and grows by
 * two for each stored move played. StepStoredMove plays the move that position_ points at, mapped
 * into the shown orientation. nextFileMove calls it and re-arms the timer for the reply, and
 * fileEnded closes the file once no moves are left.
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

// Studying a game file: opening it (a variation tree, or a plain record
// stepped move by move) and stepping through its stored moves.

namespace tamsel {

// Does nothing while a choice is pending or the computer is busy, and an empty name opens nothing.
void StudyFlow::ReadLabelClick() {
    const GameState& s = state_;
    if (s.choicePending || !s.computerIdle) return;
    const QString name = view_.chooseFileToOpen(gameFileChoice("打开", false, true));
    if (name.isEmpty()) return;
    openFile(name);
}

// True only outside a game, and only when none of the network, same-machine, versus-computer,
// demonstration or setup modes is active.
bool StudyFlow::canOpenFile() const {
    const GameState& s = state_;
    return !s.choicePending && s.computerIdle && !s.inGame && !s.mode.network() &&
           !s.mode.sameMachine() && !s.mode.versusComputer() && !s.mode.demonstration() &&
           !s.mode.setup();
}

void StudyFlow::openFile(const QString& name) {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    // Games of other programs are studied as records, with their variations
    // and comments; a file that cannot be read leaves everything as it was.
    const std::string path = QFile::encodeName(name).toStdString();
    // No recognised format, or the Cnc format, falls through to the plain text reading below
    // instead of the tree reader.
    const std::optional<GameFormat> format = formatOfName(path);
    std::optional<GameTree> tree;
    std::vector<std::string> warnings;
    if (format && *format != GameFormat::Cnc) {
        // A failed read shows its problem and returns before any state is reset.
        FormatRead read = readGameTreeFile(path);
        if (!read.tree) {
            view.showMessage(shown("象棋文件错误？") + QStringLiteral("\n") +
                             QString::fromStdString(read.problem.message));
            return;
        }
        tree = std::move(read.tree);
        warnings = std::move(read.warnings);
    }

    view.setControlEnabled(Control::YanShi_Change, false);
    setTimer(false);
    position_ = 1;
    s.history.count = 0;
    s.board.clear();
    flow.gameReset(true);
    view.setControlEnabled(Control::EndBtn, false);
    // Guess mode is entered here for every file, and left again when the file turns out to be a
    // tree or is refused.
    s.mode.enter(Activity::Guess);
    view.setControlEnabled(Control::Save, true);
    view.setControlEnabled(Control::SaveAs, true);
    view.clearMoveList();
    book_ = 0;
    tree_.reset();
    if (tree) {
        s.mode.leave(Activity::Guess);
        // The title is the first Title or Event tag with a value, in the tree's tag order;
        // otherwise it is the file name without its last suffix, so "a.b.pgn" gives "a.b".
        QString title = QFileInfo(name).completeBaseName();
        for (const auto& [tag, value] : tree->tags) {
            if ((tag == "Title" || tag == "Event") && !value.empty()) {
                title = QString::fromStdString(value);
                break;
            }
        }
        tree_ = std::move(tree);
        beginRecord(StudyRecord::fromTree(*tree_), title);
        // Reader warnings are reported only after the record has started, so they are not cleared
        // with the earlier reset.
        for (const std::string& w : warnings) flow.notice(w);
        return;
    }

    const std::optional<std::string> text = readGameFile(name);
    GameFileCheck check;
    if (text) check = checkGameFile(*text);
    std::optional<GameFileContent>& content = check.content;
    // A file with no usable content, or with more moves than kMaxHistory, is refused.
    if (!content || content->moves.size() > static_cast<std::size_t>(kMaxHistory)) {
        // A broken file is refused whole rather than stepped into.
        s.mode.leave(Activity::Guess);
        files_.fileError(check.refusal());
        view.setControlEnabled(Control::NextLabel, false);
        view.setControlEnabled(Control::BackLabel, false);
        return;
    }
    s.board = content->board;
    // The player's side is whichever side's general sits in the lower palace. With black below,
    // the board is shown turned half round, and stored squares pass through kHalfTurn.
    const int lower = lowerPalaceGeneralColour(s.board);
    s.mySide = lower == kBlack ? Colour{kBlack} : Colour{kRed};
    s.shownTransform = s.mySide == kRed ? kIdentity : kHalfTurn;
    loadFile(std::move(*content));
    faulty_ = false;
    // When the player is black, the first stored move (red's) is played at once, animated and not
    // listed.
    if (s.mySide == kBlack) StepStoredMove(false);

    flow.redraw(true);
    s.sideToMove = s.mySide;
    view.setControlEnabled(Control::NextLabel, !fileAtEnd());
    view.setControlEnabled(Control::BackLabel, false);
    view.clearChat();
    view.addChatLine(shown("棋谱读入研究!"), ChatKind::Heading);
    view.setControlEnabled(Control::BaiJu, false);
    view.setControlEnabled(Control::ZiDong, true);
    // Replay restarts by itself only when automatic replay is on.
    setTimer(autoReplay_);
}

void StudyFlow::loadFile(GameFileContent content) {
    // Clearing record_ leaves the plain file as the only study source.
    record_ = {};
    file_ = std::move(content);
    position_ = kFirstTokenPosition;
}

void StudyFlow::forgetText() {
    record_ = {};
    tree_.reset();
    file_.reset();
    position_ = 1;
}

bool StudyFlow::fileAtEnd() const {
    if (!file_) return true;
    // No file counts as the end. The move index is (position_ - kFirstTokenPosition) / 2, so at
    // kFirstTokenPosition + 4 the index is 2, which is the end for a file of two moves.
    return static_cast<std::size_t>((position_ - kFirstTokenPosition) / 2) >= file_->moves.size();
}

// Returns true without moving at the end of the file. Returns false with no file, before the first
// token, when the source square is empty, or when the move cannot be played.
bool StudyFlow::StepStoredMove(bool addToList) {
    GameState& s = state_;
    if (!file_ || position_ < kFirstTokenPosition) return false;
    if (fileAtEnd()) return true;
    const StoredMove& move = file_->moves[(position_ - kFirstTokenPosition) / 2];
    const int t = s.shownTransform;
    // Stored squares are canonical, and the transform maps them onto the board as shown.
    const Square from = transformSquare(move.from, t);
    const Square to = transformSquare(move.to, t);
    if (s.board.isEmpty(from)) return false;
    if (addToList) {
        const std::string text = flow_.moveText(s.board, from, to);
        // The list text is built before the move is played, because it describes the move from the
        // position it leaves.
        view_.addMoveLine(shown(moveListLine(s.history.count, text)));
        // playMove takes canonical squares, so the board is turned canonical around the call.
        // Turning it again restores the shown view for the identity and the half turn.
        transformBoard(s.board, t);
        const bool played = playMove(s.board, s.history, move.from, move.to, position_);
        transformBoard(s.board, t);
        if (!played) return false;
    } else if (!playAnimated(from, to, s.moveDelay, position_)) {
        return false;
    }
    // Two per move, matching the halving in fileAtEnd.
    position_ += 2;
    return true;
}

// With moves played, the side to move is the opponent of the piece on the last destination.
// Otherwise it is the colour of the piece that makes the file's first move. Red is the fallback.
Colour StudyFlow::positionSideToMove() const {
    const GameState& s = state_;
    if (s.history.count > 0) {
        const Square to = transformSquare(s.history.last().destination, s.shownTransform);
        return opponent(s.board.colours[to]);
    }
    if (file_ && !file_->moves.empty()) {
        EngineBoard canonical = s.board;
        transformBoard(canonical, s.shownTransform);
        const Colour first = canonical.colours[file_->moves.front().from];
        if (first == kRed || first == kBlack) return first;
    }
    return kRed;
}

void StudyFlow::fileEnded() {
    GameState& s = state_;
    GameView& view = view_;
    view.clearChat();
    flow_.notice(kLineEnded);
    s.sideToMove = kNobody;
    setTimer(false);
    view.setControlEnabled(Control::NextLabel, false);
    if (s.settings.soundOn) view.playSound(Sound::End);
}

// Both labels stay disabled while a reply is pending on the timer. A failed step returns without
// ending the file. At the end, or when called at the end, the file is closed and Back is enabled
// again.
void StudyFlow::nextFileMove() {
    GameState& s = state_;
    GameView& view = view_;
    if (!fileAtEnd()) {
        if (!StepStoredMove(false)) return;
        flow_.redraw(true);
        view.setControlEnabled(Control::BackLabel, false);
        view.setControlEnabled(Control::NextLabel, false);
        // During automatic replay the side to move is left unchanged.
        if (!autoReplay_) s.sideToMove = positionSideToMove();
        if (!fileAtEnd()) {
            setTimer(true);  // the reply follows a second later
            return;
        }
    }
    fileEnded();
    view.setControlEnabled(Control::BackLabel, true);
}

}  // namespace tamsel
