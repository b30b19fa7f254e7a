/*
 * Keeps the search's position in step with the moves it tries. setUp copies the board and the
 * game's history into the path, and resetRoot recomputes the hash, the piece counts and both
 * generals' squares. makeMove and unmakeMove, and the null-move pair, then update all of these
 * incrementally, pushing one HistoryRecord per ply onto the path. Each make needs its matching
 * undo in reverse order, because undoing restores the hash from the record and the quiet count
 * from savedQuiet_, which is indexed by ply. The check tests read the last record to skip the
 * attack test when a move cannot have changed the answer.
 */
#include "engine/searchposition.h"

#include "engine/movetables.h"
#include "rules/geometry.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// Both side keys: XOR-ing them in flips the parity of the hash.
inline PositionHash parityToggle() { return kSideKeys[0] ^ kSideKeys[1]; }

// These kinds are the ones counted in counts.majors.
bool isMajor(PieceKind k) { return k == kChariot || k == kHorse || k == kCannon; }

// Searches the palace squares first, as that is where the general is expected, then the whole
// board. Returns -1 when the colour has no general.
Square locateGeneral(const EngineBoard& board, Colour c) {
    for (Square s : kPalace[c])
        if (board.kinds[s] == kGeneral && board.colours[s] == c) return s;
    for (Square s = 0; s < kSquares; ++s)
        if (board.kinds[s] == kGeneral && board.colours[s] == c) return s;
    return -1;
}

}  // namespace

void SearchPosition::setUp(const EngineBoard& position, const GameHistory& history, Colour side) {
    board = position;
    const int n = history.count;
    for (int i = 0; i < n; ++i) path[i] = history.records[i];
    pathLength = n;
    // The quiet count carries on from the game's last record, or starts at 0 when the history is
    // empty.
    quietCount = n > 0 ? history.records[n - 1].quietRun : 0;
    sideToMove = side;
    opponent = tamsel::opponent(side);
    resetRoot();
}

void SearchPosition::resetRoot() {
    ply = 1;
    // The hash depends on pathLength, which is why each make and unmake below toggles
    // parityToggle().
    hash = positionHash(board, pathLength);
    counts = countPieces(board);
    general = {locateGeneral(board, kBlack), locateGeneral(board, kRed)};
}

bool SearchPosition::playOnPath(SearchMove move) {
    const Square from = originOf(move), to = destinationOf(move);
    // Every check runs before anything is written, so a rejected move leaves the position
    // unchanged.
    if (pathLength >= kMaxHistory || !isSquare(from) || !isSquare(to) || from == to ||
        board.isEmpty(from) || board.kinds[from] >= kKinds)
        return false;
    HistoryRecord& rec = path[pathLength];
    rec.destination = static_cast<std::uint8_t>(to);
    rec.origin = static_cast<std::uint8_t>(from);
    rec.captured = board.kinds[to];
    rec.gaveCheck = 0;
    rec.extra = 0;
    // The record keeps the hash from before the move, recomputed from scratch here.
    rec.hash = positionHash(board, pathLength);
    quietCount = board.isEmpty(to) ? quietCount + 1 : 0;
    rec.quietRun = static_cast<std::int16_t>(quietCount);
    ++pathLength;
    // put must come before remove, because it reads the mover's kind and colour from the origin.
    board.put(to, board.kinds[from], board.colours[from]);
    board.remove(from);
    return true;
}

// Nothing is validated here: the move must be the side to move's and the path must have room. The
// record's hash is the pre-move value, and unmakeMove restores it directly.
void SearchPosition::makeMove(SearchMove move) {
    const Square from = originOf(move), to = destinationOf(move);
    HistoryRecord& rec = path[pathLength];
    rec.hash = hash;
    hash ^= parityToggle();
    rec.destination = static_cast<std::uint8_t>(to);
    rec.origin = static_cast<std::uint8_t>(from);
    rec.gaveCheck = 0;
    const PieceKind kind = board.kinds[from];
    const std::uint8_t captured = board.kinds[to];
    rec.captured = captured;
    hash ^= pieceKey(kind, sideToMove, from);
    // Saved by ply because a capture resets the count, and that cannot be reversed by
    // decrementing.
    savedQuiet_[ply] = static_cast<std::int16_t>(quietCount);
    if (captured == kEmpty) {
        ++quietCount;
    } else {
        hash ^= pieceKey(captured, opponent, to);
        --counts.count[opponent * kKinds + captured];
        if (isMajor(captured)) --counts.majors;
        // A captured general becomes -1, so the check tests report false for that side.
        if (captured == kGeneral) general[opponent] = -1;
        quietCount = 0;
    }
    board.kinds[to] = kind;
    board.colours[to] = sideToMove;
    board.kinds[from] = kEmpty;
    board.colours[from] = kEmpty;
    if (kind == kGeneral) general[sideToMove] = to;
    ++pathLength;
    ++ply;
    hash ^= pieceKey(kind, sideToMove, to);
    std::swap(sideToMove, opponent);
}

void SearchPosition::unmakeMove() {
    --pathLength;
    --ply;
    // Swapping first makes sideToMove the side that moved again, which the restore steps below
    // rely on.
    std::swap(sideToMove, opponent);
    const HistoryRecord& rec = path[pathLength];
    hash = rec.hash;
    quietCount = savedQuiet_[ply];
    const Square from = rec.origin, to = rec.destination;
    // The record does not store the mover's kind, so it is read back from the destination.
    const PieceKind kind = board.kinds[to];
    board.kinds[from] = kind;
    board.colours[from] = sideToMove;
    if (kind == kGeneral) general[sideToMove] = from;
    if (rec.captured == kEmpty) {
        board.kinds[to] = kEmpty;
        board.colours[to] = kEmpty;
    } else {
        board.kinds[to] = rec.captured;
        board.colours[to] = opponent;
        ++counts.count[opponent * kKinds + rec.captured];
        if (isMajor(rec.captured)) ++counts.majors;
        if (rec.captured == kGeneral) general[opponent] = to;
    }
}

// The record has origin and destination 0 and no capture. Only the parity toggles, and quietCount
// is not saved because undoNullMove simply decrements it.
void SearchPosition::makeNullMove() {
    HistoryRecord& rec = path[pathLength];
    rec.hash = hash;
    rec.destination = 0;
    rec.origin = 0;
    rec.captured = kEmpty;
    rec.gaveCheck = 0;
    hash ^= parityToggle();
    std::swap(sideToMove, opponent);
    ++quietCount;
    ++ply;
    ++pathLength;
}

void SearchPosition::undoNullMove() {
    --pathLength;
    --ply;
    --quietCount;
    std::swap(sideToMove, opponent);
    hash ^= parityToggle();
}

bool SearchPosition::moverInCheck(bool wasInCheck) const {
    // After makeMove the mover is `opponent`, so its general is the one tested.
    const Square g = general[opponent];
    if (g < 0) return false;
    if (!wasInCheck) {
        const HistoryRecord& r = lastRecord();
        const auto& relation = kGeneralRelation[g];
        if (board.kinds[r.destination] != kGeneral &&
            !(relation[r.origin] & (kOnGeneralLine | kGeneralHorseLeg)) &&
            !(relation[r.destination] & kOnGeneralLine))
            return false;
    }
    return isAttacked(board, g, opponent);
}

bool SearchPosition::moveGaveCheck() const {
    const Square g = general[sideToMove];
    if (g < 0) return false;
    const HistoryRecord& r = lastRecord();
    const auto& relation = kGeneralRelation[g];
    // The destination also matters when it is a horse-jump point of the general, because a horse
    // landing there may give check.
    if (!(relation[r.origin] & (kOnGeneralLine | kGeneralHorseLeg)) &&
        !(relation[r.destination] & (kOnGeneralLine | kGeneralHorseJump)))
        return false;
    return isAttacked(board, g, sideToMove);
}

bool SearchPosition::sideToMoveInCheck() const {
    const Square g = general[sideToMove];
    return g >= 0 && isAttacked(board, g, sideToMove);
}

bool SearchPosition::isLegal(SearchMove move) {
    const Square from = originOf(move), to = destinationOf(move);
    // Cheap rejections come first, before generating the full move list.
    if (!isSquare(from) || !isSquare(to) || board.colours[from] != sideToMove) return false;
    SearchMoveList list;
    // An empty history table is used because only membership matters, not the scores.
    generateAll(list, HistoryTable{});
    bool found = false;
    for (int i = 0; i < list.count && !found; ++i) found = list.entries[i].move == move;
    if (!found) return false;
    makeMove(move);
    // The default wasInCheck of true always runs the full attack test.
    const bool legal = !moverInCheck();
    unmakeMove();
    return legal;
}

std::uint64_t searchPerft(SearchPosition& position, int depth) {
    // Depth 0 counts the current position as one leaf, and depth 1 returns the number of legal
    // moves without recursing.
    if (depth <= 0) return 1;
    static const HistoryTable kNoHistory{};
    SearchMoveList list;
    position.generateAll(list, kNoHistory);
    // Computed once before the loop, so that moverInCheck can skip the attack test for moves that
    // cannot expose the general.
    const bool inCheck = position.sideToMoveInCheck();
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        position.makeMove(list.entries[i].move);
        if (!position.moverInCheck(inCheck)) nodes += depth == 1 ? 1 : searchPerft(position, depth - 1);
        position.unmakeMove();
    }
    return nodes;
}

}  // namespace tamsel
