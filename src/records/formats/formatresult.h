// What a reader of an interchange format gives back: the game, or why not
// and where (line for text, byte offset for binary files), and the warnings
// about what it passed over.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/gametree.h"

namespace tamsel {

struct FormatProblem {
    std::string message;
    int line = 0;         // 1-based line of a text, 0 when it does not apply
    long long byte = -1;  // byte offset of a binary file, -1 when it does not apply

    // "第12行：..." or "第1040字节：..." or the message alone.
    std::string where() const;
};

struct FormatRead {
    std::optional<GameTree> tree;
    FormatProblem problem;              // set when there is no tree
    std::vector<std::string> warnings;  // what was passed over or cannot be kept
};

// A reader stops here rather than nest deeper or grow without end.
inline constexpr int kMaxVariationDepth = 64;
inline constexpr std::size_t kMaxTreeMoves = 20000;

// Counts the moves of a tree, alternatives included.
std::size_t treeMoveCount(const GameTree& tree);

// Checks that every move of the tree, alternatives included, is legal for
// the side to move in its position; the first that is not is named.
bool treeIsLegal(const GameTree& tree, std::string* why = nullptr);

}  // namespace tamsel
