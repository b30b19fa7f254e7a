#include "openingtree.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "booktree.h"

namespace tamsel::gen {

namespace {

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    const auto b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

std::string fenKey(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side;
    in >> board >> side;
    return board + " " + side;
}

bool OpeningTree::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '|')) fields.push_back(trim(field));
        if (fields.size() < 7) continue;
        OpeningMove m;
        m.move = fields[1];
        m.weightA = std::stoi(fields[2]);
        m.weightB = std::stoi(fields[3]);
        m.score = std::stoi(fields[5]);
        positions_[fenKey(fields[0])].push_back(m);
    }
    for (auto& [key, moves] : positions_) {
        std::stable_sort(
            moves.begin(), moves.end(),
            [](const OpeningMove& a, const OpeningMove& b) { return a.score > b.score; });
    }
    return !positions_.empty();
}

std::vector<OpeningMove> OpeningTree::movesOf(const std::string& fen) const {
    bool mirrored = false;
    const std::string canonical = canonicalFen(fenKey(fen) + " - - 0 1", &mirrored);
    const auto it = positions_.find(fenKey(canonical));
    if (it == positions_.end()) return {};
    std::vector<OpeningMove> moves = it->second;
    if (mirrored) {
        for (OpeningMove& m : moves) m.move = mirrorMove(m.move);
    }
    return moves;
}

}  // namespace tamsel::gen
