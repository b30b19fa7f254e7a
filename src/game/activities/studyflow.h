// Study and replay: a record of the library or a game file stepped forwards
// and backwards, the alternatives of a branch offered as buttons in the chat
// pane, automatic replay on QiJuTimer, hints, and the user's own moves
// checked against the record. The user plays red in a record; in a file the
// side at the bottom. The study's cursor (the text and the position in it)
// is kept here, not in the game state.
#pragma once

#include <QString>
#include <QTimer>
#include <optional>
#include <string>

#include "records/gamefile.h"
#include "records/library.h"
#include "records/recordtext.h"
#include "records/studyrecord.h"
#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
class ModalGate;
class GameFlow;
class GameFiles;

class StudyFlow {
public:
    StudyFlow(GameState& state, GameView& view, ModalGate& gate, GameFlow& flow, GameFiles& files);

    void setLibrary(RecordLibrary library) { library_ = std::move(library); }
    const RecordLibrary& library() const { return library_; }
    // The collection whose titles the list shows (its menu position), 0 for none.
    int chosenBook() const { return book_; }
    bool timerRunning() const { return timerOn_; }
    // Tests run QiJuTimerTimer by hand.
    void setRealTimer(bool on);
    // A record or a game file is being studied.
    bool studying() const;

    // Book1Click ... Book13Click.
    void BookClick(int book);
    void QiJuListBoxDblClick(int index);
    void ReadLabelClick();
    // Studies the game file `name` as 读入 does once a file is chosen.
    void openFile(const QString& name);
    // Whether a file may be opened for study now: no game, setup or
    // demonstration runs and nothing is pending (读入's own conditions).
    bool canOpenFile() const;
    void NextLabelClick();
    void BackLabelClick();
    void ChoiceButtonClick(int index);
    void QiJuTimerTimer();
    void ZiDongClick(bool down);
    // The hint.
    void ChessImageDblClick();
    // The user's move on the board while a study has it (shown squares).
    void userMove(Square from, Square to);
    // The end button while studying: the moves tried against the computer
    // are taken back and the record is stepped again.
    void endTrial();
    // The automatic replay switch goes up as if the user had released it.
    void releaseAutoReplay();
    // A game has started: the study, its replay and its file are over.
    void leave();

    // The text of a game file in place of the study's text (continuing a
    // game replays it); position 91.
    void loadFile(GameFileContent content);
    bool fileAtEnd() const;
    std::size_t fileMoveCount() const { return file_ ? file_->moves.size() : 0; }
    // Plays the next stored move of the file: listed and put straight on
    // the board when continuing (addToList), animated when studying. True at
    // the end without moving; false when there is no move to play.
    bool StepStoredMove(bool addToList);
    // The game being studied, whole: a library record with its variations,
    // a game file's moves, or the game read from another format. Nothing
    // when no study is open or its record does not read.
    std::optional<GameTree> studiedGame() const;
    void forgetText();

private:
    // The notice at the end of a record's or a file's line.
    static constexpr const char* kLineEnded = "该棋局到此结束！";
    void openRecord(int index, int id);
    // Record study of a library record or a tree read from a file.
    void beginRecord(StudyRecord record, const QString& title);
    void showComment(const std::string& comment);
    void nextRecordMove();
    void nextFileMove();
    bool playRecordCode(int position);
    void offerChoice(const RecordStep& step);
    // AnalyseRecordStep with what it shows: the end of the line, a fault.
    RecordStep analyse();
    void recordFaulty();
    void fileEnded();
    void showTitleLine();
    // Records and animates a move (shown squares) with its record position;
    // false when it could not be played (the history is full).
    bool playAnimated(Square from, Square to, int delayMs, int position);
    void undoLastMove();
    Colour positionSideToMove() const;
    void setTimer(bool on);
    void setSideButtonsEnabled(bool on);
    void studyControlsBack();

    GameState& state_;
    GameView& view_;
    ModalGate& gate_;
    GameFlow& flow_;
    GameFiles& files_;
    RecordLibrary library_;
    int book_ = 0;
    StudyRecord record_;
    std::optional<GameTree> tree_;  // a game read from another format, while studied
    std::string lastComment_;       // of the last move played, shown again with the pane renewed
    int position_ = 1;
    std::optional<GameFileContent> file_;
    RecordStep choice_;  // the alternatives offered as buttons
    bool autoReplay_ = false;
    bool faulty_ = false;
    QString titleLine_;
    QTimer timer_;
    bool timerOn_ = false;
    bool realTimer_ = true;
};

}  // namespace tamsel
