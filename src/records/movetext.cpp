#include "records/movetext.h"

#include <array>
#include <cstdlib>

#include "rules/geometry.h"

namespace tamsel {

namespace {

constexpr std::array<const char*, 9> kRedNumerals{"一", "二", "三", "四", "五",
                                                  "六", "七", "八", "九"};
constexpr std::array<const char*, 9> kBlackNumerals{"１", "２", "３", "４", "５",
                                                    "６", "７", "８", "９"};
// Names per kind: soldier, advisor, elephant, horse, cannon, chariot, general.
constexpr std::array<const char*, kKinds> kRedNames{"兵", "士", "相", "马", "炮", "车", "帅"};
constexpr std::array<const char*, kKinds> kBlackNames{"卒", "士", "象", "马", "炮", "车", "将"};

constexpr const char* kAdvance = "进";
constexpr const char* kRetreat = "退";
constexpr const char* kTraverse = "平";
constexpr const char* kFront = "前";
constexpr const char* kRear = "后";

std::string numeral(Colour colour, int n) {
    return colour == kRed ? RedNumeral(n) : BlackNumeral(n);
}

// Action word of a move-code digit, restricted for the kinds that cannot
// traverse (horse, elephant, advisor) or retreat (soldier).
std::string actionWord(char digit, PieceKind kind) {
    const bool diagonalMover = kind == kHorse || kind == kElephant || kind == kAdvisor;
    switch (digit) {
        case '0': return diagonalMover ? "" : kTraverse;
        case '1': return kAdvance;
        case '2': return kind == kSoldier ? "" : kRetreat;
        default: return {};
    }
}

int digitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace

bool pieceOfCodeLetter(char letter, PieceKind& kind, Colour& colour) {
    colour = (letter >= 'A' && letter <= 'Z') ? kRed : kBlack;
    switch (letter | 0x20) {
        case 'c': kind = kChariot; return true;
        case 'm': kind = kHorse; return true;
        case 'p': kind = kCannon; return true;
        case 'x': kind = kElephant; return true;
        case 's': kind = kAdvisor; return true;
        case 'j': kind = kGeneral; return true;
        case 'b': kind = kSoldier; return true;
        default: return false;
    }
}

std::string RedNumeral(int n) { return n >= 1 && n <= 9 ? kRedNumerals[n - 1] : ""; }
std::string BlackNumeral(int n) { return n >= 1 && n <= 9 ? kBlackNumerals[n - 1] : ""; }

std::string pieceName(PieceKind kind, Colour colour) {
    if (kind >= kKinds) return {};
    return colour == kRed ? kRedNames[kind] : kBlackNames[kind];
}

std::string MoveText(const EngineBoard& board, Square from, Square to) {
    if (!isSquare(from) || !isSquare(to) || board.isEmpty(from)) return {};
    const PieceKind kind = board.kinds[from];
    const Colour colour = board.colours[from];
    if (kind >= kKinds || colour > kRed) return {};

    // The side at the bottom is the one whose general stands in the lower
    // palace; with none there, red counts as the bottom side.
    const int lower = lowerPalaceGeneralColour(board);
    const bool bottom = colour == (lower < 0 ? kRed : lower);
    const int fromRow = rowOf(from), fromCol = fileOf(from);
    const int toRow = rowOf(to), toCol = fileOf(to);
    auto fileNumber = [bottom](int column) { return bottom ? 9 - column : column + 1; };

    std::string part1, part2, part3, part4;
    const bool fileShared = kind == kChariot || kind == kHorse || kind == kCannon || kind == kSoldier;
    int sameFile = 0;
    bool moverIsTopmost = false;
    if (fileShared) {
        for (int row = 0; row < kRows; ++row) {
            const Square s = makeSquare(row, fromCol);
            if (board.kinds[s] == kind && board.colours[s] == colour) {
                if (sameFile == 0) moverIsTopmost = s == from;
                ++sameFile;
            }
        }
    }
    if (sameFile >= 2) {
        part1 = (moverIsTopmost == bottom) ? kFront : kRear;
        part2 = pieceName(kind, colour);
    } else {
        part1 = pieceName(kind, colour);
        part2 = numeral(colour, fileNumber(fromCol));
    }

    const char* up = bottom ? kAdvance : kRetreat;
    const char* down = bottom ? kRetreat : kAdvance;
    switch (kind) {
        case kChariot:
        case kCannon:
        case kGeneral:
            if (toRow == fromRow) {
                part3 = kTraverse;
                part4 = numeral(colour, fileNumber(toCol));
            } else {
                part3 = toRow < fromRow ? up : down;
                part4 = numeral(colour, kind == kGeneral ? 1 : std::abs(toRow - fromRow));
            }
            break;
        case kSoldier:
            if (toRow == fromRow) {
                part3 = kTraverse;
                part4 = numeral(colour, fileNumber(toCol));
            } else {
                part3 = kAdvance;
                part4 = numeral(colour, std::abs(toRow - fromRow));
            }
            break;
        default:  // horse, elephant, advisor
            part3 = to < from ? up : down;
            part4 = numeral(colour, fileNumber(toCol));
            break;
    }
    return part1 + part2 + part3 + part4;
}

std::string moveCodeText(std::string_view code) {
    if (code.size() < 4) return {};
    PieceKind kind;
    Colour colour;
    std::string part1, part2;
    const char first = code[0];
    if (first == 'Q' || first == 'q' || first == 'H' || first == 'h') {
        part1 = (first == 'Q' || first == 'q') ? kFront : kRear;
        if (!pieceOfCodeLetter(code[1], kind, colour)) return part1;
        part2 = pieceName(kind, colour);
    } else {
        if (!pieceOfCodeLetter(first, kind, colour)) return {};
        part1 = pieceName(kind, colour);
        part2 = numeral(colour, digitValue(code[1]));
    }
    const std::string part3 = actionWord(code[2], kind);
    const bool generalAlongFile = kind == kGeneral && code[2] != '0' && part1 != kFront && part1 != kRear;
    const std::string part4 = numeral(colour, generalAlongFile ? 1 : digitValue(code[3]));
    return part1 + part2 + part3 + part4;
}

std::string moveListLine(int movesAlreadyMade, std::string_view moveText) {
    return std::to_string(movesAlreadyMade + 1) + (movesAlreadyMade % 2 == 0 ? " 红:" : " 黑:") +
           std::string(moveText);
}

}  // namespace tamsel
