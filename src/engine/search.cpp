// The search: iterative deepening over an alpha-beta root search, interior
// nodes with principal-variation re-searches, null move, check, recapture,
// repeated-check and mate-threat extensions, and a capture-only quiescence
// search. Scores are from the side to move's view; 20000 is infinity and a
// side without a legal move at ply p scores p - 20001.
#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/repetition.h"

namespace tamsel {

namespace {

constexpr int kInfinity = 20000;
// Beyond this an iteration's score means a mate has been seen.
constexpr int kMateSeen = 19950;
// Iterations with a score this large do not rebuild their line from the table.
constexpr int kRebuildLimit = 19995;
// A null-move score this low means the opponent mates after a pass.
constexpr int kMateThreat = -19800;
constexpr int kPlyLimit = 50;
constexpr int kRootQuietLimit = 100;
constexpr int kInteriorQuietLimit = 120;
constexpr int kRootHistoryLimit = 520;
constexpr int kInteriorHistoryLimit = 512;
// Times of the node counter between clock readings (a power of two).
constexpr std::uint64_t kCheckInterval = 2048;

// Values of the first evaluation style, used to tell an even exchange.
constexpr int kExchangeValue[kKinds] = {60, 180, 200, 440, 510, 1060, 10000};

}  // namespace

int Engine::evaluateHere() const {
    return evaluate(position_.board, position_.sideToMove, position_.ply, position_.counts, phase_,
                    EvalStyle);
}

BonusContext Engine::bonusContext(NodeKind kind, SearchMove tableMove) const {
    const SearchPosition& p = position_;
    BonusContext c;
    c.kind = kind;
    c.tableMove = tableMove;
    c.recaptureSquare = p.pathLength > 0 ? p.lastRecord().destination : -1;
    // Row 1 as it stands: the root resets only its length when an iteration
    // starts, so the columns still hold the previous iteration's line.
    c.lineMove = line_[1][p.ply];
    c.killers = &killers_.ply[p.ply];
    return c;
}

// The line of this node becomes `move` followed by the child's line.
void Engine::copyChildLine(SearchMove move) {
    const int ply = position_.ply;
    auto& row = line_[ply];
    const auto& child = line_[ply + 1];
    row[ply] = move;
    const int length = lineLength_[ply + 1];
    for (int j = ply + 1; j < length; ++j) row[j] = child[j];
    lineLength_[ply] = length > ply + 1 ? length : ply + 1;
}

// Reads the stop request, the node limit and the clock. Pondering ignores
// the clock until the ponder becomes a think.
void Engine::checkTime() {
    if (stopSearch.load(std::memory_order_relaxed)) {
        deadlineTick_ = 0;
        stop_ = true;
    }
    if (nodeLimit != 0 && nodes_ + quiescenceNodes_ >= nodeLimit) {
        deadlineTick_ = 0;
        stop_ = true;
    }
    if (pondering()) return;
    currentTick_ = now();
    if (currentTick_ - startTick_ > HardTimeMs) {
        deadlineTick_ = 0;
        stop_ = true;
    } else if (currentTick_ > deadlineTick_ && iterationDepth_ > LevelCode + 5) {
        if (extensionAllowed_ && scoreDropped_) {
            // The score fell in this iteration: give it one more soft period.
            extensionAllowed_ = false;
            deadlineTick_ += SoftTimeMs;
        } else {
            deadlineTick_ = 0;
            stop_ = true;
        }
    }
}

void Engine::iterativeDeepening() {
    SearchPosition& p = position_;

    // Step 1. Fresh ordering aids and clock.
    history_.clear();
    killers_.clear();
    if (thinkState.load(std::memory_order_relaxed) == kThinking) lastScoreLow = false;
    startTick_ = currentTick_ = now();
    deadlineTick_ = startTick_ + SoftTimeMs;
    nodes_ = quiescenceNodes_ = 0;
    quiescenceSinceCheck_ = 0;
    extensionAllowed_ = true;
    DisplayLine.length = 2;
    completedDepth_ = 0;
    phase_ = selectEvalPhase(p.counts, p.pathLength);
    const int rootPly = p.ply;

    // The line tables have kMaxPly columns; deeper iterations could not be recorded.
    const int maxDepth = std::min(MaxDepth, kMaxPly - 2);
    for (int depth = 1; depth <= maxDepth; ++depth) {
        // Step 2. One iteration.
        followLine_ = true;
        iterationDepth_ = depth;
        const int score = rootSearch(-kInfinity, kInfinity, depth);
        lastIterationScore_ = score;

        // Step 3. A stopped iteration leaves the previous one's move.
        if (stop_) {
            publishMove(engineMoveOf(DisplayLine.moves[1]));
            break;
        }
        publishMove(lineLength_[1] > 1 ? engineMoveOf(line_[1][1]) : 0);
        completedDepth_ = depth;

        // Step 4. Killer moves stay, their scores are forgotten.
        killers_.resetScores();

        // Step 5. A line cut short by table hits is completed from the table.
        if (depth - 1 >= lineLength_[1] && depth > 1 && std::abs(score) < kRebuildLimit &&
            searchVerdict == kVerdictNone)
            rebuildLine(depth, depth);

        // Step 6. Publish the line.
        DisplayLine.length = lineLength_[1];
        for (int j = 1; j < lineLength_[1]; ++j) DisplayLine.moves[j] = line_[1][j];

        // Step 7.
        if (!pondering())
            lastScoreLow = score < 15 && thinkState.load(std::memory_order_relaxed) == kThinking;

        if (observer_) {
            const bool several = rootLines > 1 && !ranked_.empty();
            // The best line may have been completed from the table above.
            if (several && ranked_.front().line.at(0) == DisplayLine.at(0))
                ranked_.front().line = DisplayLine;
            observer_({depth, score, nodes_, quiescenceNodes_, now() - startTick_, DisplayLine,
                       several ? &ranked_ : nullptr});
        }

        // Step 8. Would the next iteration still fit in the time?
        if (LevelCode >= 0 && !pondering()) {
            const std::int64_t used = now() - startTick_;
            if (depth == LevelCode + 4 && used * 10 > HardTimeMs * 7) break;
            if (depth >= LevelCode + 5 && used >= SoftTimeMs &&
                deadlineTick_ - startTick_ - used < 6 * used)
                break;
        }

        // Step 9. A mate has been seen.
        if (score >= kMateSeen || score <= -kMateSeen) break;
    }

    // Step 10.
    currentTick_ = deadlineTick_ + 1;
    while (p.ply > rootPly) p.unmakeMove();
}

int Engine::rootSearch(int alpha, int beta, int depth) {
    SearchPosition& p = position_;

    // Step 1.
    lineLength_[1] = 1;
    stop_ = false;

    // Step 2. The position stands for the third time: nothing to search.
    if (p.quietCount >= 6) {
        int seen = 0;
        for (int j = p.pathLength - 2; j >= 0 && j >= p.pathLength - p.quietCount; j -= 2)
            seen += p.path[j].hash == p.hash;
        if (seen > 2) {
            searchVerdict = kVerdictRepetition;
            return 0;
        }
    }

    // Step 3.
    SearchMove tableMove = 0;
    TableHit hit;
    if (table_->probe(p.hash, p.ply, hit)) tableMove = hit.move;
    const bool inCheck = p.sideToMoveInCheck();
    if (p.pathLength > 0) p.path[p.pathLength - 1].gaveCheck = inCheck;
    const int extension = inCheck ? 1 : 0;
    scoreDropped_ = false;

    // Step 4.
    SearchMoveList list;
    p.generateAll(list, history_);
    BonusContext context = bonusContext(NodeKind::Root, tableMove);
    if (p.pathLength == 0) context.recaptureSquare = -1;
    applyBonuses(list, context, followLine_);
    int best = -kInfinity;
    int legalMoves = 0;
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, rootLines));
    const int alphaIn = alpha;
    ranked_.clear();

    // Step 5.
    while (const SearchMove move = pickNext(list)) {
        if (excludedAtRoot(move)) continue;
        // With several lines wanted a move need only beat the last of them
        // to get its exact score.
        const int floor = wanted == 1          ? alpha
                          : ranked_.size() < wanted ? alphaIn
                                                    : std::max(alphaIn, ranked_.back().score);
        p.makeMove(move);
        const bool legal = !p.moverInCheck(inCheck);
        int score = -kInfinity;
        if (legal) {
            ++legalMoves;
            ++nodes_;
            // The full test here: a root position may have come in with the
            // opponent already in check.
            const bool givesCheck = p.sideToMoveInCheck();
            p.path[p.pathLength - 1].gaveCheck = givesCheck;
            score = -interiorSearch(-beta, -floor, depth + extension - 1, true, givesCheck);
        }
        p.unmakeMove();
        if (stop_) return best;
        if (wanted > 1 && legal && score > floor) rankLine(move, score, wanted);

        // Step 6. No cut-off at the root: every move gets an exact score.
        if (legal && score > best) {
            best = score;
            if (score > alpha) {
                if (p.board.isEmpty(destinationOf(move))) killers_.offer(p.ply, move, score);
                history_.add(move, depth, kRootHistoryLimit);
                if (score + 20 < lastIterationScore_) scoreDropped_ = true;
                table_->store(p.hash, p.ply, score, move, depth, Bound::Exact);
                copyChildLine(move);
                alpha = score;
            }
        }
    }

    // Step 7.
    if (legalMoves == 0) {
        alpha = best = -kInfinity;
        searchVerdict = kVerdictNoMove;
    }
    if (alpha == kInfinity - 1) {
        searchVerdict = kVerdictMates;
    } else {
        if (p.quietCount > kRootQuietLimit) return 0;
        // A forced move needs no more thought once it has been looked at.
        if (legalMoves == 1 && depth > 2) stopSearch.store(true, std::memory_order_relaxed);
    }

    // Step 8.
    return best;
}

// Files the root move just searched, with its child's line, among the best
// `wanted` lines.
void Engine::rankLine(SearchMove move, int score, std::size_t wanted) {
    RankedLine entry;
    entry.score = score;
    entry.line.moves[1] = move;
    const int childLength = lineLength_[2];
    for (int j = 2; j < childLength; ++j) entry.line.moves[j] = line_[2][j];
    entry.line.length = std::max(childLength, 2);
    const auto at = std::find_if(ranked_.begin(), ranked_.end(),
                                 [score](const RankedLine& r) { return r.score < score; });
    ranked_.insert(at, entry);
    if (ranked_.size() > wanted) ranked_.pop_back();
}

int Engine::interiorSearch(int alpha, int beta, int depth, bool nullAllowed, bool inCheck) {
    SearchPosition& p = position_;
    const int ply = p.ply;
    // The line is reset before any early return, so a parent never copies
    // the stale line of an earlier sibling.
    lineLength_[ply] = ply;

    // Step 1. Stop request and clock.
    if (nodes_ % kCheckInterval == 0 || stopSearch.load(std::memory_order_relaxed)) checkTime();

    // Step 2. Repeated positions.
    const RepetitionResult repetition = repetitionResult(p);
    switch (repetition) {
        case kRepetition: return chaseScore(p);
        case kDistantCheck: return 20;
        case kOpponentPerpetual: return kInfinity - ply;
        case kOwnPerpetual: return ply - kInfinity;
        case kNoRepetition: break;
    }

    // Step 3 (done above).

    // Step 4. Transposition table.
    SearchMove tableMove = 0;
    TableHit hit;
    if (table_->probe(p.hash, ply, hit)) {
        if (hit.depth >= depth) {
            if (hit.bound == Bound::Exact) return hit.value;
            if (hit.bound == Bound::Lower && hit.value >= beta) return hit.value;
            if (hit.bound == Bound::Upper && hit.value <= alpha) return hit.value;
        }
        // A recent fail-low here says a pass will not fail high either.
        if (hit.depth >= depth - 2 && hit.bound == Bound::Upper && hit.value < beta)
            nullAllowed = false;
        tableMove = hit.move;
    }

    // Step 5. Extensions: check, an even exchange on one square, or a
    // repeated check that keeps returning to the same squares.
    int extension = 0;
    const int length = p.pathLength;
    if (inCheck) {
        extension = 1;
    } else if (ply > 2 && [&] {
                   const HistoryRecord& last = p.path[length - 1];
                   const HistoryRecord& before = p.path[length - 2];
                   return last.destination == before.destination && last.captured != kEmpty &&
                          before.captured != kEmpty &&
                          std::abs(kExchangeValue[last.captured] -
                                   kExchangeValue[before.captured]) < 100;
               }()) {
        extension = 1;
    } else if (length > 4 && repetition != kDistantCheck) {
        const HistoryRecord* r = &p.path[length - 1];  // r[-k] is k plies further back
        if (r[-1].gaveCheck && r[-3].gaveCheck && r[0].destination == r[-2].origin &&
            r[-3].destination == r[-1].origin)
            extension = 1;
    }

    // Step 6. Ply limit.
    if (ply >= kPlyLimit) return evaluateHere();

    // Step 7. Null move.
    if (!inCheck && nullAllowed && depth + extension >= 4) {
        const PieceCounts& c = p.counts;
        const int majors = c.of(kBlack, kChariot) + c.of(kRed, kChariot) + c.of(kBlack, kHorse) +
                           c.of(kRed, kHorse) + c.of(kBlack, kCannon) + c.of(kRed, kCannon);
        const int minors = c.of(kBlack, kElephant) + c.of(kRed, kElephant) +
                           c.of(kBlack, kAdvisor) + c.of(kRed, kAdvisor) +
                           c.of(kBlack, kSoldier) + c.of(kRed, kSoldier);
        const int material = majors + minors / 6;
        if (material > 4 || depth + extension > 6) {
            const int reduction = material > 4 && depth + extension > 6 ? 4 : 3;
            p.makeNullMove();
            const int score =
                -interiorSearch(-beta, -beta + 1, depth + extension - reduction, false, false);
            p.undoNullMove();
            if (stop_) return 0;
            if (score >= beta) {
                table_->store(p.hash, ply, score, 0, depth, Bound::Lower);
                return score;
            }
            if (score < kMateThreat) ++extension;
        }
    }

    // Step 8.
    // In check the extension keeps the depth above 0: the side to move is not in check here.
    if (depth + extension <= 0) return quiescenceSearch(alpha, beta, false);

    // Step 9.
    SearchMoveList list;
    p.generateAll(list, history_);
    applyBonuses(list, bonusContext(NodeKind::Interior, tableMove), followLine_);
    const int alphaAtEntry = alpha;
    int best = -kInfinity;
    SearchMove bestMove = 0;
    bool lineFound = false;
    bool anyLegal = false;

    // Step 10. The first move gets the full window; later ones must first
    // beat alpha in a null window.
    while (const SearchMove move = pickNext(list)) {
        p.makeMove(move);
        table_->prefetch(p.hash);
        const bool legal = !p.moverInCheck(inCheck);
        int score = -kInfinity;
        if (legal) {
            anyLegal = true;
            ++nodes_;
            const bool givesCheck = p.moveGaveCheck();
            p.path[p.pathLength - 1].gaveCheck = givesCheck;
            const int childDepth = depth + extension - 1;
            if (lineFound) {
                score = -interiorSearch(-alpha - 1, -alpha, childDepth, true, givesCheck);
                if (score > alpha && score < beta)
                    score = -interiorSearch(-beta, -alpha, childDepth, true, givesCheck);
            } else {
                score = -interiorSearch(-beta, -alpha, childDepth, true, givesCheck);
            }
        }
        p.unmakeMove();
        if (stop_) return best;

        // Step 11.
        if (legal && score > best) {
            best = score;
            if (score > alpha) {
                history_.add(move, depth, kInteriorHistoryLimit);
                bestMove = move;
                if (score >= beta) {
                    if (p.board.isEmpty(destinationOf(move))) killers_.offer(ply, move, score);
                    table_->store(p.hash, ply, score, move, depth, Bound::Lower);
                    return best;
                }
                lineFound = true;
                copyChildLine(move);
                alpha = score;
            }
        }
    }

    // Step 12.
    if (!anyLegal) {
        alpha = best = ply - kInfinity - 1;
    } else if (p.quietCount > kInteriorQuietLimit) {
        return 0;
    }

    // Step 13.
    if (alpha > alphaAtEntry) {
        const SearchMove lineMove = lineLength_[ply] > ply ? line_[ply][ply] : 0;
        table_->store(p.hash, ply, alpha, lineMove, depth, Bound::Exact);
    } else {
        table_->store(p.hash, ply, alpha, bestMove, depth, Bound::Upper);
    }
    return best;
}

int Engine::quiescenceSearch(int alpha, int beta, bool inCheck) {
    SearchPosition& p = position_;
    const int ply = p.ply;

    // Step 1. A capture sequence can run to millions of nodes with no
    // interior node in between, so it reads the stop request and the clock
    // on its own count too.
    lineLength_[ply] = ply;
    if (++quiescenceSinceCheck_ >= kCheckInterval || stopSearch.load(std::memory_order_relaxed)) {
        quiescenceSinceCheck_ = 0;
        checkTime();
    }
    if (stop_) return 0;

    // Step 2. Standing pat.
    const int staticValue = evaluateHere();
    if (ply >= kPlyLimit || staticValue >= beta) return staticValue;
    if (staticValue > alpha) alpha = staticValue;

    // Step 3.
    SearchMoveList list;
    p.generateCaptures(list);
    if (list.count == 0) return staticValue;
    applyBonuses(list, bonusContext(NodeKind::Interior, 0), followLine_);

    // Step 4.
    int best = -kInfinity;
    bool anyLegal = false;
    while (const SearchMove move = pickNext(list)) {
        p.makeMove(move);
        const bool legal = !p.moverInCheck(inCheck);
        int score = -kInfinity;
        if (legal) {
            anyLegal = true;
            ++quiescenceNodes_;
            score = -quiescenceSearch(-beta, -alpha, p.moveGaveCheck());
        }
        p.unmakeMove();
        if (stop_) return best;
        if (legal && score > best) {
            best = score;
            if (score >= beta) return beta;
            if (score > alpha) {
                alpha = score;
                copyChildLine(move);
            }
        }
    }

    // Step 5. Best can fall below the static value: captures are forced here.
    return anyLegal ? best : staticValue;
}

// Writes the table's moves from the root on as the line, as far as they are
// moves of the side to move that do not leave its general attacked.
void Engine::rebuildLine(int depth, int remaining) {
    if (remaining == 0) return;
    SearchPosition& p = position_;
    TableHit hit;
    if (!table_->probe(p.hash, p.ply, hit) || hit.move == 0) return;
    const Square from = originOf(hit.move), to = destinationOf(hit.move);
    if (from >= kSquares || to >= kSquares) return;
    // Only the side to move's own piece may move: a key collision must not
    // move an empty square or the opponent's piece.
    if (p.board.colours[from] != p.sideToMove || p.board.colours[to] == p.sideToMove) return;
    const int column = depth - remaining + 1;
    line_[1][column] = hit.move;
    lineLength_[1] = column + 1;
    p.makeMove(hit.move);
    if (!p.moverInCheck()) rebuildLine(depth, remaining - 1);
    p.unmakeMove();
}

}  // namespace tamsel
