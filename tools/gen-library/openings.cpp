#include "openings.h"

#include <algorithm>
#include <functional>
#include <set>

#include "booktree.h"
#include "records/recordwriter.h"
#include "rules/fen.h"

namespace tamsel::gen {

namespace {

bool among(const std::string& move, std::initializer_list<const char*> moves) {
    for (const char* m : moves) {
        if (move == m) return true;
    }
    return false;
}

// The i-th move of a side (0-based), empty beyond the line.
std::string redMove(const std::vector<std::string>& moves, std::size_t i) {
    return 2 * i < moves.size() ? moves[2 * i] : std::string();
}
std::string blackMove(const std::vector<std::string>& moves, std::size_t i) {
    return 2 * i + 1 < moves.size() ? moves[2 * i + 1] : std::string();
}

bool blackPlays(const std::vector<std::string>& moves, std::size_t within,
                std::initializer_list<const char*> wanted) {
    for (std::size_t i = 0; i < within; ++i) {
        if (among(blackMove(moves, i), wanted)) return true;
    }
    return false;
}

std::string centralCannonFamily(const std::vector<std::string>& moves) {
    const std::string r1 = redMove(moves, 0);
    const std::string b1 = blackMove(moves, 0);
    if (among(b1, {"h7e7", "b7e7"})) {
        // 炮二平五 炮８平５: both cannons from the same wing.
        const bool same = (r1 == "h2e2") == (b1 == "h7e7");
        return same ? "顺炮" : "列炮";
    }
    const bool leftHorse = blackPlays(moves, 3, {"b9c7"});
    const bool rightHorse = blackPlays(moves, 3, {"h9g7"});
    if (blackPlays(moves, 3, {"b7d7", "h7f7"}) && (leftHorse || rightHorse)) return "中炮对反宫马";
    if (leftHorse && rightHorse) return "中炮对屏风马";
    if (among(b1, {"c6c5", "g6g5"})) return "中炮对进卒";
    if (among(b1, {"h9g7", "b9c7"})) return "中炮对单提马";
    if (among(b1, {"b7c7", "h7g7"})) return "中炮对卒底炮";
    return "中炮局";
}

}  // namespace

std::string openingFamily(const std::vector<std::string>& moves) {
    const std::string r1 = redMove(moves, 0);
    const std::string b1 = blackMove(moves, 0);
    if (among(r1, {"h2e2", "b2e2"})) return centralCannonFamily(moves);
    if (among(r1, {"c3c4", "g3g4"})) {
        if (among(b1, {"b7c7", "h7g7"})) return "仙人指路对卒底炮";
        if (among(b1, {"c6c5", "g6g5"})) return "仙人指路对兵局";
        if (among(b1, {"c9e7", "g9e7"})) return "仙人指路对飞象";
        if (among(b1, {"h7e7", "b7e7"})) return "仙人指路对中炮";
        return "仙人指路";
    }
    if (among(r1, {"c0e2", "g0e2"})) {
        if (among(b1, {"h7e7", "b7e7"})) return "飞相局对中炮";
        if (among(b1, {"c6c5", "g6g5"})) return "飞相局对进卒";
        return "飞相局";
    }
    if (among(r1, {"b0c2", "h0g2"})) return "起马局";
    if (among(r1, {"f0e1", "d0e1"})) return "上仕局";
    if (among(r1, {"h2f2", "b2d2"})) return "仕角炮";
    if (among(r1, {"h2d2", "b2f2"})) return "过宫炮";
    if (among(r1, {"a3a4", "i3i4"})) return "边兵局";
    return "其他开局";
}

std::vector<OpeningLine> openingLines(const OpeningTree& book, int alternatives,
                                      std::size_t limit) {
    std::vector<OpeningLine> lines;
    std::vector<std::string> path;
    std::set<std::string> onPath;
    const std::string start(kInitialFen);
    std::function<void(const std::string&)> walk = [&](const std::string& fen) {
        if (lines.size() >= limit) return;
        const auto moves = book.movesOf(fen);
        bool extended = false;
        for (const OpeningMove& m : moves) {
            const std::string next = fenAfter(fen, m.move);
            if (next.empty() || onPath.count(fenKey(next))) continue;
            path.push_back(m.move);
            onPath.insert(fenKey(next));
            walk(next);
            onPath.erase(fenKey(next));
            path.pop_back();
            extended = true;
        }
        if (!extended && !path.empty()) {
            OpeningLine line;
            line.moves = path;
            lines.push_back(std::move(line));
        }
    };
    walk(start);

    for (OpeningLine& line : lines) {
        line.family = openingFamily(line.moves);
        GameTree& tree = line.tree;
        tree.start.setInitial();
        tree.toMove = kRed;
        std::string fen = start;
        for (const std::string& move : line.moves) {
            GameNode node;
            parseCoordinateMove(move, node.from, node.to);
            int offered = 0;
            for (const OpeningMove& other : book.movesOf(fen)) {
                if (other.move == move || offered >= alternatives) continue;
                GameLine alternative;
                GameNode first;
                parseCoordinateMove(other.move, first.from, first.to);
                alternative.nodes.push_back(first);
                node.alternatives.push_back(std::move(alternative));
                ++offered;
            }
            tree.main.nodes.push_back(std::move(node));
            fen = fenAfter(fen, move);
        }
        const RecordWriteResult written = writeRecordText(tree);
        line.text = written.ok() ? written.text : std::string();
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const OpeningLine& l) { return l.text.empty(); }),
                lines.end());
    return lines;
}

}  // namespace tamsel::gen
