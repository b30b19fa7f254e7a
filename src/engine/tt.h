// Transposition table: values, bounds and best moves of searched positions,
// one entry per slot (key mod entry count), no buckets. Each search starts by
// making every older entry unusable for cut-offs; a generation stamp does that
// without touching the table, so starting a search costs nothing however
// large the table is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/moveorder.h"
#include "rules/positionhash.h"

namespace tamsel {

enum class Bound : std::uint8_t { Upper = 0, Lower = 1, Exact = 2 };

// 914,819,346 / 35 entries: the program's fixed memory figure.
inline constexpr std::size_t kDefaultTableEntries = 26'137'695;

// What a probe hands back: the value already adjusted to the probing ply, and
// depth -1 when the entry was written by an earlier search.
struct TableHit {
    int value;
    SearchMove move;
    Bound bound;
    int depth;
};

class TranspositionTable {
public:
    // Allocates zeroed, untouched pages: memory is committed only as the
    // search writes entries. A count of 0 is taken as 1.
    explicit TranspositionTable(std::size_t entries = kDefaultTableEntries);

    std::size_t size() const { return entries_; }
    // The slot of a key: key mod size().
    std::size_t slotOf(PositionHash key) const { return slotIndex(key); }
    // False when the allocation failed; the table then holds one entry.
    bool allocated() const { return allocationOk_; }

    // Marks every entry empty for cut-offs (depth -1); keys, values, moves and
    // bounds stay, so the moves still guide the ordering.
    void markEmpty();

    bool probe(PositionHash key, int ply, TableHit& hit) const;
    // Starts loading the slot of `key`, so a probe soon after finds it cached.
    void prefetch(PositionHash key) const { __builtin_prefetch(&slot(key)); }
    // Keeps a deeper entry of the same key; anything else is overwritten.
    void store(PositionHash key, int ply, int value, SearchMove move, int depth, Bound bound);

private:
    struct Entry {
        PositionHash key;
        std::int16_t value;  // node-relative for mate scores
        SearchMove move;
        Bound bound;
        std::int8_t depth;
        std::uint16_t generation;  // 0 never matches a search
    };
    static_assert(sizeof(Entry) == 16);

    struct FreeDeleter {
        void operator()(Entry* p) const;
    };

    // key mod entries without a division (Lemire's direct remainder with a
    // 128-bit reciprocal, exact for every 64-bit key): the search asks for a
    // slot twice per node, and a 64-bit divide costs more than the rest of
    // the probe.
    std::size_t slotIndex(PositionHash key) const {
        const unsigned __int128 low = reciprocal_ * key;
        const auto high = static_cast<std::uint64_t>(low >> 64);
        const auto lowest = static_cast<std::uint64_t>(low);
        const unsigned __int128 d = entries_;
        return static_cast<std::size_t>((high * d + ((lowest * d) >> 64)) >> 64);
    }
    Entry& slot(PositionHash key) const { return table_[slotIndex(key)]; }

    std::unique_ptr<Entry[], FreeDeleter> table_;
    std::size_t entries_ = 1;
    unsigned __int128 reciprocal_ = 0;  // floor((2^128 - 1) / entries) + 1
    std::uint16_t generation_ = 0;
    bool allocationOk_ = true;
};

}  // namespace tamsel
