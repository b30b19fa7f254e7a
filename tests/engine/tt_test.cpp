/*
 * Tests the transposition table's store and probe behaviour on small tables. It covers mate scores
 * shifted by ply on store and shifted back on probe, and the replacement rule by key and depth. It
 * also covers markEmpty, after which entries keep their move and value but probe with depth -1;
 * the aging stamp across wraparound; and the slot index as key modulo the entry count. The last
 * test checks the default size constant and that a zero-sized table still holds one entry.
 */
#include "engine/tt.h"

#include <gtest/gtest.h>

#include <random>

namespace tamsel {
namespace {

constexpr std::size_t kEntries = 1024;

TEST(TranspositionTable, MateScoresAreKeptRelativeToTheNode) {
    TranspositionTable table(kEntries);
    // A mate score is shifted by the storing ply and shifted back by the probing ply: 19995 + 3 -
    // 5 = 19993.
    table.store(77, 3, 19995, 0x1234, 5, Bound::Exact);
    TableHit hit;
    ASSERT_TRUE(table.probe(77, 5, hit));
    EXPECT_EQ(hit.value, 19993);  // stored as 19998
    ASSERT_TRUE(table.probe(77, 3, hit));
    EXPECT_EQ(hit.value, 19995);
    EXPECT_EQ(hit.move, 0x1234);
    EXPECT_EQ(hit.bound, Bound::Exact);
    EXPECT_EQ(hit.depth, 5);

    // Losing mates move the other way: -19990 - 4 + 2 = -19992 when probed at ply 2.
    table.store(78, 4, -19990, 0, 2, Bound::Upper);
    ASSERT_TRUE(table.probe(78, 2, hit));
    EXPECT_EQ(hit.value, -19992);  // stored as -19994
    table.store(79, 4, 19900, 0, 2, Bound::Lower);  // not a mate score: unchanged
    ASSERT_TRUE(table.probe(79, 9, hit));
    EXPECT_EQ(hit.value, 19900);
}

TEST(TranspositionTable, DeeperEntriesOfTheSameKeyStay) {
    TranspositionTable table(kEntries);
    TableHit hit;
    table.store(5, 1, 40, 0x0102, 6, Bound::Lower);
    table.store(5, 1, 10, 0x0304, 4, Bound::Exact);  // shallower: ignored
    ASSERT_TRUE(table.probe(5, 1, hit));
    EXPECT_EQ(hit.value, 40);
    EXPECT_EQ(hit.depth, 6);
    table.store(5, 1, 12, 0x0506, 6, Bound::Upper);  // as deep: replaces
    ASSERT_TRUE(table.probe(5, 1, hit));
    EXPECT_EQ(hit.move, 0x0506);
    // A different key in the same slot always replaces, however shallow.
    table.store(5 + kEntries, 1, -3, 0x0708, 0, Bound::Exact);
    // The old key in that slot is gone, so probing it misses.
    EXPECT_FALSE(table.probe(5, 1, hit));
    ASSERT_TRUE(table.probe(5 + kEntries, 1, hit));
    EXPECT_EQ(hit.value, -3);
    // Key 6 maps to a different slot that was never stored, so the probe misses.
    EXPECT_FALSE(table.probe(6, 1, hit));
}

TEST(TranspositionTable, MarkingEmptyKeepsMovesButNotDepths) {
    TranspositionTable table(kEntries);
    table.store(9, 1, 55, 0x0a0b, 7, Bound::Exact);
    // markEmpty keeps the stored value and move, but the entry then probes with depth -1 as stale.
    table.markEmpty();
    TableHit hit;
    ASSERT_TRUE(table.probe(9, 1, hit));
    EXPECT_EQ(hit.depth, -1);
    EXPECT_EQ(hit.move, 0x0a0b);
    EXPECT_EQ(hit.value, 55);
    // Any depth of the new search overwrites the stale entry.
    table.store(9, 1, 60, 0x0c0d, 0, Bound::Lower);
    ASSERT_TRUE(table.probe(9, 1, hit));
    EXPECT_EQ(hit.depth, 0);
    EXPECT_EQ(hit.move, 0x0c0d);
}

TEST(TranspositionTable, StampsSurviveWrapping) {
    TranspositionTable table(kEntries);
    // Marking once first means the entry is stored under a stamp other than the table's initial
    // one.
    table.markEmpty();
    table.store(11, 1, 1, 0x0101, 3, Bound::Exact);
    // After 65,535 further searches the stamp has come round to the same value.
    for (int i = 0; i < 65535; ++i) table.markEmpty();
    TableHit hit;
    ASSERT_TRUE(table.probe(11, 1, hit));
    // Even though the stamp has wrapped to the value the entry was stored under, the entry still
    // probes as stale.
    EXPECT_EQ(hit.depth, -1);
    table.store(12, 1, 1, 0x0101, 3, Bound::Exact);
    ASSERT_TRUE(table.probe(12, 1, hit));
    // A store after the wrap reads back with its real depth.
    EXPECT_EQ(hit.depth, 3);
}

TEST(TranspositionTable, TheSlotIsTheKeyModuloTheSize) {
    std::mt19937_64 random(99);
    // Sizes include 1, an odd 3, and a large size that is not a power of two, so the slot must be
    // a true modulo and not a bit mask.
    for (std::size_t entries : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, std::size_t{26'137'695}}) {
        TranspositionTable table(entries);
        // The edge keys cover zero, the largest values, and exact and off-by-one multiples of the
        // size.
        for (PositionHash key : {PositionHash{0}, PositionHash{1}, ~PositionHash{0},
                                 ~PositionHash{0} - 1, PositionHash{entries},
                                 PositionHash{entries} * 3 - 1})
            EXPECT_EQ(table.slotOf(key), key % entries) << entries << ' ' << key;
        for (int i = 0; i < 20000; ++i) {
            const PositionHash key = random();
            ASSERT_EQ(table.slotOf(key), key % entries) << entries << ' ' << key;
        }
    }
}

TEST(TranspositionTable, DefaultSizeIsTheProgramsMemoryFigure) {
    // Allocating it is left to the benchmarks: tests keep to small tables.
    EXPECT_EQ(kDefaultTableEntries, 914'819'346u / 35);
    // A request for zero entries is raised to one, which still stores and probes.
    TranspositionTable tiny(0);
    EXPECT_EQ(tiny.size(), 1u);
    tiny.store(3, 1, 7, 0x0102, 2, Bound::Exact);
    TableHit hit;
    EXPECT_TRUE(tiny.probe(3, 1, hit));
}

}  // namespace
}  // namespace tamsel
