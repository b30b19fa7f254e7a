// Checks of the shipped record library beyond what loading it refuses: every
// record read line by line with legal moves, the lines of puzzles ending in
// what the collection promises, titles unique, and the collections at the ids
// the library is laid out with.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/gametree.h"
#include "records/library.h"
#include "records/libraryplan.h"

namespace tamsel {

struct LibraryReport {
    std::vector<std::string> faults;  // "id: why", or a collection's fault
    std::vector<std::string> notes;   // collections not shipped
    int records = 0;
    int lines = 0;
    int moves = 0;
};

// With `wholePlan` every planned collection must be there: one that is not
// (its file missing, emptied, unreadable or not a file at all) is a fault
// rather than a note.
LibraryReport verifyLibrary(const RecordLibrary& library, bool wholePlan = false);

// Why one record's lines do not end as its collection's kind requires, or
// empty. The record must have been read without fault. A tactic's lines that
// leave another line at a move of the side that began are tries, shown with
// their refutation, and need not win.
std::string recordEndFault(const GameTree& tree, CollectionKind kind);

// Every line of a tree from its start: the main line first, then each
// variation as the moves that lead to it followed by its own.
std::vector<std::vector<std::pair<Square, Square>>> treeLines(const GameTree& tree);

}  // namespace tamsel
