// The game controller: the window's game logic without the widgets. It owns
// the game state and carries the handler names of the window's controls; the
// Qt window forwards each event to the handler of the same name, and the
// controller answers through the GameView. The flows of each concern live in
// their own classes, all working on the one GameState.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "game/play/clocks.h"
#include "game/players/computerturn.h"
#include "game/activities/demonstration.h"
#include "game/analysis/engineanalysis.h"
#include "game/play/gameends.h"
#include "game/files/gamefiles.h"
#include "game/play/gameflow.h"
#include "game/model/gamestate.h"
#include "game/activities/handicap.h"
#include "game/gameview.h"
#include "game/guardedview.h"
#include "game/modalgate.h"
#include "game/activities/newgameflow.h"
#include "game/players/negotiations.h"
#include "game/players/networkgame.h"
#include "game/play/playercommands.h"
#include "game/activities/positionsetup.h"
#include "game/activities/rankedplay.h"
#include "game/players/searchengine.h"
#include "game/store/userprofile.h"
#include "game/activities/studyflow.h"
#include "records/library.h"

namespace tamsel {

class GameController : public QObject {
    Q_OBJECT
public:
    GameController(GameView& view, SearchEngine& engine, QObject* parent = nullptr);
    // Abandons a running search and waits for its thread, so the engine can
    // be freed after the controller.
    ~GameController() override;

    // What the window draws and the tests observe; only the controller's
    // concerns change it.
    const GameState& state() const { return state_; }
    const InterfaceSettings& settings() const { return state_.settings; }
    const PlayerProfiles& profiles() const { return profiles_; }
    // Held while the window shows a modal dialog of its own, so that nothing
    // changes the game under it.
    ModalGate& gate() { return gate_; }

    // The state after start-up: no game, empty board, idle controls.
    void startUp();
    // Closing the window: keeps an unfinished ranked game in its profile,
    // abandons the search and waits for its thread.
    void shutDown();

    // The profiles chess.dat held. An unfinished ranked game that cannot be
    // resumed is removed, and the chat pane says so for it and for each
    // user the store already dropped one of (droppedGames).
    void loadProfiles(const PlayerProfiles& profiles, const std::vector<int>& droppedGames = {}) {
        ranked_.admitProfiles(profiles, droppedGames);
    }
    // The chat pane of a window with no game.
    void showIdleNotices() { newGame_.idleNotices(); }
    // The record library of the 棋书 menu.
    void loadLibrary(RecordLibrary library) { study_.setLibrary(std::move(library)); }
    const RecordLibrary& library() const { return study_.library(); }
    // The collection whose titles the list shows (1..13), 0 for none.
    int chosenBook() const { return study_.chosenBook(); }
    // Whether QiJuTimer runs (automatic replay, or a reply to come).
    bool qiJuTimerRunning() const { return study_.timerRunning(); }
    // The file Save writes to; " " when none has been chosen.
    const QString& gameFileName() const { return files_.fileName(); }
    // The settings dialog's values; a changed evaluation style restarts a
    // running search, a changed priority applies to it at once.
    void applySettings(const InterfaceSettings& settings);
    // Where the window stands, kept with the settings.
    void setWindowPlace(int left, int top);
    // The local player's name before any profile is chosen.
    void setPlayerName(const QString& name) { state_.myName = name; }
    // The deepest the search may go (the new-game dialog sets 50).
    void setMaxDepth(int depth) { state_.maxDepth = depth; }

    // Whether ChessTimer really runs. Tests that count clock seconds switch
    // it off and call ChessTimerTimer themselves.
    void setRealTimer(bool on);

    // Whether a search thread is alive or its end not yet taken over.
    bool searchRunning() const { return computer_.workerAlive(); }
    // The thinking thread's priority in the last search started (tests).
    int lastSearchPriority() const { return computer_.lastPriority(); }

    // Handlers, named after the window's controls. The board's presses
    // arrive as the shown square the window found under the pointer.
    void ChessImageMouseDown(MouseButton button, Square shown) {
        flow_.ChessImageMouseDown(button, shown);
    }
    void NewGameClick() { newGame_.NewGameClick(); }
    // A release after a press: dropping a dragged piece.
    void ChessImageMouseUp(MouseButton button, Square shown) {
        flow_.ChessImageMouseUp(button, shown);
    }
    void KaiZhanBtnClick() { flow_.KaiZhanBtnClick(); }
    void DirectFightClick() { flow_.DirectFightClick(); }
    void RuMenClick() { flow_.levelClick(kRuMen); }
    void ChuJiClick() { flow_.levelClick(kChuJi); }
    void ZhongJiClick() { flow_.levelClick(kZhongJi); }
    void GaoJiClick() { flow_.levelClick(kGaoJi); }
    void ZiYouJiClick() { flow_.levelClick(kZiYouJi); }
    void LeftRightBtnClick() { flow_.LeftRightBtnClick(); }
    void UpDownBtnClick() { flow_.UpDownBtnClick(); }
    void ForceMoveBtnClick() { computer_.ForceMoveBtnClick(); }
    void RepentBtnClick() { commands_.RepentBtnClick(); }
    void RedBtnClick() { commands_.RedBtnClick(); }
    void BlackBtnClick() { commands_.BlackBtnClick(); }
    void Com_RedClick() { commands_.Com_RedClick(); }
    void Com_BlackClick() { commands_.Com_BlackClick(); }
    void EndBtnClick() { ends_.EndBtnClick(); }
    void DrawItemClick() { ends_.DrawItemClick(); }
    void FailItemClick() { ends_.FailItemClick(); }
    void ChessTimerTimer() { clocks_.ChessTimerTimer(); }
    // Book1Click ... Book13Click: book is the item's place in the menu.
    void BookClick(int book) { study_.BookClick(book); }
    void QiJuListBoxDblClick(int index) { study_.QiJuListBoxDblClick(index); }
    void ChoiceButtonClick(int index) { study_.ChoiceButtonClick(index); }
    void ReadLabelClick() { study_.ReadLabelClick(); }
    // A game file named on the command line, or handed over by a later
    // start: studied as 读入 would, once no question is open; refused with a
    // message while a game or another activity holds the board.
    void openFileForStudy(const QString& path);
    void NextLabelClick() { study_.NextLabelClick(); }
    void BackLabelClick() { study_.BackLabelClick(); }
    void ZiDongClick(bool down) { study_.ZiDongClick(down); }
    void QiJuTimerTimer() { study_.QiJuTimerTimer(); }
    // A double click on the board: the hint while studying.
    void ChessImageDblClick() { study_.ChessImageDblClick(); }
    void SaveClick() { files_.SaveClick(); }
    void SaveAsClick() { files_.SaveAsClick(); }
    void RestoreQiJuClick() { files_.RestoreQiJuClick(); }
    // Esc in the waiting dialog: the network attempt is given up.
    void WaitingCancelled() { network_.WaitingCancelled(); }
    // Setting up a position: entering it, the board menu's items.
    void BaiJuReadClick() { setup_.BaiJuReadClick(); }
    void N10Click() { setup_.N10Click(); }
    void BaiJuClick() { setup_.BaiJuClick(); }
    void CopyFenClick() { setup_.CopyFenClick(); }
    void PasteFenClick() { setup_.PasteFenClick(); }
    void HongCheClick() { setup_.place(kChariot, kRed); }
    void HeiCheClick() { setup_.place(kChariot, kBlack); }
    void HongMaClick() { setup_.place(kHorse, kRed); }
    void HeiMaClick() { setup_.place(kHorse, kBlack); }
    void HongPaoClick() { setup_.place(kCannon, kRed); }
    void HeiPaoClick() { setup_.place(kCannon, kBlack); }
    void HongXiangClick() { setup_.place(kElephant, kRed); }
    void HeiXiangClick() { setup_.place(kElephant, kBlack); }
    void HongShiClick() { setup_.place(kAdvisor, kRed); }
    void HeiShiClick() { setup_.place(kAdvisor, kBlack); }
    void HongBingClick() { setup_.place(kSoldier, kRed); }
    void HeiBingClick() { setup_.place(kSoldier, kBlack); }
    void N9Click() { setup_.N9Click(); }
    void N11Click() { setup_.N11Click(); }
    // Handicap: a piece given, and all given pieces back.
    void RangZiClick() { handicap_.RangZiClick(); }
    void NewRAndBClick() { handicap_.NewRAndBClick(); }
    // 演示 / 结束演示.
    void YanShi_ChangeClick() { demo_.YanShi_ChangeClick(); }
    // The analysis pane: opened or closed, its line count, the graph's view
    // and a click on one of its points, the review and its cancel.
    void AnalysisPaneShown(bool open) { analysis_.AnalysisPaneShown(open); }
    void AnalysisLinesChange(int lines) { analysis_.AnalysisLinesChange(lines); }
    void EvalViewChange(bool redView) { analysis_.EvalViewChange(redView); }
    void EvalGraphClick(int ply) { analysis_.EvalGraphClick(ply); }
    void ReviewClick() { analysis_.ReviewClick(); }
    void ReviewCancel() { analysis_.ReviewCancel(); }
    const EngineAnalysis& analysis() const { return analysis_; }
    // Ctrl+A and Ctrl+Z.
    void levelUp() { flow_.levelStep(+1); }
    void levelDown() { flow_.levelStep(-1); }
    // F12; returns the new state for the settings' check box.
    bool toggleSound();
    // The application lost the focus, or the window is being dragged.
    void putBackHeldPiece() { flow_.putBack(); }
    // Cursor over the board: the hand over a piece that may be picked.
    bool showsHandOn(Square shown) const;
    // The board again, with the last move's marks (after the settings
    // dialog changed or put back the colour and size).
    void redraw() { flow_.redraw(true); }
    // The chat input's line: sent to the peers in a network game; outside
    // one nothing is sent and nothing shown.
    void TalkComboSend(const QString& text) { network_.TalkComboSend(text); }

    // A network role, as the new-game dialog's role buttons take it: host,
    // challenger or watcher, under `name` (empty: the default name). A
    // given address skips the address prompt.
    void startNetworkRole(NetworkRole role, const QString& name,
                          const std::optional<QString>& address = std::nullopt) {
        network_.startRole(role, name, address);
    }
    // The continue command in a network game: the chosen game file's
    // position text (board string, moves, "END.") is offered to the peer.
    bool offerNetworkContinuation(const std::string& positionText) {
        return negotiations_.offerContinuation(positionText);
    }
    // The set-up command in a network game: the peer is asked first.
    void askNetworkSetup() { negotiations_.askSetupFromBoard(); }
    // The network game as it stands (tests, the window's captions).
    const NetworkGame& networkGame() const { return network_; }
    // The TCP port to listen on and connect to (0: any free port to
    // listen on); by default 5790 or TAMSEL_NET_PORT.
    void setNetworkPort(quint16 port) { network_.setPort(port); }
    quint16 networkListeningPort() const { return network_.listeningPort(); }

public slots:
    // The computer's search has ended (or a ponder result is used at once).
    void ThinkDone() { computer_.ThinkDone(); }

private:
    GameState state_;
    PlayerProfiles profiles_;
    ModalGate gate_;
    GuardedView guardedView_;
    GameView& view_;
    SearchEngine& engine_;
    GameFlow flow_;
    ComputerTurn computer_;
    GameEnds ends_;
    PlayerCommands commands_;
    Clocks clocks_;
    RankedPlay ranked_;
    NewGameFlow newGame_;
    StudyFlow study_;
    GameFiles files_;
    Negotiations negotiations_;
    NetworkGame network_;
    PositionSetup setup_;
    Handicap handicap_;
    Demonstration demo_;
    EngineAnalysis analysis_;
};

}  // namespace tamsel
