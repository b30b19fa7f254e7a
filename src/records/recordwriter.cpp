#include "records/recordwriter.h"

#include <cstdlib>
#include <deque>
#include <vector>

#include "records/movecode.h"
#include "records/recordtext.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

constexpr char kCodeLetters[] = {'B', 'S', 'X', 'M', 'P', 'C', 'J'};

char codeLetter(PieceKind kind, Colour colour) {
    const char upper = kCodeLetters[kind];
    return colour == kRed ? upper : static_cast<char>(upper | 0x20);
}

int fileOfColumn(Colour colour, int column) {
    return colour == kRed ? 9 - column : column + 1;
}

bool sharesFile(const EngineBoard& board, Square from) {
    for (int row = 0; row < kRows; ++row) {
        const Square s = makeSquare(row, fileOf(from));
        if (s != from && board.kinds[s] == board.kinds[from] &&
            board.colours[s] == board.colours[from]) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string EncodeMoveCode(EngineBoard& board, const GameHistory& history, Square from, Square to) {
    if (!isSquare(from) || !isSquare(to) || board.isEmpty(from)) return {};
    const PieceKind kind = board.kinds[from];
    const Colour colour = board.colours[from];
    if (kind >= kKinds) return {};
    const bool forward = colour == kRed ? rowOf(to) < rowOf(from) : rowOf(to) > rowOf(from);
    char action = '0';
    int digit = fileOfColumn(colour, fileOf(to));
    switch (kind) {
        case kHorse:
        case kElephant:
        case kAdvisor:
            action = forward ? '1' : '2';
            break;
        default:
            if (rowOf(to) != rowOf(from)) {
                action = forward ? '1' : '2';
                digit = std::abs(rowOf(to) - rowOf(from));
            }
            break;
    }
    const char letter = codeLetter(kind, colour);
    const char d = static_cast<char>('0' + digit);
    const std::string plain{letter, static_cast<char>('0' + fileOfColumn(colour, fileOf(from))),
                            action, d};
    std::string front{'Q', letter, action, d};
    std::string rear{'H', letter, action, d};
    if (colour == kBlack) {
        front[0] = 'q';
        rear[0] = 'h';
    }
    const bool named = kind == kChariot || kind == kHorse || kind == kCannon || kind == kSoldier;
    std::vector<std::string> candidates;
    if (named && sharesFile(board, from)) {
        candidates = {front, rear, plain};
    } else {
        candidates = {plain};
        if (named) candidates.insert(candidates.end(), {front, rear});
    }
    for (const std::string& code : candidates) {
        const DecodedMove move = DecodeMoveCode(board, history, code);
        if (move.from == from && move.to == to) return code;
    }
    return {};
}

namespace {

struct PendingLine {
    int number;
    const GameLine* line;
    std::size_t first;  // index of the line's first node to write
    Colour mover;       // the side to move where the line branches off
    EngineBoard board;
    GameHistory history;
};

class Writer {
public:
    explicit Writer(const GameTree& tree) : tree_(tree) {}

    RecordWriteResult run() {
        RecordWriteResult result;
        text_ = boardString(tree_.start);
        // Who moves first is read from the first token, which a branch
        // marker would hide.
        if (tree_.toMove == kBlack && !tree_.main.nodes.empty() &&
            !tree_.main.nodes.front().alternatives.empty()) {
            result.error = "a record black begins cannot open with a branch";
            return result;
        }
        EngineBoard board = tree_.start;
        GameHistory history;
        if (!writeLine(tree_.main, 0, false, board, history, tree_.toMove)) {
            result.error = error_;
            return result;
        }
        while (!pending_.empty()) {
            PendingLine p = std::move(pending_.front());
            pending_.pop_front();
            text_ += 'V' + threeDigits(p.number);
            if (!writeLine(*p.line, p.first, true, p.board, p.history, p.mover)) {
                result.error = error_;
                return result;
            }
        }
        if (text_.size() > kMaxRecordLength) {
            result.error =
                "record text of " + std::to_string(text_.size()) + " characters, more than 2999";
            return result;
        }
        result.text = std::move(text_);
        return result;
    }

private:
    static std::string threeDigits(int n) {
        std::string s = std::to_string(n);
        return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
    }

    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // Every line that may be played at this point instead of `node`, beside
    // `node` itself: its alternatives, and theirs at their first move.
    static void gatherAlternatives(const GameNode& node,
                                   std::vector<std::pair<const GameLine*, std::size_t>>& out) {
        for (const GameLine& alternative : node.alternatives) {
            if (alternative.nodes.empty()) continue;
            out.emplace_back(&alternative, 0);
            gatherAlternatives(alternative.nodes.front(), out);
        }
    }

    bool writeLine(const GameLine& line, std::size_t first, bool variation, EngineBoard& board,
                   GameHistory& history, Colour mover) {
        for (std::size_t i = first; i < line.nodes.size(); ++i) {
            const GameNode& node = line.nodes[i];
            // A variation's first move stands in the group that named it.
            if (!(variation && i == first)) {
                std::vector<std::pair<const GameLine*, std::size_t>> others;
                gatherAlternatives(node, others);
                if (others.size() > static_cast<std::size_t>(kMaxAlternatives - 1)) {
                    return fail("a branch of " + std::to_string(others.size() + 1) +
                                " alternatives, more than 20");
                }
                for (const auto& [other, start] : others) {
                    if (nextMarker_ > 999) return fail("more than 1000 branch markers");
                    text_ += 'T' + threeDigits(nextMarker_);
                    pending_.push_back(
                        PendingLine{nextMarker_, other, start, mover, board, history});
                    ++nextMarker_;
                }
            }
            if (!isSquare(node.from) || !isSquare(node.to) || board.isEmpty(node.from) ||
                board.colours[node.from] != mover) {
                return fail("a move of the side not to move, or from an empty square");
            }
            MoveList legal;
            generateLegalMoves(board, history, mover, legal);
            if (!legal.contains(node.from, node.to)) return fail("an illegal move");
            const std::string code = EncodeMoveCode(board, history, node.from, node.to);
            if (code.empty()) return fail("a move that no move code reaches");
            text_ += code;
            if (!playMove(board, history, node.from, node.to))
                return fail("a line too long to play");
            mover = opponent(mover);
        }
        text_ += "END.";
        return true;
    }

    const GameTree& tree_;
    std::string text_;
    std::string error_;
    int nextMarker_ = 0;
    std::deque<PendingLine> pending_;
};

}  // namespace

RecordWriteResult writeRecordText(const GameTree& tree) {
    return Writer(tree).run();
}

}  // namespace tamsel
