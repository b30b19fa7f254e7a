// The two-array board shared by the rules and the engine, and the 90-character
// board string that records, files and network messages carry.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/types.h"

namespace tamsel {

// Kinds and colours per square; a square is empty when both bytes are kEmpty.
// The two arrays are always changed together.
struct EngineBoard {
    std::array<std::uint8_t, kSquares> kinds;
    std::array<std::uint8_t, kSquares> colours;

    EngineBoard() { clear(); }

    void clear();
    void clearUpperHalf();
    void setInitial();

    bool isEmpty(Square s) const { return colours[s] == kEmpty; }
    void put(Square s, PieceKind kind, Colour colour) {
        kinds[s] = kind;
        colours[s] = colour;
    }
    void remove(Square s) { kinds[s] = colours[s] = kEmpty; }

    friend bool operator==(const EngineBoard&, const EngineBoard&) = default;
};

inline constexpr std::string_view kInitialBoardString =
    "EFGHIHGFENNNNNNNNNNJNNNNNJNKNKNKNKNKNNNNNNNNNNNNNNNNNN7N7N7N7N7N6NNNNN6NNNNNNNNNN123454321";

// Board-string letter of a piece, by the letter table (never by arithmetic).
char boardLetter(PieceKind kind, Colour colour);
// Piece of a board-string letter; false for 'N' and for any other character.
bool pieceOfLetter(char letter, PieceKind& kind, Colour& colour);

// Loads the string square by square: 'N' empties a square, a piece letter puts
// that piece, and any other character leaves the square as it was. Characters
// beyond 90 are ignored; a shorter string leaves the remaining squares alone.
void loadBoardString(EngineBoard& board, std::string_view text);
// Strict form for outside input: exactly 90 characters, each 'N' or a piece
// letter. On failure the board is untouched and `error` says what is wrong.
bool parseBoardString(std::string_view text, EngineBoard& board, std::string* error = nullptr);
std::string boardString(const EngineBoard& board);

// First square of the colour's palace list holding a general of either colour, or -1.
Square findGeneral(const EngineBoard& board, Colour palaceColour);
// Colour of the general in the lower (red) palace, -1 if none; 1 means canonical.
int lowerPalaceGeneralColour(const EngineBoard& board);

// Counts per colour and kind (entry colour * 7 + kind), plus every chariot,
// horse and cannon of both colours together.
struct PieceCounts {
    std::array<std::int16_t, 2 * kKinds> count{};
    std::int16_t majors = 0;

    std::int16_t of(Colour c, PieceKind k) const { return count[c * kKinds + k]; }
    friend bool operator==(const PieceCounts&, const PieceCounts&) = default;
};
PieceCounts countPieces(const EngineBoard& board);

// Placement test while setting up a position. `piece` is a square of the board
// (that piece is being moved) or a palette piece coded -(kind + 1) for black and
// -(kind + 101) for red. Geometry only; how many of a kind may stand is the
// caller's test.
bool placementAllowed(const EngineBoard& board, int piece, Square target);

}  // namespace tamsel
