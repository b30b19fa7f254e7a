// The main window: a borderless window with a caption bar of flat menu
// buttons, the board, the two player panels, the side buttons, the move
// list and the chat pane. It owns the engine and the game controller, shows
// what the controller asks for (it is the controller's GameView) and hands
// every event to the controller's handler of the same name.
//
// Its code is split by concern: tchessform.cpp shows what the controller
// asks for; tchessform_menus.cpp builds the caption bar and every menu;
// tchessform_layout.cpp builds and places the other controls for each board
// size; tchessform_wiring.cpp starts the program (chess.dat, engine, book,
// controller), and handles the window's own commands, keys and dragging.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/store/chessdatstore.h"
#include "game/gameview.h"
#include "game/interfacesettings.h"
#include "game/store/userprofile.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolButton;

namespace tamsel {

class AnalysisPane;
class BoardView;
class Engine;
class EngineAdapter;
class GameController;
class QiJuListBox;
class SoundPlayer;
class TalkRichView;
class TBeginForm;
class TChessSetForm;
class TWaitingForm;
class StallWatch;
class PositionTrace;

// The window's caption, which a second start looks for.
inline constexpr const char* kWindowCaption = "Tamsel1.46";

class TChessForm : public QMainWindow, public GameView {
    Q_OBJECT
public:
    explicit TChessForm(QWidget* parent = nullptr);
    ~TChessForm() override;

    // The rest of start-up: chess.dat, the engine and its book. False when
    // the program cannot run (the book is missing); the message is shown.
    bool startUp(const QString& bookPath);
    // Where chess.dat is read and written; by default next to the program
    // or in the user's data folder. Before startUp.
    void setChessDatPaths(const ChessDatPaths& paths) { chessDatPaths_ = paths; }
    // How a message that stops the program is shown (tests answer it).
    void setFatalMessage(std::function<void(const QString&)> show) { fatalMessage_ = std::move(show); }
    // Entries of the engine's transposition table (tests keep it small).
    void setTableEntries(std::size_t entries) { tableEntries_ = entries; }

    GameController& controller() { return *controller_; }
    BoardView& boardView() { return *boardView_; }
    QiJuListBox& moveList() { return *qiJuListBox_; }
    TalkRichView& talkPane() { return *talkRichView_; }
    TWaitingForm& waitingForm() { return *waitingForm_; }
    TBeginForm& beginForm() { return *beginForm_; }
    const InterfaceSettings& settings() const;
    // The control's widgets and menu items, by name (tests, the scripted play).
    QAbstractButton* button(Control control) const;
    QAction* action(Control control) const;
    // The board's right-click menus (tests).
    QMenu* boardMenu(BoardMenu menu) const;
    // Book1 ... Book13 of the 棋书 menu (tests, the scripted study).
    QAction* bookAction(int book) const { return bookActions_.at(book - 1); }
    // Where the record library is read from at start-up; by default the
    // folder "library" in the program's data folder.
    void setLibraryFolder(const QString& folder) { libraryFolder_ = folder; }

    // A second start of the program asked this one to show itself.
    void raiseFromOtherInstance();
    // Lays the window out for a board size (the settings' preview and OK).
    void applyBoardSize(int size);

    // GameView.
    void setControlEnabled(Control control, bool enabled) override;
    void setControlChecked(Control control, bool checked) override;
    void setLabel(Label label, const QString& text, LabelColour colour) override;
    void setLabelColour(Label label, LabelColour colour) override;
    void setPicture(Panel panel, Picture picture) override;
    void showPlayerPanels(bool shown) override;
    void setMyPanelUpper(bool upper) override;
    void addMoveLine(const QString& line) override;
    void removeLastMoveLine() override;
    void clearMoveList() override;
    void selectLastMoveLine() override;
    void setMoveListColoured(bool coloured) override;
    void showRecordTitles(const QStringList& titles) override;
    void addChatLine(const QString& text, ChatKind kind, const QString& sender) override;
    void clearChat() override;
    void setChatNames(const QString& own, const QString& opponent) override;
    void addChoiceButtons(const QStringList& captions) override;
    bool ask(const Question& question) override;
    void showMessage(const QString& text) override;
    QString chooseFileToOpen(const FileChoice& choice) override;
    QString chooseFileToSave(const FileChoice& choice) override;
    std::optional<QString> promptText(const TextPrompt& prompt) override;
    NewGameChoice chooseNewGame(const NewGameOffer& offer) override;
    void showWaiting(const QString& text) override;
    void closeWaiting() override;
    void setControlText(Control control, const QString& text) override;
    void popupBoardMenu(BoardMenu menu) override;
    void showBoard(const EngineBoard& shown, int transform, Square lastFrom,
                   Square lastTo) override;
    void animateMove(const EngineBoard& after, int transform, Square from, Square to, int delayMs,
                     Sound sound) override;
    void afterMoveShown(std::function<void()> then) override;
    void pickUp(Square square) override;
    void putBack() override;
    void playSound(Sound sound) override;
    void setIconImage(int image) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    void showAnalysis(const AnalysisShown& analysis) override;
    void showEvaluation(const EvaluationShown& evaluation) override;
    void showReviewProgress(int done, int total) override;
    // The analysis window and its menu item (tests, screenshots).
    AnalysisPane& analysisPane() { return *analysisPane_; }
    QAction* analysisAction() const { return analysisAction_; }

    // The longest time the user-interface thread went without handling its
    // watch timer while the computer was thinking, in milliseconds.
    qint64 longestStallWhileThinking() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct PlayerPanel {
        QFrame* frame = nullptr;
        QLabel* picture = nullptr;
        QLabel* name = nullptr;
        QLabel* time = nullptr;
        Picture shownPicture = Picture::Person;
    };

    void buildCaptionBar();
    void buildMenus();
    void buildBoardMenus();
    void buildPanels();
    void buildButtons();
    void buildChat();
    // The analysis window, opened by its item in `menu` (tchessform_analysis.cpp).
    void buildAnalysis(QMenu* menu);
    void buildTray();
    QAction* addAction(QMenu* menu, Control control, const char* text);
    // The 棋书 items take their captions from the library; the check follows
    // the collection the list shows.
    void showBookCaptions();
    void showChosenBook();
    QToolButton* addButton(Control control, const QString& text, const char* hint,
                           bool checkable = false);
    void layoutControls();
    void applySettings(const InterfaceSettings& settings);
    QByteArray traceText() const;
    bool available(Control control) const;
    void refreshEnabled(Control control);

    void openMenu(int index);
    void MenuTimerTimer();
    bool handleKey(QKeyEvent* event);

    void QuitChessClick();
    void InterfaceSetItemClick();
    void ChessHelpClick();
    void GuanYuClick();
    void MyHomePageClick();
    void KeepFrontClick();
    void centreOnScreen();
    void animationLanded();
    void waitForLanding();
    void playNow(Sound sound);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EngineAdapter> adapter_;
    std::unique_ptr<GameController> controller_;

    QWidget* central_ = nullptr;
    QWidget* captionBar_ = nullptr;
    QLabel* iconLabel_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    QToolButton* minimiseButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    std::array<QToolButton*, 8> menuButtons_{};
    std::array<QMenu*, 8> menus_{};
    std::array<QAction*, 13> bookActions_{};
    QMenu* handicapMenu_ = nullptr;
    QMenu* setupMenu_ = nullptr;
    QMenu* demoMenu_ = nullptr;
    QTimer menuTimer_;
    int openMenu_ = -1;
    int lastClosedMenu_ = -1;
    QElapsedTimer lastClosedAt_;

    QFrame* chessPanel_ = nullptr;
    BoardView* boardView_ = nullptr;
    PlayerPanel myPanel_;
    PlayerPanel enemyPanel_;
    bool myPanelUpper_ = false;
    QiJuListBox* qiJuListBox_ = nullptr;
    TalkRichView* talkRichView_ = nullptr;
    QComboBox* talkCombo_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    std::array<QIcon, 2> icons_;
    TChessSetForm* settingsForm_ = nullptr;
    AnalysisPane* analysisPane_ = nullptr;
    QAction* analysisAction_ = nullptr;
    TWaitingForm* waitingForm_ = nullptr;
    TBeginForm* beginForm_ = nullptr;
    SoundPlayer* soundPlayer_ = nullptr;

    QHash<int, QList<QAbstractButton*>> buttons_;
    QHash<int, QList<QAction*>> actions_;
    QHash<int, bool> requestedEnabled_;

    // The settings until the controller exists to own them.
    InterfaceSettings initialSettings_;
    std::unique_ptr<ChessDatStore> store_;
    std::optional<ChessDatPaths> chessDatPaths_;
    std::function<void(const QString&)> fatalMessage_;
    std::size_t tableEntries_ = 0;
    QString libraryFolder_;
    bool compactScreen_ = false;
    int screenHeight_ = 1024;

    // A board the controller wants shown while a move is still travelling,
    // and the sounds that follow that move.
    struct PendingBoard {
        EngineBoard board;
        int transform;
        Square from;
        Square to;
    };
    std::optional<PendingBoard> pendingBoard_;
    std::vector<Sound> pendingSounds_;
    std::vector<std::function<void()>> afterLanding_;

    std::optional<QPoint> dragOffset_;
    StallWatch* stallWatch_ = nullptr;
    PositionTrace* trace_ = nullptr;
    bool asking_ = false;
    bool shuttingDown_ = false;
};

}  // namespace tamsel
