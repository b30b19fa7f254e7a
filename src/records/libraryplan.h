// The shape of the shipped record library: thirteen collections at fixed id
// ranges, and what the lines of each collection's records must end in.
#pragma once

#include <array>

#include "rules/engineboard.h"

namespace tamsel {

enum class CollectionKind {
    Mates,     // every line ends with the side that moved first giving mate
    Tactics,   // every line ends in mate or in material won by the side that moved first
    Openings,  // lines from the start of a game
    Endgames,  // every line ends with the side that moved first giving mate
    Games,     // whole games with alternatives
};

struct PlannedCollection {
    int book;
    int firstId;
    int lastId;
    CollectionKind kind;

    int size() const { return lastId - firstId + 1; }
};

inline constexpr std::array<PlannedCollection, 13> kLibraryPlan = {{
    {1, 1, 42, CollectionKind::Mates},
    {2, 43, 97, CollectionKind::Tactics},
    {3, 103, 180, CollectionKind::Openings},
    {4, 181, 330, CollectionKind::Mates},
    {5, 334, 382, CollectionKind::Games},
    {6, 383, 481, CollectionKind::Endgames},
    {7, 482, 1056, CollectionKind::Mates},
    {8, 1057, 1099, CollectionKind::Openings},
    {9, 1100, 1195, CollectionKind::Openings},
    {10, 1196, 1456, CollectionKind::Mates},
    {11, 1457, 1572, CollectionKind::Mates},
    {12, 1573, 1651, CollectionKind::Endgames},
    {13, 1652, 1883, CollectionKind::Mates},
}};

// Material of one side in soldier units (a soldier across the river counts
// double); the measure by which a tactic's gain is judged.
int materialOf(const EngineBoard& board, unsigned char colour);

// The least gain, in the units above, that counts as material won.
inline constexpr int kTacticGain = 3;

}  // namespace tamsel
