#include "records/recordtree.h"

#include <map>
#include <vector>

#include "records/movecode.h"
#include "records/movetext.h"
#include "records/recordtext.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

bool isMarker(std::string_view token, char letter) {
    return token.size() == 4 && token[0] == letter && token[1] >= '0' && token[1] <= '9' &&
           token[2] >= '0' && token[2] <= '9' && token[3] >= '0' && token[3] <= '9';
}

// Colour of the piece a code names; false when the code names none.
bool codeColour(std::string_view code, Colour& colour) {
    PieceKind kind;
    const char letter = (code[0] | 0x20) == 'q' || (code[0] | 0x20) == 'h' ? code[1] : code[0];
    return pieceOfCodeLetter(letter, kind, colour);
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    RecordReadResult run() {
        RecordReadResult result;
        if (!parseBoardString(text_.substr(0, kBoardStringLength), result.tree.start)) {
            result.error = "开头的棋盘有误";
            return result;
        }
        if ((text_.size() - kBoardStringLength) % 4 != 0) {
            result.error = "文字不是棋盘加上完整的记号";
            return result;
        }
        const int tokens = static_cast<int>(text_.size() - kBoardStringLength) / 4;
        consumed_.assign(tokens, false);
        if (tokens == 0) return result;  // a board and nothing to step
        for (int j = 0; j < tokens; ++j) {
            const std::string_view token = tokenAt(j);
            if (!isMarker(token, 'V')) continue;
            if (starts_.count(std::string(token.substr(1)))) {
                result.error = fault(j, "变着的开头出现了两次");
                return result;
            }
            starts_[std::string(token.substr(1))] = j;
        }
        // The side of the first move code, past any markers before it.
        Colour first = kRed;
        for (int j = 0; j < tokens && tokenAt(j)[0] == 'T'; ++j) {
            if (j + 1 < tokens && startsMoveCode(tokenAt(j + 1))) codeColour(tokenAt(j + 1), first);
        }
        if (startsMoveCode(tokenAt(0))) codeColour(tokenAt(0), first);
        result.tree.toMove = first;
        EngineBoard board = result.tree.start;
        GameHistory history;
        if (readLine(0, board, history, first, result.tree.main)) {
            for (int j = 0; j < tokens && error_.empty(); ++j) {
                if (consumed_[j]) continue;
                error_ = fault(j, isMarker(tokenAt(j), 'V') ? "没有标记指向这个变着"
                                                            : "这个记号不属于任何一路着法");
            }
        }
        result.error = error_;
        return result;
    }

private:
    std::string_view tokenAt(int j) const {
        return recordToken(text_, kFirstTokenPosition + 4 * j);
    }
    int tokenCount() const { return static_cast<int>(consumed_.size()); }

    std::string fault(int j, const std::string& why) const {
        return "第" + std::to_string(kFirstTokenPosition + 4 * j) + "个字符“" +
               std::string(tokenAt(j)) + "”：" + why;
    }
    bool fail(int j, const std::string& why) {
        error_ = j < tokenCount() ? fault(j, why) : "结尾处：" + why;
        return false;
    }

    // Reads the line whose first token is token j, from `board` with `mover`
    // to move. A line may not start with a branch group when it is a variation.
    bool readLine(int j, EngineBoard& board, GameHistory& history, Colour mover, GameLine& line) {
        std::vector<GameLine> alternatives;
        while (true) {
            if (j >= tokenCount()) return fail(j, "一路着法没有 END.");
            const std::string_view token = tokenAt(j);
            consumed_[j] = true;
            if (token == "END.") {
                if (!alternatives.empty()) return fail(j, "END. 前面是一组分支标记");
                return true;
            }
            if (token[0] == 'T') {
                if (!alternatives.empty()) return fail(j, "一组分支标记被着法隔开");
                int markers = 0;
                while (j + markers < tokenCount() && tokenAt(j + markers)[0] == 'T') {
                    const std::string_view marker = tokenAt(j + markers);
                    consumed_[j + markers] = true;
                    if (!isMarker(marker, 'T')) return fail(j + markers, "分支标记有误");
                    if (++markers > kMaxAlternatives - 1) {
                        return fail(j, "一组里超过 19 个分支标记");
                    }
                    const auto start = starts_.find(std::string(marker.substr(1)));
                    if (start == starts_.end()) return fail(j + markers - 1, "缺少这个变着");
                    const int v = start->second;
                    if (consumed_[v]) return fail(j + markers - 1, "这个变着被两次走到");
                    consumed_[v] = true;
                    if (v + 1 >= tokenCount() || !startsMoveCode(tokenAt(v + 1))) {
                        return fail(v, "变着没有第一步");
                    }
                    EngineBoard b = board;
                    GameHistory h = history;
                    GameLine alternative;
                    if (!readLine(v + 1, b, h, mover, alternative)) return false;
                    alternatives.push_back(std::move(alternative));
                }
                j += markers;
                if (j >= tokenCount() || !startsMoveCode(tokenAt(j))) {
                    return fail(j, "分支标记后面没有着法");
                }
                continue;
            }
            if (!startsMoveCode(token)) return fail(j, "不是着法代码");
            Colour colour;
            if (!codeColour(token, colour)) return fail(j, "着法代码没有指明棋子");
            if (colour != mover) return fail(j, "不该走的一方走了棋");
            const DecodedMove move = DecodeMoveCode(board, history, token);
            if (!move.found()) return fail(j, "着法代码找不到着法");
            MoveList legal;
            generateLegalMoves(board, history, mover, legal);
            if (!legal.contains(move.from, move.to)) return fail(j, "不合法的着法");
            GameNode node;
            node.from = move.from;
            node.to = move.to;
            node.alternatives = std::move(alternatives);
            alternatives.clear();
            line.nodes.push_back(std::move(node));
            if (!playMove(board, history, move.from, move.to)) return fail(j, "一路着法太长");
            mover = opponent(mover);
            ++j;
        }
    }

    std::string_view text_;
    std::string error_;
    std::vector<bool> consumed_;
    std::map<std::string, int> starts_;  // marker digits -> token index of "Vnnn"
};

}  // namespace

RecordReadResult readRecordTree(std::string_view text) {
    if (text.size() < kBoardStringLength) {
        RecordReadResult result;
        result.error = "比棋盘文字还短";
        return result;
    }
    return Reader(text).run();
}

}  // namespace tamsel
