// The opening book's tree, read from data/openbook.txt: the book moves of a
// position, whichever of it and its mirror image the book stores.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tamsel::gen {

struct OpeningMove {
    std::string move;  // coordinate move for the position as asked, not as stored
    int weightA = 0;
    int weightB = 0;
    int score = 0;  // centipawns for the side to move
};

class OpeningTree {
public:
    // False when the file cannot be read or holds no moves.
    bool load(const std::string& path);
    // Book moves of a position given by its FEN (board and side only), best first.
    std::vector<OpeningMove> movesOf(const std::string& fen) const;
    std::size_t size() const { return positions_.size(); }

private:
    std::map<std::string, std::vector<OpeningMove>> positions_;  // canonical key
};

// Board and side of a FEN, the part the book keys on.
std::string fenKey(const std::string& fen);

}  // namespace tamsel::gen
