#include "rules/engineboard.h"

#include <algorithm>

#include "rules/geometry.h"

namespace tamsel {

namespace {

// Board-string letters per kind (soldier .. general).
constexpr std::array<char, kKinds> kBlackLetters{'K', 'H', 'G', 'F', 'J', 'E', 'I'};
constexpr std::array<char, kKinds> kRedLetters{'7', '4', '3', '2', '6', '1', '5'};

}  // namespace

void EngineBoard::clear() {
    kinds.fill(kEmpty);
    colours.fill(kEmpty);
}

void EngineBoard::clearUpperHalf() {
    std::fill(kinds.begin(), kinds.begin() + 45, kEmpty);
    std::fill(colours.begin(), colours.begin() + 45, kEmpty);
}

void EngineBoard::setInitial() {
    clear();
    loadBoardString(*this, kInitialBoardString);
}

char boardLetter(PieceKind kind, Colour colour) {
    if (kind >= kKinds || colour > kRed) return 'N';
    return colour == kRed ? kRedLetters[kind] : kBlackLetters[kind];
}

bool pieceOfLetter(char letter, PieceKind& kind, Colour& colour) {
    for (int k = 0; k < kKinds; ++k) {
        if (kBlackLetters[k] == letter) {
            kind = static_cast<PieceKind>(k);
            colour = kBlack;
            return true;
        }
        if (kRedLetters[k] == letter) {
            kind = static_cast<PieceKind>(k);
            colour = kRed;
            return true;
        }
    }
    return false;
}

void loadBoardString(EngineBoard& board, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kSquares);
    for (std::size_t s = 0; s < n; ++s) {
        PieceKind kind;
        Colour colour;
        if (text[s] == 'N')
            board.remove(static_cast<Square>(s));
        else if (pieceOfLetter(text[s], kind, colour))
            board.put(static_cast<Square>(s), kind, colour);
    }
}

bool parseBoardString(std::string_view text, EngineBoard& board, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (text.size() != kSquares)
        return fail("board string has " + std::to_string(text.size()) +
                    " characters, expected 90");
    PieceKind kind;
    Colour colour;
    for (std::size_t s = 0; s < text.size(); ++s) {
        if (text[s] != 'N' && !pieceOfLetter(text[s], kind, colour))
            return fail("board string has '" + std::string(1, text[s]) + "' at square " +
                        std::to_string(s));
    }
    EngineBoard parsed;
    loadBoardString(parsed, text);
    board = parsed;
    return true;
}

std::string boardString(const EngineBoard& board) {
    std::string text(kSquares, 'N');
    for (Square s = 0; s < kSquares; ++s)
        if (!board.isEmpty(s)) text[s] = boardLetter(board.kinds[s], board.colours[s]);
    return text;
}

Square findGeneral(const EngineBoard& board, Colour palaceColour) {
    for (Square s : kPalace[palaceColour])
        if (board.kinds[s] == kGeneral) return s;
    return -1;
}

int lowerPalaceGeneralColour(const EngineBoard& board) {
    const Square s = findGeneral(board, kRed);
    return s < 0 ? -1 : board.colours[s];
}

PieceCounts countPieces(const EngineBoard& board) {
    PieceCounts counts;
    for (Square s = 0; s < kSquares; ++s) {
        if (board.isEmpty(s)) continue;
        const PieceKind k = board.kinds[s];
        const Colour c = board.colours[s];
        if (k >= kKinds || c > kRed) continue;
        ++counts.count[c * kKinds + k];
        if (k == kChariot || k == kHorse || k == kCannon) ++counts.majors;
    }
    return counts;
}

bool placementAllowed(const EngineBoard& board, int piece, Square target) {
    if (!isSquare(target)) return false;
    PieceKind kind;
    Colour colour;
    Square origin = -1;
    if (piece >= 0) {
        if (!isSquare(piece) || board.isEmpty(piece)) return false;
        origin = piece;
        kind = board.kinds[piece];
        colour = board.colours[piece];
    } else if (piece <= -101 && piece >= -(kKinds + 100)) {
        kind = static_cast<PieceKind>(-piece - 101);
        colour = kRed;
    } else if (piece <= -1 && piece >= -kKinds) {
        kind = static_cast<PieceKind>(-piece - 1);
        colour = kBlack;
    } else {
        return false;
    }
    auto contains = [target](const auto& list) {
        return std::find(list.begin(), list.end(), target) != list.end();
    };
    switch (kind) {
        case kChariot:
        case kHorse:
        case kCannon:
            return true;
        case kGeneral:
            return contains(kPalace[colour]);
        case kAdvisor:
            return contains(kAdvisorSquares[colour]);
        case kElephant:
            return contains(kElephantSquares[colour]);
        case kSoldier: {
            const bool ownSide = colour == kRed ? target >= 45 : target < 45;
            if (!ownSide) return true;
            const auto& home = kSoldierHome[colour];
            const auto it = std::find(home.begin(), home.end(), target);
            if (it == home.end()) return false;
            const int i = static_cast<int>(it - home.begin());
            const Square partner = home[i < 5 ? i + 5 : i - 5];
            if (board.kinds[partner] == kSoldier && !board.isEmpty(partner))
                return origin == partner;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tamsel
