#include "booktree.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>

#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

std::string mirrorMove(const std::string& move) {
    std::string m = move;
    if (m.size() == 4) {
        m[0] = static_cast<char>('a' + 'i' - m[0]);
        m[2] = static_cast<char>('a' + 'i' - m[2]);
    }
    return m;
}

std::string canonicalFen(const std::string& fen, bool* mirrored) {
    EngineBoard board;
    Colour side;
    if (!parseFen(fen, board, side)) return {};
    const std::string direct = toFen(board, side);
    transformBoard(board, kMirrorLeftRight);
    const std::string image = toFen(board, side);
    if (mirrored) *mirrored = image < direct;
    return std::min(direct, image);
}

bool isSymmetric(const std::string& fen) {
    EngineBoard board;
    Colour side;
    if (!parseFen(fen, board, side)) return false;
    EngineBoard image = board;
    transformBoard(image, kMirrorLeftRight);
    return image == board;
}

std::string fenAfter(const std::string& fen, const std::string& move) {
    EngineBoard board;
    Colour side;
    Square from, to;
    if (!parseFen(fen, board, side) || !parseCoordinateMove(move, from, to)) return {};
    GameHistory history;
    MoveList legal;
    generateLegalMoves(board, history, side, legal);
    if (!legal.contains(from, to)) return {};
    board.put(to, board.kinds[from], board.colours[from]);
    board.remove(from);
    return toFen(board, opponent(side));
}

BookTree::BookTree(const GrowthRules& rules, const AnalysisStore& store)
    : rules_(rules), store_(store) {}

std::vector<BookMove> BookTree::classify(const std::string& fen, int ply,
                                         const Analysis& a) const {
    std::vector<AnalysedMove> lines;
    for (const auto& m : a.lines)
        if (m.depth >= rules_.minDepth && !fenAfter(fen, m.move).empty()) lines.push_back(m);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const AnalysedMove& x, const AnalysedMove& y) { return x.score > y.score; });
    std::vector<BookMove> moves;
    if (lines.empty()) return moves;

    const int best = lines.front().score;
    const int aMargin = ply == 0 ? rules_.rootAMargin : rules_.aMargin;
    const int maxChildren =
        ply < static_cast<int>(rules_.branching.size()) ? rules_.branching[ply] : 1;
    std::set<std::string> aChildren;
    for (const auto& m : lines) {
        const int gap = best - m.score;
        if (gap > std::max(aMargin, rules_.bMargin)) break;
        BookMove b{m.move, 0, 0, m.depth, m.score, best};
        const std::string child = canonicalFen(fenAfter(fen, m.move));
        // A move is played when it is close to the best and either leads
        // where another played move leads (a mirror twin) or there is room
        // for one more line.
        const bool played =
            gap <= aMargin && (aChildren.count(child) ||
                               static_cast<int>(aChildren.size()) < maxChildren);
        if (played) {
            aChildren.insert(child);
            b.weightA = 100 - 2 * gap;
        } else if (gap <= rules_.bMargin) {
            b.weightB = 30 - gap;
        } else {
            continue;
        }
        moves.push_back(b);
    }
    return moves;
}

void BookTree::grow() {
    positions_.clear();
    wanted_.clear();

    struct Node {
        std::string fen;
        int ply;
        bool onPlayedPath;
    };
    std::deque<Node> queue;
    std::unordered_map<std::string, bool> seen;  // fen -> reached along weight-A moves
    auto visit = [&](const std::string& fen, int ply, bool played) {
        const std::string c = canonicalFen(fen);
        auto it = seen.find(c);
        if (it != seen.end()) return;
        seen.emplace(c, played);
        queue.push_back({c, ply, played});
    };
    const std::string start = canonicalFen(std::string(kInitialFen));
    visit(start, 0, true);

    while (!queue.empty()) {
        const Node node = queue.front();
        queue.pop_front();
        const Analysis* a = store_.find(node.fen);
        if (!a) {
            const int phase = node.ply < rules_.closurePly ? 0 : 1;
            const int multiPv = node.ply == 0           ? rules_.rootMultiPv
                                : isSymmetric(node.fen) ? rules_.symmetricMultiPv
                                                        : rules_.multiPv;
            wanted_.push_back({node.fen, node.ply, phase, multiPv});
            continue;
        }
        BookPosition pos{node.fen, node.ply, classify(node.fen, node.ply, *a)};
        if (node.onPlayedPath && node.ply + 1 < rules_.lineEndPly)
            for (const auto& m : pos.moves)
                if (m.weightA > 0) visit(fenAfter(node.fen, m.move), node.ply + 1, true);
        if (node.ply == 0) {
            // Black must have an answer to every first move of red's, played or not.
            EngineBoard board;
            Colour side;
            parseFen(node.fen, board, side);
            GameHistory history;
            MoveList legal;
            generateLegalMoves(board, history, side, legal);
            for (int i = 0; i < legal.count; ++i)
                visit(fenAfter(node.fen, coordinateMove(legal.moves[i].origin,
                                                        legal.moves[i].destination)),
                      1, false);
        }
        positions_.push_back(std::move(pos));
    }
    std::stable_sort(wanted_.begin(), wanted_.end(),
                     [](const WantedPosition& x, const WantedPosition& y) {
                         return std::tie(x.phase, x.ply) < std::tie(y.phase, y.ply);
                     });
}

}  // namespace tamsel
