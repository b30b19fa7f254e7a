#include "enginerecords.h"

#include <algorithm>
#include <vector>

#include "engineline.h"
#include "matesearch.h"
#include "openings.h"
#include "records/libraryverify.h"
#include "records/recordwriter.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel::gen {

namespace {

constexpr int kMateBand = 19900;
const char* const kNames[2][kKinds] = {{"卒", "士", "象", "马", "炮", "车", "将"},
                                       {"兵", "仕", "相", "马", "炮", "车", "帅"}};

int gainOf(const EngineBoard& board, const EngineBoard& start, Colour side) {
    return materialOf(board, side) - materialOf(board, opponent(side)) -
           (materialOf(start, side) - materialOf(start, opponent(side)));
}

bool finish(EngineRecord& out, CollectionKind kind) {
    const RecordWriteResult written = writeRecordText(out.tree);
    if (!written.ok()) return false;
    if (!recordEndFault(out.tree, kind).empty()) return false;
    out.text = written.text;
    out.key = positionKey(out.tree.start, out.tree.toMove);
    return true;
}

bool matedAtEnd(Position& p, Colour attacker) {
    return p.toMove != attacker && p.legalCount() == 0;
}

}  // namespace

int piecesOn(const EngineBoard& board) {
    int n = 0;
    for (Square s = 0; s < kSquares; ++s) n += board.isEmpty(s) ? 0 : 1;
    return n;
}

std::string materialName(const EngineBoard& board, Colour colour, bool defence) {
    int count[kKinds] = {};
    for (Square s = 0; s < kSquares; ++s) {
        if (!board.isEmpty(s) && board.colours[s] == colour) ++count[board.kinds[s]];
    }
    std::string name;
    const PieceKind order[] = {kChariot, kHorse, kCannon, kSoldier};
    for (PieceKind k : order) {
        if (count[k] == 0) continue;
        if (count[k] == 2) name += "双";
        if (count[k] == 3) name += "三";
        if (count[k] >= 4) name += "多";
        name += kNames[colour][k];
    }
    if (defence) {
        if (count[kAdvisor] == 2 && count[kElephant] == 2) {
            name += "士象全";
        } else {
            for (int i = 0; i < count[kAdvisor]; ++i) name += "士";
            for (int i = 0; i < count[kElephant]; ++i) name += kNames[colour][kElephant];
        }
    }
    if (name.empty()) name = colour == kRed ? "单帅" : "单将";
    return name;
}

namespace {

// The line from `p` played out for `plies`, cut after the first defender
// move from which the attacker's gain stays at least kTacticGain to the
// end; false when the gain never stands.
bool winningLine(Position p, Colour attacker, const EngineBoard& start, int plies, int depth,
                 GameLine& line) {
    const std::size_t before = line.nodes.size();
    std::vector<int> gains;
    Position walk = p;
    playOut(walk, plies, depth, line);
    Position replay = p;
    for (std::size_t i = before; i < line.nodes.size(); ++i) {
        replay.play(line.nodes[i].from, line.nodes[i].to);
        gains.push_back(gainOf(replay.board, start, attacker));
    }
    if (matedAtEnd(walk, attacker)) return true;
    // Cut where the attacker is to move and the gain holds from there on.
    for (std::size_t k = 0; k < gains.size(); ++k) {
        bool holds = true;
        for (std::size_t j = k; j < gains.size() && holds; ++j) holds = gains[j] >= kTacticGain;
        Position at = p;
        for (std::size_t j = before; j <= before + k; ++j)
            at.play(line.nodes[j].from, line.nodes[j].to);
        if (holds && at.toMove == attacker && gains.size() - k >= 3) {
            line.nodes.resize(before + k + 1);
            return true;
        }
    }
    return false;
}

bool isCaptureOrCheck(Position& p, Square from, Square to) {
    if (!p.board.isEmpty(to)) return true;
    Position after = p;
    after.play(from, to);
    return colourInCheck(after.board, after.toMove);
}

}  // namespace

bool tacticAt(const EngineBoard& board, Colour side, EngineRecord& out) {
    constexpr int kDepth = 4;
    Position root(board, side);
    const int best = engineChoice(board, GameHistory{}, side, 5);
    if (best == 0) return false;
    out = EngineRecord{};
    out.tree.start = board;
    out.tree.toMove = side;
    GameLine& main = out.tree.main;
    main.nodes.push_back(GameNode{best / 100, best % 100, {}, {}});
    Position afterKey = root;
    afterKey.play(best / 100, best % 100);
    if (!winningLine(afterKey, side, board, 8, kDepth, main)) return false;
    if (main.nodes.size() < 3) return false;
    // The win must be the key move's alone: no other capture or check wins as much.
    MoveList moves;
    generateLegalMoves(root.board, *root.history, side, moves);
    struct Try {
        Square from, to;
        int victim;
    };
    std::vector<Try> tries;
    for (int i = 0; i < moves.count; ++i) {
        const Square from = moves.moves[i].origin, to = moves.moves[i].destination;
        if (from == best / 100 && to == best % 100) continue;
        if (!isCaptureOrCheck(root, from, to)) continue;
        Position after = root;
        after.play(from, to);
        GameLine probe;
        probe.nodes.push_back(GameNode{from, to, {}, {}});
        if (winningLine(after, side, board, 8, kDepth, probe)) return false;
        static constexpr int kValue[kKinds] = {1, 2, 2, 4, 4, 9, 0};
        if (!board.isEmpty(to)) tries.push_back({from, to, kValue[board.kinds[to]]});
    }
    std::stable_sort(tries.begin(), tries.end(),
                     [](const Try& a, const Try& b) { return a.victim > b.victim; });
    // A record black begins cannot open with a branch: the study tells who
    // moves first from the first token.
    const std::size_t shownTries = side == kRed ? 2 : 0;
    for (std::size_t t = 0; t < tries.size() && t < shownTries; ++t) {
        Position after = root;
        after.play(tries[t].from, tries[t].to);
        GameLine line;
        line.nodes.push_back(GameNode{tries[t].from, tries[t].to, {}, {}});
        playOut(after, 3, kDepth, line);
        main.nodes[0].alternatives.push_back(std::move(line));
    }
    // The defender's other natural replies that lose as much.
    if (main.nodes.size() >= 2) {
        MoveList replies;
        generateLegalMoves(afterKey.board, *afterKey.history, afterKey.toMove, replies);
        int kept = 0;
        for (int i = 0; i < replies.count && kept < 2; ++i) {
            const Square from = replies.moves[i].origin, to = replies.moves[i].destination;
            if (from == main.nodes[1].from && to == main.nodes[1].to) continue;
            if (!isCaptureOrCheck(afterKey, from, to)) continue;
            Position after = afterKey;
            after.play(from, to);
            GameLine line;
            line.nodes.push_back(GameNode{from, to, {}, {}});
            if (!winningLine(after, side, board, 8, kDepth, line)) continue;
            main.nodes[1].alternatives.push_back(std::move(line));
            ++kept;
        }
    }
    Position end = root;
    for (const GameNode& n : main.nodes) end.play(n.from, n.to);
    const int gain = gainOf(end.board, board, side);
    out.name = gain >= 9 || matedAtEnd(end, side) ? "得车" : gain >= 4 ? "得子" : "得兵";
    out.difficulty = static_cast<int>(main.nodes.size());
    return finish(out, CollectionKind::Tactics);
}

bool annotatedGame(const PlayedGame& game, EngineRecord& out) {
    const int plies = static_cast<int>(game.moves.size());
    if (game.winner < 0 || plies < 40) return false;
    out = EngineRecord{};
    out.tree.start = game.start;
    out.tree.toMove = kRed;
    for (const auto& [from, to] : game.moves)
        out.tree.main.nodes.push_back(GameNode{from, to, {}, {}});
    // Material lost within six plies of a move marks it as a mistake.
    std::vector<int> balance;  // red minus black, before each ply
    {
        Position p(game.start, kRed);
        for (const auto& [from, to] : game.moves) {
            balance.push_back(materialOf(p.board, kRed) - materialOf(p.board, kBlack));
            p.play(from, to);
        }
        balance.push_back(materialOf(p.board, kRed) - materialOf(p.board, kBlack));
    }
    int annotated = 0, lastAt = -10;
    std::vector<std::string> opening;
    for (int i = 0; i < std::min(plies, 8); ++i) {
        opening.push_back(coordinateMove(game.moves[i].first, game.moves[i].second));
    }
    for (int i = 10; i + 6 < plies && annotated < 3; ++i) {
        const int sign = i % 2 == 0 ? 1 : -1;  // the mover's view
        if (sign * (balance[i + 6] - balance[i]) > -kTacticGain || i - lastAt < 8) continue;
        Position p(game.start, kRed);
        for (int k = 0; k < i; ++k) p.play(game.moves[k].first, game.moves[k].second);
        const int better = engineChoice(p.board, *p.history, p.toMove, 5);
        if (better == 0 ||
            (better / 100 == game.moves[i].first && better % 100 == game.moves[i].second)) {
            continue;
        }
        GameLine line;
        line.nodes.push_back(GameNode{better / 100, better % 100, {}, {}});
        p.play(better / 100, better % 100);
        playOut(p, 5, 4, line);
        out.tree.main.nodes[i].alternatives.push_back(std::move(line));
        ++annotated;
        lastAt = i;
    }
    if (annotated == 0) return false;
    out.name = openingFamily(opening);
    out.result = game.winner == kRed ? "（红胜）" : "（黑胜）";
    out.difficulty = plies;
    return finish(out, CollectionKind::Games);
}

}  // namespace tamsel::gen
