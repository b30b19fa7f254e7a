// The opening book: positions keyed by their 64-bit hash, each with candidate
// moves and two weights, read from openbook.dat. A position is looked up
// together with its left-right mirror; one move is drawn in proportion to
// weight A, or to weight B when every weight A is 0.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/engineboard.h"
#include "rules/positionhash.h"

namespace tamsel {

struct BookRecord {
    PositionHash hash;
    std::uint16_t move;  // origin * 100 + destination, canonical orientation
    std::uint8_t weightA;
    std::uint8_t weightB;
};

// One move of a position's listing with its weights added up over every
// record that gives it, from the position and from its mirror image: the
// weights a draw actually uses.
struct BookListing {
    int move;  // origin * 100 + destination
    int weightA;
    int weightB;

    friend auto operator<=>(const BookListing&, const BookListing&) = default;
};

class OpeningBook {
public:
    // The file layout: a 4-byte record count, then 12-byte little-endian
    // records (hash low half, hash high half, move, weight A, weight B) sorted
    // by hash as an unsigned 64-bit number.
    static constexpr int kRecordBytes = 12;
    // Draw lists are capped here; only absurd weights could fill them.
    static constexpr int kMaxDrawList = 5000;
    static constexpr int kMaxListed = 1000;

    // No book is anywhere near this size; a larger file is not a book.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{32} << 20;

    // Reads the file; false when it is missing, is not a regular file, is
    // larger than kMaxFileBytes or cannot be read to its end (the book is then
    // empty and `error` says why). A file without a complete record loads as
    // empty. Reading stops at the header's count plus 10 records.
    bool load(const std::string& path, std::string* error = nullptr);
    // Replaces the records (already sorted by hash); for building books in memory.
    void assign(std::vector<BookRecord> records);

    int count() const { return static_cast<int>(records_.size()); }
    const std::vector<BookRecord>& records() const { return records_; }

    // Book move for `board` with the parity of `plies` (plies played):
    // origin * 100 + destination, -1 when the book has no move for the
    // position, 0 when the book is empty. The draw is seeded from the clock.
    int choose(const EngineBoard& board, int plies) const;
    // The same with a given seed, so a draw can be repeated.
    int choose(const EngineBoard& board, int plies, std::uint32_t seed) const;

    // Every distinct move the book holds for the position and for its mirror
    // image (mirrored back), in the order found.
    std::vector<int> list(const EngineBoard& board, int plies) const;
    // The same moves in the same order, each with its summed weights.
    std::vector<BookListing> listWithWeights(const EngineBoard& board, int plies) const;

private:
    // Index of the last record whose hash is <= `hash` (the caller walks down
    // from there while the hash matches); count must be > 0.
    int upperIndex(PositionHash hash) const;
    template <typename Visit>
    void forEachMove(const EngineBoard& board, int plies, Visit&& visit) const;

    std::vector<BookRecord> records_;
};

}  // namespace tamsel
