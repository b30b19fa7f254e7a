/*
 * Runs a UCI engine for the analysis pane and the evaluation graph. boardShown schedules refresh
 * through a zero-interval timer. refresh turns the shown board into a canonical FEN and either
 * keeps the running search (same FEN) or starts an infinite one. linesArrived stores the best
 * line's red-view score per ply in the graph maps and redraws. A review uses the same client
 * instead: ReviewClick builds every position of the game, reviewNext searches each to a fixed
 * depth, searchEnded scores it and moves on, and finishReview reports the turning points.
 * reviewing_ keeps refresh and live lines out while a review runs.
 */
#include "game/analysis/engineanalysis.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "game/activities/studyflow.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/shown.h"
#include "platform/datafolder.h"
#include "records/movetext.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// Moves of a line written out in the pane.
constexpr int kShownMoves = 10;
// A move must lose at least this much to count as a turning point.
constexpr int kTurningDrop = 50;
// Only the largest drops are reported, at most this many.
constexpr int kTurningPoints = 3;
// Scores at least this far from zero are mates (a mate in n is 30000 - n).
constexpr int kMateBound = 20000;

// Mates show as moves to mate, with a negative count meaning being mated. Other scores are
// centipawns shown as pawns with a sign, so 125 gives "+1.25" and -40 gives "-0.40".
QString scoreText(const uci::Score& score) {
    if (score.mate) {
        if (score.value > 0) return shown(std::to_string(score.value) + "步杀");
        if (score.value < 0) return shown("被" + std::to_string(-score.value) + "步杀");
        return shown("被杀");
    }
    return QString::asprintf("%+.2f", score.value / 100.0);
}

QString speedText(std::uint64_t nps) {
    // Rounded to the nearest thousand: 849500 gives 850.
    return shown(std::to_string((nps + 500) / 1000) + "千步/秒");
}

// The Chinese text of a line of moves (our notation) from a canonical board.
QString lineText(const EngineBoard& canonical, const std::vector<std::string>& moves) {
    // The moves are played on a copy with a fresh history. The text stops at ten moves, or at the
    // first move that does not parse, has no text, or cannot be played. Only the valid beginning
    // of the line is shown.
    EngineBoard board = canonical;
    auto history = std::make_unique<GameHistory>();
    QStringList words;
    for (const std::string& m : moves) {
        if (words.size() == kShownMoves) break;
        Square from, to;
        if (!parseCoordinateMove(m, from, to)) break;
        const std::string text = MoveText(board, from, to);
        if (text.empty() || !playMove(board, *history, from, to)) break;
        words << shown(text);
    }
    return words.join(' ');
}

// Negates the scores of black-to-move positions: +80 for black becomes -80.
int redView(int score, Colour side) { return side == kRed ? score : -score; }

}  // namespace

QString fairyStockfishProgram() {
    // The usual system folders are tried first, then the search path.
    const QString found = QStandardPaths::findExecutable(
        QStringLiteral("fairy-stockfish"), {QStringLiteral("/usr/games"), QStringLiteral("/usr/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("fairy-stockfish"))
                           : found;
}

QString analysisEngineProgram(const AnalysisSettings& settings) {
    switch (settings.engine) {
    case AnalysisEngine::kOwn:
        // The program folder's engine is returned without checking that it exists.
        return QString::fromStdString((programFolder() / "tamsel-engine").string());
    case AnalysisEngine::kFairyStockfish:
        return fairyStockfishProgram();
    case AnalysisEngine::kOther: {
        const QString path = QString::fromStdString(settings.otherPath).trimmed();
        if (path.isEmpty()) return {};
        const QFileInfo info(path);
        // An absolute path is accepted only as an executable regular file. A bare name is looked
        // up on the search path.
        if (info.isAbsolute()) return info.isExecutable() && info.isFile() ? path : QString();
        return QStandardPaths::findExecutable(path);
    }
    }
    return {};
}

EngineAnalysis::EngineAnalysis(GameState& state, GameView& view, StudyFlow& study)
    : state_(state), view_(view), study_(study) {
    // Starting the timer again while it is pending only restarts it, so many board changes in one
    // pass of the event loop give one refresh.
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(0);
    QObject::connect(&refreshTimer_, &QTimer::timeout, [this] { refresh(); });
}

EngineAnalysis::~EngineAnalysis() = default;

void EngineAnalysis::AnalysisPaneShown(bool open) {
    // A repeated state is ignored. On opening, analysed_ is cleared so a search starts even on an
    // unchanged position. Closing abandons any review and ends the engine.
    if (open == open_) return;
    open_ = open;
    if (open) {
        analysed_.reset();
        refresh();
        return;
    }
    reviewing_ = false;
    analysed_.reset();
    refreshTimer_.stop();
    retireClient();
    view_.showReviewProgress(0, 0);
    view_.showAnalysis({});
}

void EngineAnalysis::AnalysisLinesChange(int lines) {
    // The count is kept between 1 and 5 (0 gives 1, 9 gives 5). analysed_ is cleared so the search
    // restarts with the new line count.
    state_.settings.analysis.lines = std::clamp(lines, 1, 5);
    analysed_.reset();
    refresh();
}

void EngineAnalysis::EvalViewChange(bool redView) {
    state_.settings.analysis.redView = redView;
    showGraph();
}

void EngineAnalysis::settingsChanged(const AnalysisSettings& old) {
    const AnalysisSettings& now = state_.settings.analysis;
    // A different engine, or a different path, ends the old client and abandons any review.
    if (now.engine != old.engine || now.otherPath != old.otherPath) {
        retireClient();
        reviewing_ = false;
        view_.showReviewProgress(0, 0);
    }
    if (now.lines != old.lines || !client_) analysed_.reset();
    if (now.redView != old.redView) showGraph();
    refresh();
}

void EngineAnalysis::retireClient() {
    if (!client_) return;
    // Disconnecting first keeps a retiring client's signals away from handlers that read client_,
    // which is about to change.
    client_->disconnect();
    client_->quit();
    // Deleted from the event loop, by when the engine has gone.
    client_->deleteLater();
    client_ = nullptr;
}

void EngineAnalysis::boardShown() {
    if (open_) refreshTimer_.start();
}

bool EngineAnalysis::analysable() const {
    const GameState& s = state_;
    // Analysis runs outside a game, or in study, guess or setup mode.
    return !s.inGame || s.mode.study() || s.mode.guess() || s.mode.setup();
}

bool EngineAnalysis::reviewAvailable() const {
    return open_ && !reviewing_ && analysable() && state_.history.count > 0;
}

std::optional<EngineAnalysis::Position> EngineAnalysis::currentPosition() const {
    const GameState& s = state_;
    Position p;
    p.canonical = s.board;
    transformBoard(p.canonical, s.shownTransform);
    p.ply = s.history.count;
    if (s.history.count > 0) {
        // The side that did not make the last move.
        p.side = p.canonical.colours[s.history.last().destination] == kRed ? kBlack : kRed;
    } else {
        p.side = s.sideToMove == static_cast<std::uint8_t>(kBlack) ? kBlack : kRed;
    }
    // The FEN is parsed back as a check. A FEN that does not parse gives no position, which
    // refresh reports as incomplete.
    p.fen = toFen(p.canonical, p.side);
    EngineBoard check;
    Colour side;
    if (!parseFen(p.fen, check, side)) return std::nullopt;
    return p;
}

bool EngineAnalysis::ensureEngine() {
    if (client_ && client_->running()) return true;
    // A client that failed is not restarted. It stays until it is retired by closing the pane or
    // changing the engine settings.
    if (client_ && client_->state() == UciClient::State::Failed) return false;
    const AnalysisSettings& settings = state_.settings.analysis;
    program_ = analysisEngineProgram(settings);
    if (program_.isEmpty()) {
        showStatus(shown(settings.engine == AnalysisEngine::kFairyStockfish
                             ? "没有安装 fairy-stockfish，请在设置中另选分析引擎"
                             : "找不到分析引擎，请在设置中选择"));
        return false;
    }
    client_ = new UciClient(&owner_);
    UciClient* client = client_;
    // Using the client as the connection context ends these connections when that client is
    // deleted.
    QObject::connect(client, &UciClient::linesChanged, client, [this] { linesArrived(); });
    QObject::connect(client, &UciClient::searchFinished, client, [this] { searchEnded(); });
    QObject::connect(client, &UciClient::failed, client, [this] { engineFailed(); });
    UciClient::Settings uci;
    // The rank base is set only for these two engines; any other keeps UciClient's default.
    if (settings.engine == AnalysisEngine::kOwn) uci.rankBase = 0;
    if (settings.engine == AnalysisEngine::kFairyStockfish) uci.rankBase = 1;
    client->start(program_, uci);
    // Returns true while the engine is still starting, so analyse is queued on a client that may
    // not be ready yet.
    return true;
}

void EngineAnalysis::refresh() {
    if (!open_ || reviewing_) return;
    if (!analysable()) {
        analysed_.reset();
        if (client_) client_->stopSearch();
        showStatus(shown("对局进行中，分析暂停"));
        return;
    }
    const std::optional<Position> p = currentPosition();
    if (!p) {
        analysed_.reset();
        if (client_) client_->stopSearch();
        showStatus(shown("局面不完整，无法分析"));
        return;
    }
    const int transform = state_.shownTransform;
    // An unchanged FEN with a running engine keeps its search. Only the arrow is redrawn, and only
    // if the board was turned.
    if (analysed_ && analysed_->fen == p->fen && client_ && client_->running()) {
        // The same position, perhaps turned: the arrow follows the board.
        if (transform != analysedTransform_) {
            analysedTransform_ = transform;
            showLines();
        }
        showGraph();
        return;
    }
    if (!ensureEngine()) return;
    analysed_ = p;
    analysedTransform_ = transform;
    // Resetting these makes lastFirstLineMs measure from this position change.
    firstLineSeen_ = false;
    sinceChange_.start();
    client_->analyse(p->fen, state_.settings.analysis.lines, "go infinite");
    showStatus(shown(client_->state() == UciClient::State::Starting ? "分析引擎启动中…"
                                                                     : "分析中…"));
    showGraph();
}

void EngineAnalysis::showStatus(const QString& status) {
    AnalysisShown report;
    report.engine = client_ ? client_->engineName() : QString();
    report.status = status;
    view_.showAnalysis(report);
}

void EngineAnalysis::linesArrived() {
    if (reviewing_ || !analysed_) return;
    if (!firstLineSeen_) {
        firstLineSeen_ = true;
        // Nanoseconds become milliseconds, for example 2500000 gives 2.5.
        firstLineMs_ = sinceChange_.nsecsElapsed() / 1e6;
    }
    const auto lines = client_->lines().lines();
    if (!lines.empty())
        recordScore(analysed_->ply, analysed_->fen,
                    redView(lines.front().score.sortable(), analysed_->side),
                    lines.front().depth, analysed_->side);
    showLines();
    showGraph();
}

void EngineAnalysis::showLines() {
    if (!analysed_ || !client_) return;
    AnalysisShown report;
    report.engine = client_->engineName();
    const auto lines = client_->lines().lines();
    if (client_->state() == UciClient::State::Searching)
        report.status = shown("分析中…");
    for (const uci::PvLine& line : lines) {
        report.lines.push_back({scoreText(line.score), line.depth, speedText(line.nps),
                                lineText(analysed_->canonical, line.moves)});
    }
    if (!lines.empty()) {
        Square from, to;
        // The arrow is the best line's first move, mapped into the orientation the search was
        // started in.
        if (parseCoordinateMove(lines.front().moves.front(), from, to)) {
            report.arrowFrom = transformSquare(from, analysedTransform_);
            report.arrowTo = transformSquare(to, analysedTransform_);
        }
    }
    view_.showAnalysis(report);
}

void EngineAnalysis::searchEnded() {
    if (reviewing_) {
        // In a review each finished search belongs to reviewPositions_[reviewIndex_], and the next
        // search starts only after this one is scored.
        const Position& p = reviewPositions_[reviewIndex_];
        const auto lines = client_->lines().lines();
        if (!lines.empty()) {
            recordScore(p.ply, p.fen, redView(lines.front().score.sortable(), p.side),
                        lines.front().depth, p.side);
        } else {
            // No line: a side without a move has lost.
            MoveList moves;
            EngineBoard board = p.canonical;
            auto history = std::make_unique<GameHistory>();
            generateLegalMoves(board, *history, p.side, moves);
            // With no legal move, the side to move is scored as lost. Depth 99 makes shallower
            // searches of the same position leave that score in place.
            if (moves.count == 0) recordScore(p.ply, p.fen, redView(-30000, p.side), 99, p.side);
        }
        reviewBest_[reviewIndex_] = client_->bestMove();
        ++reviewIndex_;
        view_.showReviewProgress(static_cast<int>(reviewIndex_),
                                 static_cast<int>(reviewPositions_.size()));
        if (reviewIndex_ == reviewPositions_.size()) {
            finishReview();
        } else {
            reviewNext();
        }
        return;
    }
    // A live search ends by itself only where there is nothing to search.
    if (analysed_ && client_->lines().empty()) showStatus(shown("此局面无棋可走"));
}

void EngineAnalysis::engineFailed() {
    // The failed client is kept, so ensureEngine refuses until it is retired.
    const QString text = client_->failureText();
    const bool wasReviewing = reviewing_;
    reviewing_ = false;
    analysed_.reset();
    if (wasReviewing) view_.showReviewProgress(0, 0);
    showStatus(shown(text + "（重新打开分析窗口或在设置中更换引擎后再试）"));
}

void EngineAnalysis::recordScore(int ply, const std::string& fen, int redScore, int depth,
                                 Colour side) {
    // A different FEN at this ply erases it and every later ply from all four maps. For the same
    // FEN a stored deeper result is kept: depth 20 stored and 18 offered keeps the stored score,
    // while equal or greater depth replaces it.
    const auto known = plyFens_.find(ply);
    if (known != plyFens_.end() && known->second != fen) {
        // Another line of play from here: what followed no longer belongs.
        plyFens_.erase(plyFens_.lower_bound(ply), plyFens_.end());
        redScores_.erase(redScores_.lower_bound(ply), redScores_.end());
        plyDepths_.erase(plyDepths_.lower_bound(ply), plyDepths_.end());
        plySides_.erase(plySides_.lower_bound(ply), plySides_.end());
    } else if (known != plyFens_.end() && plyDepths_[ply] > depth) {
        return;
    }
    plyFens_[ply] = fen;
    redScores_[ply] = redScore;
    plyDepths_[ply] = depth;
    plySides_[ply] = side;
}

std::vector<int> EngineAnalysis::turningPoints() const {
    std::vector<std::pair<int, int>> drops;  // loss, ply
    for (const auto& [ply, score] : redScores_) {
        const auto before = redScores_.find(ply - 1);
        const auto mover = plySides_.find(ply - 1);
        if (before == redScores_.end() || mover == plySides_.end()) continue;
        // Ply p's move was made by the side to move at p - 1, and the loss is measured from that
        // side's view. With red moving from 120 to 30, the loss is 90, which counts since it is at
        // least 50.
        const int loss = mover->second == kRed ? before->second - score : score - before->second;
        // A reviewed move the engine itself would have played is no mistake,
        // whatever its two searches said; nor one it named no better move for.
        const std::size_t i = static_cast<std::size_t>(ply - 1);
        if (i < reviewBest_.size() && i < reviewMoves_.size()) {
            Square bf, bt;
            if (!parseCoordinateMove(reviewBest_[i], bf, bt) ||
                std::pair(bf, bt) == reviewMoves_[i])
                continue;
        }
        if (loss >= kTurningDrop) drops.push_back({loss, ply});
    }
    // Sorted by loss, largest first; the chosen plies are then put back in game order.
    std::sort(drops.rbegin(), drops.rend());
    std::vector<int> plies;
    for (std::size_t i = 0; i < drops.size() && i < kTurningPoints; ++i)
        plies.push_back(drops[i].second);
    std::sort(plies.begin(), plies.end());
    return plies;
}

void EngineAnalysis::showGraph() {
    const GameState& s = state_;
    EvaluationShown graph;
    graph.redView = s.settings.analysis.redView;
    graph.current = s.history.count;
    // The vector reaches the later of the last scored ply and the current ply. Plies with no score
    // stay empty.
    const int last = std::max(redScores_.empty() ? 0 : redScores_.rbegin()->first, graph.current);
    graph.scores.resize(static_cast<std::size_t>(last) + 1);
    for (const auto& [ply, score] : redScores_) {
        const auto side = plySides_.find(ply);
        // In the side-to-move view only black-to-move plies are negated.
        const bool flip = !graph.redView && side != plySides_.end() && side->second == kBlack;
        graph.scores[static_cast<std::size_t>(ply)] = flip ? -score : score;
    }
    graph.turningPoints = turningPoints();
    view_.showEvaluation(graph);
}

void EngineAnalysis::EvalGraphClick(int ply) {
    StudyFlow& study = study_;
    const GameState& s = state_;
    if (!study.studying() || reviewing_ || ply < 0) return;
    // Steps back until the ply is reached, stopping when a step changes nothing or a choice is
    // pending.
    while (s.history.count > ply && !s.choicePending) {
        const int before = s.history.count;
        study.BackLabelClick();
        if (s.history.count == before) break;
    }
    // Forwards one step at a time: a record's reply follows on its timer.
    if (s.history.count < ply && !s.choicePending && !study.timerRunning()) study.NextLabelClick();
}

std::vector<std::pair<Square, Square>> EngineAnalysis::reviewedGame(EngineBoard& start) const {
    const GameState& s = state_;
    const std::optional<Position> now = currentPosition();
    if (!now) return {};
    // The game played so far, back to its first position.
    start = now->canonical;
    // Taking back every move on a copy of the history recovers the starting board and the moves in
    // order. Any failed takeback yields no game.
    auto history = std::make_unique<GameHistory>(s.history);
    std::vector<std::pair<Square, Square>> moves(static_cast<std::size_t>(s.history.count));
    for (std::size_t i = moves.size(); i-- > 0;) {
        const HistoryRecord rec = history->last();
        if (!takeBackMove(start, *history)) return {};
        moves[i] = {rec.origin, rec.destination};
    }
    // A studied game is reviewed whole, not only as far as it is shown,
    // while what is shown follows its main line.
    const std::optional<GameTree> studied = study_.studiedGame();
    // The studied main line replaces the played moves only if it starts from the same board, is
    // longer, and begins with exactly the moves played.
    if (!studied || studied->start != start || studied->main.nodes.size() <= moves.size())
        return moves;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const GameNode& node = studied->main.nodes[i];
        if (std::pair(node.from, node.to) != moves[i]) return moves;
    }
    moves.clear();
    for (const GameNode& node : studied->main.nodes) moves.emplace_back(node.from, node.to);
    return moves;
}

void EngineAnalysis::ReviewClick() {
    if (!reviewAvailable() || !ensureEngine()) return;
    EngineBoard board;
    const std::vector<std::pair<Square, Square>> moves = reviewedGame(board);
    if (moves.empty()) return;
    const std::size_t n = moves.size();
    // n moves give n + 1 positions, the last being the position after the final move.
    reviewPositions_.assign(n + 1, Position{});
    reviewMoves_ = moves;
    reviewBest_.assign(n + 1, {});
    auto history = std::make_unique<GameHistory>();
    for (std::size_t i = 0; i <= n; ++i) {
        Position& p = reviewPositions_[i];
        p.canonical = board;
        p.ply = static_cast<int>(i);
        if (i < n) {
            // Each side comes from the colour of the piece moved, not from alternation. The final
            // position's side is the opponent of the last mover.
            p.side = board.colours[moves[i].first] == kBlack ? kBlack : kRed;
        } else {
            p.side = n > 0 ? opponent(reviewPositions_[n - 1].side) : Colour{kRed};
        }
        p.fen = toFen(board, p.side);
        if (i < n && !playMove(board, *history, moves[i].first, moves[i].second)) {
            // A move the board cannot take ends the review there.
            reviewPositions_.resize(i + 1);
            reviewMoves_.resize(i);
            reviewBest_.resize(i + 1);
            break;
        }
    }
    const int total = static_cast<int>(reviewPositions_.size());
    reviewing_ = true;
    reviewIndex_ = 0;
    analysed_.reset();
    showStatus(shown("复盘中…"));
    view_.showReviewProgress(0, total);
    reviewNext();
}

void EngineAnalysis::reviewNext() {
    // The depth is kept between 1 and 50, and a review asks for one line only.
    const int depth = std::clamp(state_.settings.analysis.reviewDepth, 1, 50);
    client_->analyse(reviewPositions_[reviewIndex_].fen, 1, "go depth " + std::to_string(depth));
}

void EngineAnalysis::ReviewCancel() {
    if (!reviewing_) return;
    reviewing_ = false;
    if (client_) client_->stopSearch();
    view_.showReviewProgress(0, 0);
    showGraph();
    // analysed_ was cleared when the review began, so refresh starts a fresh live search.
    refresh();
}

void EngineAnalysis::finishReview() {
    reviewing_ = false;
    view_.showReviewProgress(0, 0);
    GameView& view = view_;
    const std::vector<int> points = turningPoints();
    view.addChatLine(shown("复盘结果"), ChatKind::Heading);
    if (points.empty()) view.addChatLine(shown("没有明显的失误。"), ChatKind::Notice);
    for (int ply : points) {
        const std::size_t i = static_cast<std::size_t>(ply - 1);
        const Position& before = reviewPositions_[i];
        const auto [from, to] = reviewMoves_[i];
        // Scores as the mover sees them, before and after the move.
        const int sign = before.side == kRed ? 1 : -1;
        const int was = sign * redScores_[ply - 1], is = sign * redScores_[ply];
        std::string verdict;
        // Walking into a mate is checked first, then a missed mate. Otherwise the verdict gives
        // the loss in centipawns: 150 before and 40 after is a loss of 110.
        if (is <= -kMateBound) {
            verdict = "走进杀局";
        } else if (was >= kMateBound) {
            verdict = "错过杀棋";
        } else {
            verdict = "失分" + std::to_string(was - is);
        }
        std::string text = "第" + std::to_string(ply) + "步 " +
                           MoveText(before.canonical, from, to) + " " + verdict;
        Square bf, bt;
        // A better move is named only when it parses and differs from the move played.
        if (parseCoordinateMove(reviewBest_[i], bf, bt) && !(bf == from && bt == to))
            text += "，较好的是" + MoveText(before.canonical, bf, bt);
        view.addChatLine(shown(text), ChatKind::Notice);
    }
    showGraph();
    refresh();
}

}  // namespace tamsel
