#include "engine/tt.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tamsel {

namespace {

// Beyond this a value is a mate score and is kept relative to the node.
constexpr int kMateBand = 19900;

}  // namespace

void TranspositionTable::FreeDeleter::operator()(Entry* p) const { std::free(p); }

TranspositionTable::TranspositionTable(std::size_t entries) {
    entries_ = std::max<std::size_t>(entries, 1);
    // calloc of a large block maps fresh zero pages without writing them,
    // where new Entry[n]() would touch every page before the first search.
    // One entry more than addressed, as the table has always been sized.
    table_.reset(static_cast<Entry*>(std::calloc(entries_ + 1, sizeof(Entry))));
    if (!table_) {
        allocationOk_ = false;
        entries_ = 1;
        table_.reset(static_cast<Entry*>(std::calloc(2, sizeof(Entry))));
    }
    reciprocal_ = ~static_cast<unsigned __int128>(0) / entries_ + 1;
}

void TranspositionTable::markEmpty() {
    if (++generation_ != 0) return;
    // Once every 65,535 searches the stamp wraps: forget all stamps, so an
    // entry of a long-gone search cannot pass for a current one. Entries never
    // written are still zero and are only read.
    for (std::size_t i = 0; i <= entries_; ++i)
        if (table_[i].generation != 0) table_[i].generation = 0;
    generation_ = 1;
}

bool TranspositionTable::probe(PositionHash key, int ply, TableHit& hit) const {
    const Entry& e = slot(key);
    if (e.key != key) return false;
    int value = e.value;
    if (value > kMateBand)
        value -= ply;
    else if (value < -kMateBand)
        value += ply;
    hit.value = value;
    hit.move = e.move;
    hit.bound = e.bound;
    hit.depth = e.generation == generation_ ? e.depth : -1;
    return true;
}

void TranspositionTable::store(PositionHash key, int ply, int value, SearchMove move, int depth,
                               Bound bound) {
    Entry& e = slot(key);
    if (e.key == key && e.generation == generation_ && e.depth > depth) return;
    if (value > kMateBand)
        value += ply;
    else if (value < -kMateBand)
        value -= ply;
    e.key = key;
    e.value = static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                         std::numeric_limits<std::int16_t>::max()));
    e.move = move;
    e.bound = bound;
    e.depth = static_cast<std::int8_t>(std::clamp(depth, -1, 127));
    e.generation = generation_;
}

}  // namespace tamsel
