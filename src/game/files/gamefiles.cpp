/*
 * Carries out the game-file commands over the shared GameState: choosing a file, writing the game,
 * offering to save at a game's end, and reading a file back. A game is written from its first
 * position, which comes from startPosition or is rebuilt by taking back every move. It is written
 * either as the program's own text or, when the name's suffix picks another writable format, as a
 * GameTree passed to gameTreeBytes. Continuing a game clears the board and history, has StudyFlow
 * load the file and replay each stored move, then hands the game to the computer. Reading a
 * position during set-up takes only the board. Results are reported through GameView messages and
 * GameFlow notices.
 */
#include "game/files/gamefiles.h"

#include <QDate>

#include "game/players/networkgame.h"

#include <QDir>
#include <QFile>

#include "game/activities/rankedplay.h"
#include "game/activities/studyflow.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/players/negotiations.h"
#include "game/shown.h"
#include "records/formats/gameformats.h"
#include "records/gamefile.h"
#include "records/recordtext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// Continuing replays at most this many moves.
constexpr std::size_t kMaxContinuedMoves = 400;

// The board string of the position shown before the history's first move.
std::string positionBeforeHistory(const GameState& s) {
    // The history's squares are canonical (lastShownMove passes them through transformSquare to
    // show them), so this copy of the board is turned to canonical before it is unwound, and the
    // second call turns it back. Working on copies leaves the board and history on show untouched.
    EngineBoard board = s.board;
    GameHistory history = s.history;
    transformBoard(board, s.shownTransform);
    // Takes back moves until takeBackMove reports none left, which leaves the position before the
    // first recorded move.
    while (takeBackMove(board, history)) {
    }
    transformBoard(board, s.shownTransform);
    return boardString(board);
}

// The game on the board as a tree: its first position (a board string as
// shown) and the moves of the history.
GameTree playedGame(const std::string& start, const GameHistory& history) {
    GameTree tree;
    EngineBoard shown;
    loadBoardString(shown, start);
    // The orientation is read from the position itself, and the stored start is made canonical
    // whichever way the board was shown.
    const int transform = shownTransformOf(shown);
    tree.start = shown;
    transformBoard(tree.start, transform);
    // A board shown turned is noted in the tree's orientation tag.
    if (transform != kIdentity) tree.tags.emplace_back(kOrientationTag, "Black");
    tree.toMove = history.count > 0 ? tree.start.colours[history.records[0].origin] : Colour{kRed};
    if (tree.toMove != kRed && tree.toMove != kBlack) tree.toMove = kRed;
    for (int i = 0; i < history.count; ++i)
        tree.main.nodes.push_back(
            {history.records[i].origin, history.records[i].destination, {}, {}});
    return tree;
}

bool generalInOwnPalace(const EngineBoard& canonical, Colour colour) {
    // A general counts as present only when findGeneral returns a square and the piece on that
    // square has the asked colour.
    const Square g = findGeneral(canonical, colour);
    return g >= 0 && canonical.colours[g] == colour;
}

}  // namespace

FileChoice gameFileChoice(const char* captionUtf8, bool save, bool allFormats) {
    FileChoice choice;
    choice.caption = shown(captionUtf8);
    choice.filter = shown("Tamsel文件(*.cnc)");
    // A save dialog lists .cnc first and then the writable formats. An open dialog puts a combined
    // filter of every readable suffix first, and it also accepts .txt as UBB and .xqf, which
    // saving does not offer.
    if (allFormats && save) {
        choice.filter += shown(";;PGN棋谱(*.pgn);;东萍UBB棋谱(*.ubb);;FEN局面(*.fen)");
    } else if (allFormats) {
        choice.filter =
            shown("棋谱文件(*.cnc *.pgn *.ubb *.txt *.xqf *.fen);;") + choice.filter +
            shown(";;PGN棋谱(*.pgn);;东萍UBB棋谱(*.ubb *.txt);;XQF棋谱(*.xqf);;FEN局面(*.fen)");
    }
    choice.defaultSuffix = QStringLiteral("cnc");
    // Only a save dialog starts in the current directory.
    if (save) choice.directory = QDir::currentPath();
    return choice;
}

std::optional<std::string> readGameFile(const QString& name) {
    // The reader is given the name in the file system's own bytes, the same encoding that
    // WriteGameFile uses for paths.
    return readGameFileText(QFile::encodeName(name).toStdString());
}

void GameFiles::SaveClick() {
    save(false);
}
void GameFiles::SaveAsClick() {
    save(true);
}

void GameFiles::save(bool askName) {
    GameState& s = state_;
    // A ranked game is kept in the player's profile instead.
    if (ranked_.storeInsteadOfFile()) return;
    // While studying, the board on show becomes the first position, so the file holds that
    // position rather than the game's start.
    if (study_.studying()) s.startPosition = boardString(s.board);
    // A running search must not slow the dialog down.
    const bool searching = !s.computerIdle;
    if (searching) computer_.changePriority(kIdlePriority);
    // Save As forgets the name so that WriteGameFile asks for one; Save reuses the name already
    // chosen.
    if (askName) forgetFileName();
    WriteGameFile();
    // The search gets back the priority from the settings, not whatever it had before the dialog.
    if (searching) computer_.changePriority(s.settings.priority);
}

void GameFiles::addPlayersAndDate(GameTree& tree) const {
    const GameState& s = state_;
    // In a network game both names come from the connection. Otherwise the other side is the
    // computer, or a fixed placeholder name for any other mode.
    const QString mine = s.mode.network() ? network_.ownName() : s.myName;
    const QString theirs = s.mode.versusComputer() ? QStringLiteral("电脑")
                           : s.mode.network()      ? network_.opponentName()
                                                   : QStringLiteral("隐者");
    // Any side other than black, including no side at all, is written as red.
    const bool red = s.mySide != kBlack;
    // The date is the current day, formatted as year.month.day with dots.
    tree.tags.emplace_back("Date", QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))
                                       .toStdString());
    tree.tags.emplace_back("Red", (red ? mine : theirs).toStdString());
    tree.tags.emplace_back("Black", (red ? theirs : mine).toStdString());
    tree.tags.emplace_back("Result", "*");
}

bool GameFiles::WriteGameFile() {
    GameState& s = state_;
    GameView& view = view_;
    // " " means no file has been chosen. An empty answer from the dialog means it was cancelled,
    // and nothing is written.
    if (fileName_ == QStringLiteral(" ")) {
        const QString chosen = view.chooseFileToSave(gameFileChoice("保存", true, true));
        if (chosen.isEmpty()) return false;
        fileName_ = chosen;
    }
    // A resignation empties the first position before the game's end offers
    // to save it; the history still leads back to it.
    const std::string start = s.startPosition.size() == static_cast<std::size_t>(kBoardStringLength)
                                  ? s.startPosition
                                  : positionBeforeHistory(s);
    // The encoded path is used both to pick the format from its suffix and to write the file.
    const std::string path = QFile::encodeName(fileName_).toStdString();
    const std::optional<GameFormat> format = formatOfName(path);
    std::vector<std::string> warnings;
    std::string bytes;
    // A .cnc name, a name whose suffix gives no format, and a format that cannot be written all
    // fall to the program's own text in the else branch.
    if (format && *format != GameFormat::Cnc && formatWritable(*format)) {
        // Another program's format: the studied game whole, or the game played.
        const std::optional<GameTree> studied = study_.studiedGame();
        // A studied game is written whole. While studying without one, only the board on show is
        // written, with no moves. Otherwise the played game is written from its first position.
        GameTree tree = studied             ? *studied
                        : study_.studying() ? playedGame(boardString(s.board), {})
                                            : playedGame(start, s.history);
        if (!studied && !study_.studying()) addPlayersAndDate(tree);
        std::string why;
        const std::optional<std::string> written =
            gameTreeBytes(tree, *format, Notation::Chinese, warnings, &why);
        if (!written) {
            view.showMessage(shown("打不开文件！") + QStringLiteral("\n") +
                             QString::fromStdString(why));
            return false;
        }
        bytes = *written;
    } else {
        bytes = gameFileText(start, s.history, !study_.studying());
    }
    // Both branches meet here. A failed write shows the error, and any warnings are then dropped.
    if (!writeGameFile(path, bytes)) {
        view.showMessage(shown("打不开文件！"));
        return false;
    }
    flow_.notice("保存文件成功！");
    // Each warning becomes its own notice, after the success notice.
    for (const std::string& w : warnings) flow_.notice(w);
    return true;
}

void GameFiles::offerToSave() {
    const GameState& s = state_;
    // There is nothing to offer for a game with no moves, or when the settings turn the question
    // off.
    if (s.history.count == 0 || s.settings.notSaveQuestion) return;
    // A yes goes through WriteGameFile, which still asks for a name when none is chosen.
    if (view_.ask(Question{shown("将该对局保存成文件吗?"), {}, {}, {}, false})) WriteGameFile();
}

void GameFiles::fileError(const std::string& refusal) {
    GameState& s = state_;
    // An empty refusal falls back to the text of kGameFileError.
    view_.showMessage(shown(refusal.empty() ? std::string(kGameFileError) : refusal));
    // In computer, same-machine or network play both armies are set out. In any other mode only
    // the player's army is set out.
    const bool active = s.mode.versusComputer() || s.mode.sameMachine() || s.mode.network();
    s.board.clear();
    fillHalf(s.board, true, s.mySide);
    if (active) fillHalf(s.board, false, opponent(s.mySide));
    // The orientation is read from the new board rather than kept from the failed file.
    s.shownTransform = shownTransformOf(s.board);
    // The history, the move list and the studied text are all dropped, so that nothing still
    // refers to the failed file.
    s.history.count = 0;
    view_.clearMoveList();
    study_.forgetText();
    if (active) {
        // The game that was on the board is gone; nothing moves until a new one.
        s.sideToMove = kNobody;
        s.inGame = false;
        clocks_.setTimerEnabled(false);
    }
    flow_.redraw(false);
}

void GameFiles::RestoreQiJuClick() {
    GameState& s = state_;
    GameView& view = view_;
    // Nothing opens while a choice is still pending.
    if (s.choicePending) return;
    const QString name = view.chooseFileToOpen(gameFileChoice("打开"));
    if (name.isEmpty()) return;
    if (s.mode.network()) {
        // Over the network the saved game is offered to the other player.
        const std::optional<std::string> text = readGameFile(name);
        // A file that cannot be read and an offer that is refused end in the same message.
        if (!text || !negotiations_.offerContinuation(*text)) {
            view.showMessage(shown("象棋文件错误？"));
        }
        return;
    }
    // A search of the game being replaced must not land in the continued one.
    if (!s.computerIdle) computer_.abandonSearch();
    study_.releaseAutoReplay();
    s.mode.leave({Activity::Study, Activity::Guess});
    view.clearMoveList();
    // The history and board are emptied before the file is read, so every failure below goes to
    // fileError, which sets out a fresh board.
    s.history.count = 0;
    s.board.clear();

    const std::optional<std::string> text = readGameFile(name);
    GameFileCheck check;
    // A file that cannot be read is never checked, so `check` stays as it was default-built.
    if (text) check = checkGameFile(*text);
    std::optional<GameFileContent>& content = check.content;
    // Too long a record is refused like an unreadable one: 400 moves pass and 401 fail. The
    // message is the check's own refusal when it gives one.
    if (!content || content->moves.size() > kMaxContinuedMoves) {
        fileError(check.refusal());
        return;
    }
    s.board = content->board;
    s.startPosition = content->boardString;
    const int lower = lowerPalaceGeneralColour(s.board);
    // Whatever lowerPalaceGeneralColour reports other than black makes the player red. A black
    // player sees the board turned half round.
    s.mySide = lower == kBlack ? Colour{kBlack} : Colour{kRed};
    s.shownTransform = s.mySide == kRed ? kIdentity : kHalfTurn;
    // The content is moved into StudyFlow, so it must not be used after this line.
    study_.loadFile(std::move(*content));
    // Every stored move is replayed through StudyFlow, which rebuilds the board and history. The
    // first move it cannot step aborts the load with the plain error.
    while (!study_.fileAtEnd()) {
        if (!study_.StepStoredMove(true)) {
            fileError();
            return;
        }
    }
    continueAgainstComputer();
}

void GameFiles::continueAgainstComputer() {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    // The check runs on a canonical copy so that it does not depend on orientation. The game
    // counts as over when either colour's general fails the test.
    EngineBoard canonical = s.board;
    transformBoard(canonical, s.shownTransform);
    const bool over =
        !generalInOwnPalace(canonical, kRed) || !generalInOwnPalace(canonical, kBlack);

    s.mode.setOpponent(Opponent::Computer);
    s.networkStarted = false;
    s.mode.leave({Activity::Ranked, Activity::Setup, Activity::Demonstration});
    s.startEnabled = false;
    if (s.history.count > 0) {
        // The last move's canonical destination is turned to shown orientation to find the piece
        // that moved, and its opponent moves next. With no moves, red starts.
        const Square to = transformSquare(s.history.last().destination, s.shownTransform);
        s.sideToMove = opponent(s.board.colours[to]);
    } else {
        s.sideToMove = kRed;
    }
    view.clearChat();
    // The continued game always starts at kChuJi, with the computer on the side opposite the
    // player.
    flow.setLevel(kChuJi, false);
    flow.setComputerSide(opponent(s.mySide));
    flow.gameStarted();
    s.lastScoreLow = true;
    s.counts = countPieces(s.board);
    view.setControlEnabled(Control::YanShi_Change, false);
    view.showPlayerPanels(true);
    view.setLabel(Label::MyLabel, shown(s.myName));
    view.setLabel(Label::EnemyLabel, shown("电脑"));
    view.setPicture(Panel::Mine, Picture::Person);
    view.setPicture(Panel::Enemy, Picture::Computer);
    // The player's panel is moved to the lower place if it was upper.
    if (s.myPanelUpper) {
        s.myPanelUpper = false;
        view.setMyPanelUpper(false);
    }
    // Both clocks restart from zero in the state and on the labels.
    s.myClock = s.enemyClock = 0;
    view.setLabel(Label::MyTimeLabel, clockText(0));
    view.setLabel(Label::EnemyTimeLabel, clockText(0));
    if (over) {
        // A finished game leaves nobody to move, so the check below starts no search.
        s.sideToMove = kNobody;
        flow.notice("该局对战结束，悔棋后才可走。");
    }
    flow.redraw(true);
    view.selectLastMoveLine();
    // The computer starts thinking at once only when it is its turn.
    if (s.sideToMove == opponent(s.mySide)) computer_.startThinking(s.sideToMove);
    flow.notice("续盘默认为人机对战的初级！");
}

void GameFiles::BaiJuReadClick() {
    GameState& s = state_;
    GameView& view = view_;
    const QString name = view.chooseFileToOpen(gameFileChoice("打开"));
    if (name.isEmpty()) return;
    if (s.mode.network()) {
        // Over the network the saved game is offered to the other player.
        const std::optional<std::string> text = readGameFile(name);
        if (!text || !negotiations_.offerContinuation(*text)) {
            view.showMessage(shown("象棋文件错误？"));
        }
        return;
    }
    const std::optional<std::string> text = readGameFile(name);
    EngineBoard board;
    // Only the position is wanted, from a file the one judgement of game
    // files accepts; any other leaves the board as it was.
    if (!text || !gameFileBoard(*text, board)) {
        view.showMessage(shown("象棋文件错误？"));
        return;
    }
    // Against the computer, a position that lowerPalaceGeneralColour reports as black is turned
    // half round before it is used.
    if (s.mode.versusComputer() && lowerPalaceGeneralColour(board) == kBlack)
        transformBoard(board, kHalfTurn);
    s.board = board;
    // The orientation is read from the loaded board. The history is emptied because only a
    // position was read.
    s.shownTransform = shownTransformOf(s.board);
    s.history.count = 0;
    flow_.redraw(false);
}

}  // namespace tamsel
