// Opening records from the opening book's tree: one line of book moves from
// the start to where the book ends, with the other book moves of each
// position as variations, named by the opening's family.
#pragma once

#include <string>
#include <vector>

#include "openingtree.h"
#include "records/gametree.h"

namespace tamsel::gen {

// The family of an opening from its first moves (coordinate notation, red
// first): 中炮对屏风马, 顺炮, 列炮, 仙人指路, 飞相局 and so on.
std::string openingFamily(const std::vector<std::string>& moves);

struct OpeningLine {
    std::vector<std::string> moves;
    std::string family;
    GameTree tree;
    std::string text;
};

// Every line of the book from the start, at most `limit`, each with up to
// `alternatives` other book moves offered at each of its positions.
std::vector<OpeningLine> openingLines(const OpeningTree& book, int alternatives, std::size_t limit);

}  // namespace tamsel::gen
