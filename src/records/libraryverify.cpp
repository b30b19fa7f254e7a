#include "records/libraryverify.h"

#include <set>

#include "records/recordtext.h"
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

struct WalkedLine {
    std::vector<std::pair<Square, Square>> moves;
    bool attackerTry = false;  // it leaves its parent at a move of the side that began
};

void collectLines(const GameLine& line, std::vector<std::pair<Square, Square>> prefix,
                  bool firstMoverTurn, bool attackerTry, std::vector<WalkedLine>& out) {
    const std::size_t index = out.size();
    out.emplace_back();
    std::vector<std::pair<Square, Square>> here = prefix;
    bool turn = firstMoverTurn;
    for (const GameNode& node : line.nodes) {
        for (const GameLine& alternative : node.alternatives) {
            collectLines(alternative, here, turn, attackerTry || turn, out);
        }
        here.emplace_back(node.from, node.to);
        turn = !turn;
    }
    out[index] = WalkedLine{std::move(here), attackerTry};
}

std::vector<WalkedLine> walkedLines(const GameTree& tree) {
    std::vector<WalkedLine> lines;
    if (!tree.main.nodes.empty()) collectLines(tree.main, {}, true, false, lines);
    return lines;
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
    for (WalkedLine& line : walkedLines(tree)) lines.push_back(std::move(line.moves));
    return lines;
}

std::string recordEndFault(const GameTree& tree, CollectionKind kind) {
    if (tree.main.nodes.empty()) {
        return isEmptyBoard(tree.start) ? std::string() : "棋谱没有着法";
    }
    if (kind == CollectionKind::Openings || kind == CollectionKind::Games) return {};
    const Colour first = tree.toMove;
    const int startGain = materialOf(tree.start, first) - materialOf(tree.start, opponent(first));
    int number = 0;
    for (const WalkedLine& walked : walkedLines(tree)) {
        ++number;
        // A tactic's tries (other first-mover moves) show their refutation.
        if (kind == CollectionKind::Tactics && walked.attackerTry) continue;
        const auto& line = walked.moves;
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
        return "第" + std::to_string(number) + "路" +
               (kind == CollectionKind::Tactics ? "既没有杀棋也没有得子" : "没有以杀棋结束");
    }
    return {};
}

LibraryReport verifyLibrary(const RecordLibrary& library, bool wholePlan) {
    LibraryReport report;
    for (const PlannedCollection& plan : kLibraryPlan) {
        const Collection* c = library.collection(plan.book);
        const std::string name = "第" + std::to_string(plan.book) + "集";
        if (!c) {
            if (wholePlan) {
                report.faults.push_back(name + "缺失");
            } else {
                report.notes.push_back(name + "没有随程序提供");
            }
            continue;
        }
        if (c->firstId != plan.firstId || c->lastId != plan.lastId) {
            report.faults.push_back(
                name + "：编号是 " + std::to_string(c->firstId) + "-" + std::to_string(c->lastId) +
                "，应当是 " + std::to_string(plan.firstId) + "-" + std::to_string(plan.lastId));
            continue;
        }
        std::set<std::string> titles;
        for (int id = plan.firstId; id <= plan.lastId; ++id) {
            const std::string where = std::to_string(id) + "：";
            const std::string text = library.LoadRecordText(id);
            if (text.empty()) {
                report.faults.push_back(where + "缺失");
                continue;
            }
            ++report.records;
            const std::string title = library.title(id);
            if (title.empty()) report.faults.push_back(where + "没有标题");
            if (!titles.insert(title).second) {
                report.faults.push_back(where + "标题在本集里用了两次：" + title);
            }
            const RecordReadResult read = readRecordTree(text);
            if (!read.ok()) {
                report.faults.push_back(where + read.error);
                continue;
            }
            if (blackMovesFirst(text) != (read.tree.toMove == kBlack)) {
                report.faults.push_back(where + "第一个记号没有表明哪方先走");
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
            report.faults.push_back("第" + std::to_string(c.book) + "集不在计划之内");
        }
    }
    return report;
}

}  // namespace tamsel
