#include "records/movecode.h"

#include <cstdlib>

#include "records/movetext.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

int digitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Files are numbered 1..9 from each side's own right hand.
int columnOfFile(Colour colour, int file) {
    return colour == kRed ? 9 - file : file - 1;
}
int fileOfColumn(Colour colour, int column) {
    return colour == kRed ? 9 - column : column + 1;
}
// Row step of one move forward.
int forwardStep(Colour colour) {
    return colour == kRed ? -1 : 1;
}

bool holds(const EngineBoard& board, Square s, PieceKind kind, Colour colour) {
    return !board.isEmpty(s) && board.kinds[s] == kind && board.colours[s] == colour;
}

// Destination of the piece at (row, column) for an action digit and a
// distance or file digit; -1 when the digits describe no move of its kind.
Square targetOf(PieceKind kind, Colour colour, int row, int column, int action, int digit) {
    if (digit < 1 || digit > 9 || (action != 0 && action != 1 && action != 2)) return -1;
    const int direction = action == 1 ? forwardStep(colour) : -forwardStep(colour);
    int toRow = row, toColumn = column;
    switch (kind) {
        case kChariot:
        case kCannon:
        case kGeneral:
        case kSoldier:
            if (action == 0) {
                toColumn = columnOfFile(colour, digit);
            } else {
                if (kind == kSoldier && action == 2) return -1;
                toRow = row + direction * digit;
            }
            break;
        case kHorse:
        case kElephant:
        case kAdvisor: {
            if (action == 0) return -1;
            const int step = std::abs(fileOfColumn(colour, column) - digit);
            int rows = 0;
            if (kind == kHorse) rows = step == 2 ? 1 : step == 1 ? 2 : 0;
            if (kind == kElephant) rows = step == 2 ? 2 : 0;
            if (kind == kAdvisor) rows = step == 1 ? 1 : 0;
            if (rows == 0) return -1;
            toColumn = columnOfFile(colour, digit);
            toRow = row + direction * rows;
            break;
        }
        default:
            return -1;
    }
    if (toRow < 0 || toRow >= kRows || toColumn < 0 || toColumn >= kFiles) return -1;
    const Square to = makeSquare(toRow, toColumn);
    return to == makeSquare(row, column) ? -1 : to;
}

// First square of the column holding the piece, scanning down (rows 0..9)
// or up (rows 9..0); -1 if none.
Square scanColumn(const EngineBoard& board, int column, bool down, PieceKind kind, Colour colour) {
    for (int i = 0; i < kRows; ++i) {
        const Square s = makeSquare(down ? i : kRows - 1 - i, column);
        if (holds(board, s, kind, colour)) return s;
    }
    return -1;
}

void decodePlain(EngineBoard& board, const GameHistory& history, std::string_view code,
                 DecodedMove& out) {
    PieceKind kind;
    Colour colour;
    if (!pieceOfCodeLetter(code[0], kind, colour)) return;
    const int file = digitOf(code[1]);
    if (file < 1 || file > 9) return;
    const int action = digitOf(code[2]);
    const int digit = digitOf(code[3]);
    const int column = columnOfFile(colour, file);

    Square from = scanColumn(board, column, true, kind, colour);
    if (from < 0) return;
    Square to = targetOf(kind, colour, rowOf(from), column, action, digit);
    // Two pieces of a kind on one file: the upper one is tried first, the
    // lower one when the upper one cannot make the move.
    if (kind != kGeneral &&
        (to < 0 || !isLegalMoveAutoOrientation(board, history, from, to, colour))) {
        from = scanColumn(board, column, false, kind, colour);
        to = targetOf(kind, colour, rowOf(from), column, action, digit);
    }
    out.from = from;
    out.to = to;
}

void decodeFrontRear(const EngineBoard& board, std::string_view code, DecodedMove& out) {
    const char letter = code[1];
    switch (letter | 0x20) {
        case 'c':
        case 'p':
        case 'm':
        case 'b':
            break;
        default:
            return;
    }
    PieceKind kind;
    Colour colour;
    if (!pieceOfCodeLetter(letter, kind, colour)) return;
    const bool front = (code[0] | 0x20) == 'q';
    // Red's front piece is the upper one, black's the lower one.
    const bool down = front == (colour == kRed);
    for (int column = 0; column < kFiles; ++column) {
        for (int i = 0; i < kRows; ++i) {
            const int row = down ? i : kRows - 1 - i;
            const Square s = makeSquare(row, column);
            if (!holds(board, s, kind, colour)) continue;
            if (kind == kSoldier) {
                // A soldier is named front or rear only when another of its
                // side stands further along the same file.
                bool another = false;
                for (int j = i + 1; j < kRows && !another; ++j) {
                    another =
                        holds(board, makeSquare(down ? j : kRows - 1 - j, column), kind, colour);
                }
                if (!another) continue;
            }
            out.from = s;
            out.to = targetOf(kind, colour, row, column, digitOf(code[2]), digitOf(code[3]));
            return;
        }
    }
}

}  // namespace

DecodedMove DecodeMoveCode(EngineBoard& board, const GameHistory& history, std::string_view code) {
    DecodedMove out;
    if (code.size() < 4) return out;
    code = code.substr(0, 4);
    out.text = moveCodeText(code);
    switch (code[0]) {
        case 'Q':
        case 'q':
        case 'H':
        case 'h':
            decodeFrontRear(board, code, out);
            break;
        default:
            decodePlain(board, history, code, out);
            break;
    }
    // The second choice is taken untested; a move onto one's own piece is no move.
    if (out.from < 0 || out.to < 0 || board.colours[out.to] == board.colours[out.from]) {
        out.from = out.to = -1;
    }
    return out;
}

int MatchRecordMove(EngineBoard& board, const GameHistory& history, Square from, Square to,
                    std::string_view recordText, int count, const int* starts) {
    for (int i = 0; i < count; ++i) {
        const int start = starts[i];
        if (start < 1 || static_cast<std::size_t>(start) > recordText.size()) continue;
        const DecodedMove move = DecodeMoveCode(board, history, recordText.substr(start - 1, 4));
        if (move.found() && move.from == from && move.to == to) return start + 4;
    }
    return 0;
}

}  // namespace tamsel
