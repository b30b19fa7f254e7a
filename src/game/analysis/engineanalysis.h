// The analysis pane's side of the controller: a UCI engine (ours, the
// system's Fairy-Stockfish, or one the user names) runs on the position shown
// whenever the pane is open and no game is being played, its lines go to the
// pane and its best move to the board as an arrow; a new position stops the
// search and starts the next. The scores it sees make the evaluation graph,
// and a review (复盘) searches every position of the game to a fixed depth.
// Nothing the engine reports changes the game: it only fills the pane.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/analysis/analysisshown.h"
#include "game/interfacesettings.h"
#include "rules/engineboard.h"
#include "uci/uciclient.h"

namespace tamsel {

struct GameState;
class GameView;
class StudyFlow;

// The program the settings choose, empty when it is not there (no
// fairy-stockfish installed, no program named).
QString analysisEngineProgram(const AnalysisSettings& settings);
// The system's fairy-stockfish, empty when it is not installed.
QString fairyStockfishProgram();

class EngineAnalysis {
public:
    EngineAnalysis(GameState& state, GameView& view, StudyFlow& study);
    ~EngineAnalysis();

    // The pane was opened or closed: the engine starts or ends with it.
    void AnalysisPaneShown(bool open);
    // The pane's line count (MultiPV), 1..5.
    void AnalysisLinesChange(int lines);
    // The graph's point of view: red's, or the side to move's.
    void EvalViewChange(bool redView);
    // A point of the graph: the study goes back (or one step on) to that ply.
    void EvalGraphClick(int ply);
    // 复盘: every position of the game on the board, at the review depth.
    void ReviewClick();
    void ReviewCancel();

    // The board shown has changed (every change passes here).
    void boardShown();
    // The settings changed; a different engine is started afresh.
    void settingsChanged(const AnalysisSettings& old);

    bool paneOpen() const { return open_; }
    bool reviewing() const { return reviewing_; }
    // Whether there is a game or record whose moves a review can search.
    bool reviewAvailable() const;
    const UciClient* client() const { return client_; }
    // Milliseconds from the last position change to its first line shown;
    // -1 until one is shown.
    double lastFirstLineMs() const { return firstLineMs_; }
    // The red-view scores of the plies, as the graph has them.
    const std::map<int, int>& plyScores() const { return redScores_; }

private:
    struct Position {
        std::string fen;
        EngineBoard canonical;
        Colour side = kRed;
        int ply = 0;
    };
    std::optional<Position> currentPosition() const;
    bool analysable() const;
    void refresh();
    // False, with the reason shown, when no engine can run.
    bool ensureEngine();
    void linesArrived();
    void searchEnded();
    void engineFailed();
    void showStatus(const QString& status);
    void showLines();
    void recordScore(int ply, const std::string& fen, int redScore, int depth, Colour side);
    void showGraph();
    std::vector<int> turningPoints() const;
    void reviewNext();
    void finishReview();

    // Ends the engine without waiting for it; its client goes later.
    void retireClient();

    GameState& state_;
    GameView& view_;
    StudyFlow& study_;
    // Owns the clients, so one retired but not yet deleted goes with it.
    QObject owner_;
    UciClient* client_ = nullptr;
    QString program_;
    bool open_ = false;
    QTimer refreshTimer_;
    // The position being analysed live.
    std::optional<Position> analysed_;
    int analysedTransform_ = 1;
    QElapsedTimer sinceChange_;
    double firstLineMs_ = -1;
    bool firstLineSeen_ = false;
    // The graph: per ply the position's FEN, its red-view score and the
    // depth it came from.
    std::map<int, std::string> plyFens_;
    std::map<int, int> redScores_;
    std::map<int, int> plyDepths_;
    std::map<int, Colour> plySides_;
    // The review.
    bool reviewing_ = false;
    std::vector<Position> reviewPositions_;
    // The moves a review goes through from `start` (canonical): the game
    // played so far, or the studied game's whole main line while the moves
    // shown follow it.
    std::vector<std::pair<Square, Square>> reviewedGame(EngineBoard& start) const;
    std::vector<std::pair<Square, Square>> reviewMoves_;  // canonical, move i leads to ply i + 1
    std::vector<std::string> reviewBest_;                 // the engine's move per ply
    std::size_t reviewIndex_ = 0;
};

}  // namespace tamsel
