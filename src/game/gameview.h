// The window as the game controller sees it. The controller owns the game and
// decides; the view only shows and asks. The Qt main window implements this
// with widgets, the controller tests with a script that records what was shown
// and answers the questions. Texts arrive as they are to be shown (already
// through the display conversion), except chat texts, which the pane converts
// itself where the kind asks for it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "game/analysis/analysisshown.h"
#include "game/activities/newgamechoice.h"
#include "rules/engineboard.h"

namespace tamsel {

// Controls the controller enables, disables, checks or presses down. Names are
// those of the window's own controls; the view maps a group (the draw items
// are the menu item and its twin in the board's pop-up menu) to its widgets.
enum class Control {
    // buttons of the side panel
    KaiZhanBtn,    // start the prepared game
    ForceMoveBtn,  // the computer moves now
    RepentBtn,     // take back
    EndBtn,        // end the game
    RedBtn,        // down: the computer plays red
    BlackBtn,      // down: the computer plays black
    LeftRightBtn,  // mirror the view
    UpDownBtn,     // turn the view
    ReadLabel,     // study: open a record
    NextLabel,     // study: next move
    BackLabel,     // study: previous move
    ZiDong,        // study: automatic replay
    // menu "游戏"
    NewGame,
    DirectFight,
    Save,
    SaveAs,
    RestoreQiJu,  // continue a saved game
    BaiJu,        // set up a position
    YanShi_Change,
    QuitChess,
    // menu "操作"
    Com_Red,
    Com_Black,
    RuMen,
    ChuJi,
    ZhongJi,
    GaoJi,
    ZiYouJi,
    FailItem,  // resign (with its pop-up twin)
    DrawItem,  // offer a draw (with its pop-up twin)
    // menu "设置"
    InterfaceSetItem,
    KeepFront,
    // menu "棋书": all record books at once
    BookMenus,
    // menu "关于"
    ChessHelp,
    GuanYu,
    MyHomePage,
    // the board's pop-up menu in a game or before one (with its twins of
    // Save, RestoreQiJu, BaiJu, DrawItem, FailItem and KeepFront)
    RangZi,      // give a handicap
    RangZiRedo,  // undo the handicap removals
    // the board's pop-up menu while setting up a position
    SetupRemove,  // 去掉
    SetupPieces,  // the twelve piece items
    SetupFull,    // 满盘
    SetupRead,    // 读入
    SetupSave,    // 保存
    // menu "游戏", beside 摆局: the position as FEN through the clipboard
    CopyFen,
    PasteFen,
};

// The board's right-click menus.
enum class BoardMenu {
    Handicap,  // in a game or before one
    Setup,     // while setting up a position
    Demo,      // while the computer plays itself: the way to end it
};

enum class Label {
    MyLabel,         // the local player's name
    EnemyLabel,      // the opponent's name
    MyTimeLabel,     // own clock
    EnemyTimeLabel,  // opponent clock
};

enum class LabelColour { Unchanged, Red, Black };

enum class Picture { Person, Computer };

enum class Panel { Mine, Enemy };

// None: a move shown without a sound (sound switched off).
enum class Sound { None, Move, Eat, JiangJun, End };

// The line kinds of the chat pane. Watcher is a watcher's own line;
// PeerWatcher is a watcher's line as the others see it (the sender names it).
enum class ChatKind { Heading, Notice, Own, Opponent, Watcher, PeerWatcher, Continuation };

enum class MouseButton { Left, Right };

// A Yes/No question. The plain form is a message box with Yes and No; the
// decision form relabels the buttons and shows the text large, bold and red.
struct Question {
    QString text;
    QString caption;    // empty: the window's caption
    QString yesText;    // empty: the system's Yes
    QString noText;     // empty: the system's No
    bool emphasised = false;
};

// An open or save dialog for files of one kind.
struct FileChoice {
    QString caption;
    QString filter;         // e.g. "Tamsel文件(*.cnc)"
    QString defaultSuffix;  // added to a typed name without one
    QString directory;      // where the dialog starts; empty: the current folder
};

// A one-line text prompt.
struct TextPrompt {
    QString caption;
    QString label;
    QString initial;
};

class GameView {
public:
    virtual ~GameView() = default;

    virtual void setControlEnabled(Control control, bool enabled) = 0;
    // Check mark of a menu item, or the down state of a toggle button.
    virtual void setControlChecked(Control control, bool checked) = 0;

    virtual void setLabel(Label label, const QString& text,
                          LabelColour colour = LabelColour::Unchanged) = 0;
    virtual void setLabelColour(Label label, LabelColour colour) = 0;
    virtual void setPicture(Panel panel, Picture picture) = 0;
    virtual void showPlayerPanels(bool shown) = 0;
    // True puts the local player's panel above the opponent's.
    virtual void setMyPanelUpper(bool upper) = 0;

    // The move list. Lines are coloured by side only while a game is played.
    virtual void addMoveLine(const QString& line) = 0;
    virtual void removeLastMoveLine() = 0;
    virtual void clearMoveList() = 0;
    virtual void selectLastMoveLine() = 0;
    virtual void setMoveListColoured(bool coloured) = 0;

    // The list shows titles of records instead of moves; a double click on
    // title i reaches the controller's QiJuListBoxDblClick(i).
    virtual void showRecordTitles(const QStringList& titles) = 0;

    // The chat pane. Headings and notices arrive converted for display; the
    // chat kinds arrive as typed. Every text is plain text: nothing in it is
    // read as markup or formatting. `sender` names the writer of a chat line
    // where the pane's own names do not (a watcher's line); empty otherwise.
    virtual void addChatLine(const QString& text, ChatKind kind,
                             const QString& sender = QString()) = 0;
    virtual void clearChat() = 0;
    // The names the pane writes before own and opponent lines.
    virtual void setChatNames(const QString& own, const QString& opponent) = 0;
    // A row of buttons in the chat pane, one per caption; a click on button
    // i reaches the controller's ChoiceButtonClick(i). Clearing the pane
    // removes them.
    virtual void addChoiceButtons(const QStringList& captions) = 0;

    // The modal waits: each returns once the user has answered. The
    // controller's gate holds back what would change the game meanwhile.
    virtual bool ask(const Question& question) = 0;
    virtual void showMessage(const QString& text) = 0;
    // A file to open or to save to; empty when the user cancelled.
    virtual QString chooseFileToOpen(const FileChoice& choice) = 0;
    virtual QString chooseFileToSave(const FileChoice& choice) = 0;
    // The typed line, or nothing when the user cancelled.
    virtual std::optional<QString> promptText(const TextPrompt& prompt) = 0;

    // The new-game dialog, with the name dialog it opens to replace a
    // profile; returns once it is closed with OK or Cancel.
    virtual NewGameChoice chooseNewGame(const NewGameOffer& offer) = 0;

    // The waiting dialog: shown without waiting for it, it blocks the
    // window's input until the controller closes it; Esc in it reaches the
    // controller's WaitingCancelled().
    virtual void showWaiting(const QString& text) = 0;
    virtual void closeWaiting() = 0;

    // The caption of a button or menu item (演示 and 结束演示).
    virtual void setControlText(Control control, const QString& text) = 0;
    // Opens one of the board's right-click menus where the mouse is.
    virtual void popupBoardMenu(BoardMenu menu) = 0;

    // The board as shown, in the orientation `transform`; marks on the
    // squares lastFrom and lastTo (shown orientation) unless they are -1.
    virtual void showBoard(const EngineBoard& shown, int transform, Square lastFrom,
                           Square lastTo) = 0;
    // A move, already made on `after`: the piece stands on its origin for
    // delayMs, travels to its destination, and the sound plays when it lands.
    // Presses on the board are ignored until it has landed.
    virtual void animateMove(const EngineBoard& after, int transform, Square from, Square to,
                             int delayMs, Sound sound) = 0;
    // Runs `then` from the event loop once the move being shown has landed,
    // or soon when none travels. A view without animations runs it at once.
    virtual void afterMoveShown(std::function<void()> then) { then(); }
    // The piece on `square` follows the mouse; its square is shown empty.
    virtual void pickUp(Square square) = 0;
    // The held piece, if any, goes back to its square.
    virtual void putBack() = 0;

    // Plays after a running move animation has landed; the caller has
    // already decided that sound is on.
    virtual void playSound(Sound sound) = 0;
    // The system clipboard's text.
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // The application icon: image 0 or 1 of the blinking pair.
    virtual void setIconImage(int image) = 0;

    // The analysis pane: lines of the position on the board and the best
    // move's arrow; an empty report clears both.
    virtual void showAnalysis(const AnalysisShown&) {}
    virtual void showEvaluation(const EvaluationShown&) {}
    // A review's progress: done of total positions; total 0 hides it.
    virtual void showReviewProgress(int /*done*/, int /*total*/) {}
};

}  // namespace tamsel
