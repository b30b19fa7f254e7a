#include "records/formats/formatresult.h"

#include "records/formats/notation.h"
#include "rules/movegen.h"

namespace tamsel {

std::string FormatProblem::where() const {
    if (line > 0) return "第" + std::to_string(line) + "行：" + message;
    if (byte >= 0) return "第" + std::to_string(byte) + "字节：" + message;
    return message;
}

namespace {

std::size_t countLine(const GameLine& line) {
    std::size_t n = 0;
    for (const GameNode& node : line.nodes) {
        ++n;
        for (const GameLine& alt : node.alternatives) n += countLine(alt);
    }
    return n;
}

bool lineIsLegal(const GameLine& line, EngineBoard board, Colour side, int ply, int depth,
                 std::string* why) {
    if (depth > kMaxVariationDepth) {
        if (why) *why = "变着嵌套太深";
        return false;
    }
    const GameHistory history;
    for (const GameNode& node : line.nodes) {
        for (const GameLine& alt : node.alternatives) {
            if (!lineIsLegal(alt, board, side, ply, depth + 1, why)) return false;
        }
        MoveList legal;
        generateLegalMoves(board, history, side, legal, CheckBan::Ignore);
        if (!isSquare(node.from) || !isSquare(node.to) || !legal.contains(node.from, node.to)) {
            if (why) *why = "第" + std::to_string(ply + 1) + "步不是合法着法";
            return false;
        }
        makeMove(board, node.from, node.to);
        side = opponent(side);
        ++ply;
    }
    return true;
}

}  // namespace

std::size_t treeMoveCount(const GameTree& tree) {
    return countLine(tree.main);
}

bool treeIsLegal(const GameTree& tree, std::string* why) {
    return lineIsLegal(tree.main, tree.start, tree.toMove, 0, 0, why);
}

}  // namespace tamsel
