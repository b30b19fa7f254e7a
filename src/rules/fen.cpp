/*
 * Converts between the board model and text: FEN placement with side to move, and square and move
 * names made of a file letter a to i and a rank digit counted from red's side. parseFen fills a
 * local board and copies it out only once every check passes. toFen writes letters from
 * kFenLetters, so an e or h read in comes back as b or n.
 */
#include "rules/fen.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "rules/geometry.h"

namespace tamsel {

namespace {

// Upper case gives red and anything else black; c | 0x20 folds an ASCII capital to lower case so
// one switch serves both colours, with b or e for an elephant and n or h for a horse.
bool pieceOfFenLetter(char c, PieceKind& kind, Colour& colour) {
    colour = (c >= 'A' && c <= 'Z') ? kRed : kBlack;
    switch (c | 0x20) {
        case 'p': kind = kSoldier; return true;
        case 'a': kind = kAdvisor; return true;
        case 'b': case 'e': kind = kElephant; return true;
        case 'n': case 'h': kind = kHorse; return true;
        case 'c': kind = kCannon; return true;
        case 'r': kind = kChariot; return true;
        case 'k': kind = kGeneral; return true;
        default: return false;
    }
}

// Indexed by PieceKind, so the letters follow kSoldier through kGeneral.
constexpr std::string_view kFenLetters = "pabncrk";

}  // namespace

bool parseFen(std::string_view fen, EngineBoard& board, Colour& sideToMove, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = "bad FEN: " + std::move(why);
        return false;
    };
    // Only the first two whitespace-separated fields are read; later fields are ignored, and a
    // missing side field leaves side empty.
    std::istringstream in{std::string(fen)};
    std::string placement, side;
    in >> placement >> side;
    if (placement.empty()) return fail("empty");

    EngineBoard parsed;
    // Row counts ranks from black's back rank, and file counts the squares filled in the current
    // rank; a '/' passes only when all 9 are filled.
    int row = 0, file = 0;
    for (char c : placement) {
        if (c == '/') {
            if (file != kFiles) return fail("rank " + std::to_string(10 - row) + " is not 9 files");
            ++row;
            file = 0;
            if (row >= kRows) return fail("more than 10 ranks");
        } else if (c >= '1' && c <= '9') {
            file += c - '0';
            if (file > kFiles) return fail("rank " + std::to_string(10 - row) + " exceeds 9 files");
        } else {
            PieceKind kind;
            Colour colour;
            if (!pieceOfFenLetter(c, kind, colour))
                return fail(std::string("unknown piece letter '") + c + "'");
            if (file >= kFiles) return fail("rank " + std::to_string(10 - row) + " exceeds 9 files");
            parsed.put(makeSquare(row, file++), kind, colour);
        }
    }
    // There is no closing '/', so a complete placement ends at row 9 with 9 files; a string of
    // nine ranks stops at row 8 and fails.
    if (row != kRows - 1 || file != kFiles) return fail("placement does not give 10 ranks of 9 files");

    Colour side2move;
    // A missing side field means red to move, and r is accepted as well as w.
    if (side.empty() || side == "w" || side == "r")
        side2move = kRed;
    else if (side == "b")
        side2move = kBlack;
    else
        return fail("side to move '" + side + "' is not w or b");

    for (Colour c : {kBlack, kRed}) {
        int generals = 0;
        for (Square s = 0; s < kSquares; ++s)
            generals += parsed.kinds[s] == kGeneral && parsed.colours[s] == c;
        const Square g = findGeneral(parsed, c);
        if (generals != 1 || g < 0 || parsed.colours[g] != c)
            return fail(std::string(c == kRed ? "red" : "black") +
                        " needs exactly one general, inside its own palace");
    }
    board = parsed;
    sideToMove = side2move;
    return true;
}

std::string toFen(const EngineBoard& board, Colour sideToMove) {
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        int gap = 0;
        for (int file = 0; file < kFiles; ++file) {
            const Square s = makeSquare(row, file);
            if (board.isEmpty(s) || board.kinds[s] >= kKinds) {
                ++gap;
                continue;
            }
            // A rank holds at most 9 gaps, so one digit is enough, as in 1c5c1.
            if (gap) out += static_cast<char>('0' + gap);
            gap = 0;
            const char letter = kFenLetters[board.kinds[s]];
            out += board.colours[s] == kRed ? static_cast<char>(letter - 0x20) : letter;
        }
        if (gap) out += static_cast<char>('0' + gap);
        if (row + 1 < kRows) out += '/';
    }
    out += sideToMove == kRed ? " w - - 0 1" : " b - - 0 1";
    return out;
}

std::string squareName(Square s) {
    if (!isSquare(s)) return "??";
    // The rank digit is 9 - row: square 85 (row 9, file 4) is e0 and square 4 is e9.
    return {static_cast<char>('a' + fileOf(s)), static_cast<char>('0' + 9 - rowOf(s))};
}

Square parseSquareName(std::string_view name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'i' || name[1] < '0' || name[1] > '9')
        return -1;
    return makeSquare(9 - (name[1] - '0'), name[0] - 'a');
}

std::string coordinateMove(Square origin, Square destination) {
    // Origin 70 and destination 67 give h2 plus e2, that is h2e2.
    return squareName(origin) + squareName(destination);
}

bool parseCoordinateMove(std::string_view text, Square& origin, Square& destination) {
    if (text.size() != 4) return false;
    const Square o = parseSquareName(text.substr(0, 2));
    const Square d = parseSquareName(text.substr(2, 2));
    if (o < 0 || d < 0) return false;
    origin = o;
    destination = d;
    return true;
}

}  // namespace tamsel
