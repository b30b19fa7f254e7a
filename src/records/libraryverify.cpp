#include "records/libraryverify.h"

#include <set>

#include "records/recordtree.h"
#include "rules/engineboard.h"
#include "rules/movegen.h"

namespace tamsel {

int materialOf(const EngineBoard& board, unsigned char colour) {
    static constexpr int kValue[kKinds] = {1, 2, 2, 4, 4, 9, 0};
    int total = 0;
    for (Square s = 0; s < kSquares; ++s) {
        if (board.isEmpty(s) || board.colours[s] != colour) continue;
        int value = kValue[board.kinds[s]];
        if (board.kinds[s] == kSoldier && (colour == kRed ? rowOf(s) <= 4 : rowOf(s) >= 5)) {
            value = 2;
        }
        total += value;
    }
    return total;
}

namespace {

void collectLines(const GameLine& line, std::vector<std::pair<Square, Square>> prefix,
                  std::vector<std::vector<std::pair<Square, Square>>>& out) {
    const std::size_t index = out.size();
    out.emplace_back();
    std::vector<std::pair<Square, Square>> here = prefix;
    for (const GameNode& node : line.nodes) {
        for (const GameLine& alternative : node.alternatives) collectLines(alternative, here, out);
        here.emplace_back(node.from, node.to);
    }
    out[index] = std::move(here);
}

bool isEmptyBoard(const EngineBoard& board) {
    for (Square s = 0; s < kSquares; ++s) {
        if (!board.isEmpty(s)) return false;
    }
    return true;
}

}  // namespace

std::vector<std::vector<std::pair<Square, Square>>> treeLines(const GameTree& tree) {
    std::vector<std::vector<std::pair<Square, Square>>> lines;
    if (tree.main.nodes.empty()) return lines;
    collectLines(tree.main, {}, lines);
    return lines;
}

std::string recordEndFault(const GameTree& tree, CollectionKind kind) {
    if (tree.main.nodes.empty()) {
        return isEmptyBoard(tree.start) ? std::string() : "a record with no moves";
    }
    if (kind == CollectionKind::Openings || kind == CollectionKind::Games) return {};
    const Colour first = tree.toMove;
    const int startGain = materialOf(tree.start, first) - materialOf(tree.start, opponent(first));
    int number = 0;
    for (const auto& line : treeLines(tree)) {
        ++number;
        EngineBoard board = tree.start;
        GameHistory history;
        Colour mover = first;
        for (const auto& [from, to] : line) {
            playMove(board, history, from, to);
            mover = opponent(mover);
        }
        MoveList replies;
        generateLegalMoves(board, history, mover, replies);
        const bool mated = replies.count == 0 && mover != first;
        if (mated) continue;
        const int gain = materialOf(board, first) - materialOf(board, opponent(first)) - startGain;
        if (kind == CollectionKind::Tactics && gain >= kTacticGain) continue;
        return "line " + std::to_string(number) +
               (kind == CollectionKind::Tactics ? " wins neither mate nor material"
                                                : " does not end in mate");
    }
    return {};
}

LibraryReport verifyLibrary(const RecordLibrary& library) {
    LibraryReport report;
    for (const PlannedCollection& plan : kLibraryPlan) {
        const Collection* c = library.collection(plan.book);
        const std::string name = "collection " + std::to_string(plan.book);
        if (!c) {
            report.notes.push_back(name + " is not shipped");
            continue;
        }
        if (c->firstId != plan.firstId || c->lastId != plan.lastId) {
            report.faults.push_back(
                name + ": ids " + std::to_string(c->firstId) + "-" + std::to_string(c->lastId) +
                " instead of " + std::to_string(plan.firstId) + "-" + std::to_string(plan.lastId));
            continue;
        }
        std::set<std::string> titles;
        for (int id = plan.firstId; id <= plan.lastId; ++id) {
            const std::string where = std::to_string(id) + ": ";
            const std::string text = library.LoadRecordText(id);
            if (text.empty()) {
                report.faults.push_back(where + "missing");
                continue;
            }
            ++report.records;
            const std::string title = library.title(id);
            if (title.empty()) report.faults.push_back(where + "no title");
            if (!titles.insert(title).second) {
                report.faults.push_back(where + "title used twice in the collection: " + title);
            }
            const RecordReadResult read = readRecordTree(text);
            if (!read.ok()) {
                report.faults.push_back(where + read.error);
                continue;
            }
            const auto lines = treeLines(read.tree);
            report.lines += static_cast<int>(lines.size());
            for (const auto& line : lines) report.moves += static_cast<int>(line.size());
            if (const std::string why = recordEndFault(read.tree, plan.kind); !why.empty()) {
                report.faults.push_back(where + why);
            }
        }
    }
    for (const Collection& c : library.collections()) {
        if (c.book < 1 || c.book > static_cast<int>(kLibraryPlan.size())) {
            report.faults.push_back("collection " + std::to_string(c.book) + " is not planned");
        }
    }
    return report;
}

}  // namespace tamsel
