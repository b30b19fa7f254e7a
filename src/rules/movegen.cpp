/*
 * Generates moves by stepping through the mailbox from each of the mover's pieces, cutting
 * directions off with the square masks and testing eyes, legs and cannon screens. Each candidate
 * goes to tryMove, which makes it, keeps it only if the mover's general is safe and the ban allows
 * it, and unmakes it. playMove and takeBackMove keep the history records that the ban reads, and
 * perft walks the move tree through them.
 */
#include "rules/movegen.h"

#include <algorithm>

#include "rules/boardtransform.h"
#include "rules/geometry.h"

namespace tamsel {

namespace {

// One kind's mailbox offsets, how many of them are used, and how often a direction may repeat: 9
// for sliding pieces, otherwise 1.
struct KindDirections {
    std::array<int, 8> offsets;
    int count;
    int steps;
};

// Mailbox offsets per kind in generation order; black soldiers as listed,
// red soldiers negated.
constexpr std::array<KindDirections, kKinds> kDirections{{
    {{-1, +1, +13}, 3, 1},                           // soldier
    {{-12, -14, +12, +14}, 4, 1},                    // advisor
    {{-28, -24, +24, +28}, 4, 1},                    // elephant
    {{-11, -15, -25, -27, +11, +15, +25, +27}, 8, 1},  // horse
    {{-1, +1, -13, +13}, 4, 9},                      // cannon
    {{-1, +1, -13, +13}, 4, 9},                      // chariot
    {{-1, +1, -13, +13}, 4, 1},                      // general
}};

// Square offsets of the elephant's eye and the horse's leg, per direction.
constexpr std::array<int, 4> kElephantEye{-10, -8, +8, +10};
// Paired by index with the horse offsets, like kElephantEye with the elephant's: offset -25 (two
// rows up, one file right) has its leg at -9, the square directly above the horse.
constexpr std::array<int, 8> kHorseLeg{+1, -1, -9, -9, -1, +1, +9, +9};
// The horse's leg seen from the attacked square, per horse direction.
constexpr std::array<int, 8> kHorseAttackLeg{-8, -10, -8, -10, +8, +10, +8, +10};
constexpr std::array<int, 4> kRays{-1, +1, -13, +13};

// Returns the square one offset away, or -1 off the board; s must be a real square and the offset
// at most ±28.
inline int step(Square s, int offset) { return Mailbox[mailboxCell(s) + offset]; }

// The perpetual-check ban for a candidate already made on the board.
bool perpetualCheckForbids(const EngineBoard& board, const GameHistory& history,
                           PieceKind movedKind) {
    const int n = history.count;
    if (n < 5 || movedKind == kGeneral) return false;
    const int run = history.records[n - 1].quietRun;
    if (run < 5 || history.gaveCheck(n - 1)) return false;
    // The candidate would become record n, so the position it leaves is the one before record n +
    // 1 and is hashed with that parity.
    const PositionHash h = positionHash(board, n + 1);
    // Records n - 3, n - 5 and so on share that parity, and each one's hash is the position
    // reached by a move of the candidate's side. The search stops at n - run, because positions
    // from before the last capture cannot recur. With n = 10 and run 5 it checks j = 7 and then 5.
    for (int j = n - 3; j >= 0 && j >= n - run; j -= 2) {
        // Only the most recent match decides: the move is banned when the moves j - 1 and j - 3 of
        // the candidate's side both gave check.
        if (history.records[j].hash == h && history.gaveCheck(j - 1))
            return history.gaveCheck(j - 3);
    }
    return false;
}

// Makes the candidate, keeps it when the mover's general is safe and the ban
// allows it, and always unmakes it.
void tryMove(EngineBoard& board, const GameHistory& history, Square s, Square t,
             MoveList& list, CheckBan ban) {
    const Colour mover = board.colours[s];
    const PieceKind moved = board.kinds[s];
    // The destination's kind and colour are saved as raw values, kEmpty included, and written back
    // directly, so empty and captured squares are restored alike.
    const std::uint8_t capturedKind = board.kinds[t];
    const std::uint8_t capturedColour = board.colours[t];
    board.put(t, moved, mover);
    board.remove(s);

    // Looked up after the move, so a general that moved is found on its new square; a colour with
    // no general counts as safe, and the ban is tested only when the general is safe.
    const Square general = findGeneral(board, mover);
    const bool legal = !(general >= 0 && isAttacked(board, general, mover)) &&
                       !(ban == CheckBan::Apply && perpetualCheckForbids(board, history, moved));
    if (legal && list.count < MoveList::kCapacity) {
        list.moves[list.count++] = {static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(s)};
    }

    board.put(s, moved, mover);
    board.kinds[t] = capturedKind;
    board.colours[t] = capturedColour;
}

}  // namespace

bool MoveList::contains(Square origin, Square destination) const {
    for (int i = 0; i < count; ++i)
        if (moves[i].origin == origin && moves[i].destination == destination) return true;
    return false;
}

bool isAttacked(const EngineBoard& board, Square q, Colour c) {
    if (!isSquare(q)) return false;
    const Colour attacker = opponent(c);
    // Each ray is walked outward. The first piece met attacks if it is an enemy chariot or general
    // (the general case is the flying-general rule) or an adjacent enemy soldier off the blind
    // side. The second piece met attacks only as an enemy cannon, screened by the first.
    for (int r = 0; r < 4; ++r) {
        bool screened = false;
        Square t = q;
        for (int n = 1; n <= 9; ++n) {
            t = step(t, kRays[r]);
            if (t < 0) break;
            if (board.isEmpty(t)) continue;
            const bool theirs = board.colours[t] == attacker;
            const PieceKind k = board.kinds[t];
            if (!screened) {
                if (theirs && (k == kChariot || k == kGeneral)) return true;
                if (theirs && k == kSoldier && n == 1) {
                    // Soldiers never move backward, so an enemy soldier on the side toward c's
                    // back rank cannot capture on q. Sideways attacks need no river test, because
                    // q, holding c's general, lies in c's palace.
                    const int blindRay = c == kBlack ? -13 : +13;
                    if (kRays[r] != blindRay) return true;
                }
                screened = true;
            } else {
                if (theirs && k == kCannon) return true;
                break;
            }
        }
    }
    // Advisors and elephants never leave their own half, so only horses remain; h is where a horse
    // would stand, and kHorseAttackLeg gives its blocking square relative to q.
    for (int d = 0; d < 8; ++d) {
        const Square h = step(q, kDirections[kHorse].offsets[d]);
        if (h < 0 || board.colours[h] != attacker || board.kinds[h] != kHorse) continue;
        if (board.isEmpty(q + kHorseAttackLeg[d])) return true;
    }
    return false;
}

bool colourInCheck(const EngineBoard& board, Colour c) {
    const Square g = findGeneral(board, c);
    return g >= 0 && isAttacked(board, g, c);
}

void generateLegalMoves(EngineBoard& board, const GameHistory& history, Colour colour,
                        MoveList& list, CheckBan ban) {
    list.count = 0;
    for (Square s = 0; s < kSquares; ++s) {
        if (board.colours[s] != colour) continue;
        const PieceKind kind = board.kinds[s];
        if (kind >= kKinds) continue;
        const KindDirections& dirs = kDirections[kind];
        // Red soldiers advance toward row 0, so their offsets are negated and forward becomes -13.
        const int sign = (kind == kSoldier && colour == kRed) ? -1 : 1;
        for (int d = 0; d < dirs.count; ++d) {
            const int offset = sign * dirs.offsets[d];
            bool screened = false;
            Square t = s;
            for (int n = 0; n < dirs.steps; ++n) {
                t = step(t, offset);
                if (t < 0) break;
                // The mask ends a direction where the kind may not stand: outside the palace for
                // general and advisor, off the elephant points, or anything but forward for an
                // uncrossed soldier.
                if (!(squareMaskFor(colour, t) & kKindMask[kind])) break;
                if (!screened) {
                    if (board.colours[t] != colour) {
                        bool add = true;
                        // Eye and leg are square offsets from s and lie between s and an on-board
                        // t; an unscreened cannon may only move onto empty squares.
                        if (kind == kElephant) add = board.isEmpty(s + kElephantEye[d]);
                        else if (kind == kHorse) add = board.isEmpty(s + kHorseLeg[d]);
                        else if (kind == kCannon) add = board.isEmpty(t);
                        if (add) tryMove(board, history, s, t, list, ban);
                    }
                    if (!board.isEmpty(t)) {
                        // An occupied square ends every direction except a cannon's, which then
                        // looks beyond it for a capture.
                        if (kind != kCannon) break;
                        screened = true;
                    }
                } else if (!board.isEmpty(t)) {
                    if (board.colours[t] != colour) tryMove(board, history, s, t, list, ban);
                    break;
                }
            }
        }
    }
}

namespace {

bool basicMoveChecks(const EngineBoard& board, Square origin, Square destination) {
    return isSquare(origin) && isSquare(destination) && origin != destination &&
           board.colours[origin] != board.colours[destination];
}

}  // namespace

bool isLegalMove(EngineBoard& board, const GameHistory& history, Square origin,
                 Square destination, Colour colour, int transformCode) {
    if (!basicMoveChecks(board, origin, destination)) return false;
    MoveList list;
    transformBoard(board, transformCode);
    generateLegalMoves(board, history, colour, list);
    transformBoard(board, transformCode);
    // Moves are packed as origin * 100 + destination for transformMove: origin 70 and destination
    // 67 make 7067.
    const int mapped = transformMove(origin * 100 + destination, transformCode);
    return list.contains(mapped / 100, mapped % 100);
}

bool isLegalMoveAutoOrientation(EngineBoard& board, const GameHistory& history, Square origin,
                                Square destination, Colour colour) {
    if (!basicMoveChecks(board, origin, destination)) return false;
    MoveList list;
    if (lowerPalaceGeneralColour(board) == kBlack) {
        transformBoard(board, kHalfTurn);
        generateLegalMoves(board, history, colour, list);
        transformBoard(board, kHalfTurn);
        for (int i = 0; i < list.count; ++i) {
            // A half turn maps s to 89 - s, so each generated move is mapped back; for example 4
            // becomes 85.
            list.moves[i].origin = static_cast<std::uint8_t>(89 - list.moves[i].origin);
            list.moves[i].destination = static_cast<std::uint8_t>(89 - list.moves[i].destination);
        }
    } else {
        generateLegalMoves(board, history, colour, list);
    }
    return list.contains(origin, destination);
}

bool playMove(EngineBoard& board, GameHistory& history, Square origin, Square destination,
              std::uint32_t extra) {
    if (history.full() || !isSquare(origin) || !isSquare(destination) ||
        origin == destination || board.isEmpty(origin))
        return false;
    const int n = history.count;
    HistoryRecord& rec = history.records[n];
    rec.destination = static_cast<std::uint8_t>(destination);
    rec.origin = static_cast<std::uint8_t>(origin);
    rec.captured = board.kinds[destination];
    rec.gaveCheck = 0;
    rec.extra = extra;
    rec.hash = positionHash(board, n);
    // A capture resets the run to 0, and a quiet move adds 1 to the previous record's run: a
    // capture at record 3 followed by two quiet moves gives 0, 1, 2.
    rec.quietRun = board.isEmpty(destination)
                       ? static_cast<std::int16_t>(n == 0 ? 1 : history.records[n - 1].quietRun + 1)
                       : 0;
    history.count = static_cast<std::int16_t>(n + 1);
    const Colour mover = board.colours[origin];
    board.put(destination, board.kinds[origin], mover);
    board.remove(origin);
    // Set after the move, because it tests the opponent's general in the new position.
    rec.gaveCheck = colourInCheck(board, opponent(mover)) ? 1 : 0;
    return true;
}

bool takeBackMove(EngineBoard& board, GameHistory& history) {
    if (history.count <= 0) return false;
    const HistoryRecord& rec = history.records[--history.count];
    // The mover is read from the piece now on the destination; a captured piece comes back in the
    // opposite colour, and otherwise the destination is emptied.
    const Colour mover = board.colours[rec.destination];
    board.put(rec.origin, board.kinds[rec.destination], mover);
    if (rec.captured == kEmpty)
        board.remove(rec.destination);
    else
        board.put(rec.destination, rec.captured, opponent(mover));
    return true;
}

std::uint64_t perft(EngineBoard& board, GameHistory& history, Colour colour, int depth,
                    const std::atomic<bool>* stop) {
    if (depth <= 0) return 1;
    MoveList list;
    generateLegalMoves(board, history, colour, list);
    if (depth == 1) return static_cast<std::uint64_t>(list.count);
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        // Moves are made through playMove so the history grows and the ban sees the line; a move
        // refused because the history is full is skipped and adds nothing.
        if (!playMove(board, history, list.moves[i].origin, list.moves[i].destination)) {
            continue;
        }
        nodes += perft(board, history, opponent(colour), depth - 1, stop);
        takeBackMove(board, history);
    }
    return nodes;
}

}  // namespace tamsel
