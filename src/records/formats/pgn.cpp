#include "records/formats/pgn.h"

#include <cctype>

#include "rules/fen.h"
#include "rules/positioncheck.h"

namespace tamsel {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isResult(std::string_view t) {
    return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

// One open line of the tree while reading: where its moves go and the
// positions before and after its last move.
struct Frame {
    GameLine* line;
    EngineBoard board;
    Colour side;
    EngineBoard before;
    Colour sideBefore;
    std::string pendingComment;  // a comment before the line's first move
};

class PgnReader {
public:
    explicit PgnReader(std::string_view text) : text_(text) {}

    FormatRead run() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        if (!readTags()) return std::move(result_);
        if (!startPosition()) return std::move(result_);
        if (!readMoves()) return std::move(result_);
        result_.tree = std::move(tree_);
        return std::move(result_);
    }

private:
    bool fail(std::string message, int line = 0) {
        result_.problem.message = std::move(message);
        result_.problem.line = line ? line : line_;
        result_.tree.reset();
        return false;
    }

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void advance() {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
    }
    void skipSpace() {
        while (pos_ < text_.size()) {
            if (isSpace(peek())) {
                advance();
            } else if (peek() == '%' && (pos_ == 0 || text_[pos_ - 1] == '\n')) {
                while (pos_ < text_.size() && peek() != '\n') advance();
            } else {
                break;
            }
        }
    }

    bool readTags() {
        for (;;) {
            skipSpace();
            if (peek() == ';') {
                while (pos_ < text_.size() && peek() != '\n') advance();
                continue;
            }
            if (peek() != '[') return true;
            const int at = line_;
            advance();
            std::string name;
            while (pos_ < text_.size() && !isSpace(peek()) && peek() != '"' && peek() != ']') {
                name += peek();
                advance();
            }
            skipSpace();
            if (peek() != '"') return fail("标签的值要用引号括起来", at);
            advance();
            std::string value;
            for (;;) {
                if (pos_ >= text_.size() || peek() == '\n')
                    return fail("标签的值缺少结尾的引号", at);
                if (peek() == '\\' && pos_ + 1 < text_.size())
                    advance();
                else if (peek() == '"')
                    break;
                value += peek();
                advance();
            }
            advance();
            skipSpace();
            if (peek() != ']') return fail("标签缺少结尾的“]”", at);
            advance();
            if (name.empty()) return fail("标签没有名字", at);
            if (name == "FEN") {
                fen_ = value;
                fenLine_ = at;
            } else if (name == "Format") {
                format_ = value;
            } else if (name != "Game") {
                tree_.tags.emplace_back(name, value);
            }
        }
    }

    bool startPosition() {
        if (format_ == "ICCS")
            notation_ = Notation::Iccs;
        else if (format_ == "WXF")
            notation_ = Notation::Wxf;
        else if (format_.empty() || format_ == "Chinese")
            notation_ = Notation::Chinese;
        else
            result_.warnings.push_back("不认识的记法“" + format_ +
                                       "”（Format 标签），着法按各种记法读");
        if (fen_.empty()) {
            tree_.start.setInitial();
            tree_.toMove = kRed;
            return true;
        }
        if (!parseFen(fen_, tree_.start, tree_.toMove))
            return fail("“" + fen_ + "”不是正确的 FEN", fenLine_);
        if (!positionCanArise(tree_.start, tree_.toMove))
            return fail("FEN 的局面在对局中不可能出现", fenLine_);
        return true;
    }

    // A move text in the file's notation, or failing that in any other. A
    // text refused says why in the file's notation, unless another notation
    // reads it as a move: then it is that move that is not legal here.
    bool move(const Frame& f, std::string_view token, Square& from, Square& to, std::string& why) {
        if (readMove(f.board, f.side, token, notation_, from, to, &why)) return true;
        for (Notation other : {Notation::Iccs, Notation::Wxf, Notation::Chinese}) {
            std::string otherWhy;
            if (other == notation_) continue;
            if (readMove(f.board, f.side, token, other, from, to, &otherWhy)) return true;
            if (notAMove(why) && !notAMove(otherWhy)) why = otherWhy;
        }
        return false;
    }

    static bool notAMove(std::string_view why) {
        return why == kNotACoordinateMove || why == kNotAMoveOfTheNotation;
    }

    void addComment(std::vector<Frame>& stack, std::string comment) {
        // Trim the spaces PGN writers put around comment text.
        while (!comment.empty() && isSpace(comment.back())) comment.pop_back();
        std::size_t start = 0;
        while (start < comment.size() && isSpace(comment[start])) ++start;
        comment.erase(0, start);
        if (comment.empty()) return;
        Frame& f = stack.back();
        std::string* target = nullptr;
        if (!f.line->nodes.empty())
            target = &f.line->nodes.back().comment;
        else if (stack.size() == 1)
            target = &tree_.comment;
        else
            target = &f.pendingComment;
        if (!target->empty()) *target += "\n";
        *target += comment;
    }

    bool readMoves() {
        std::vector<Frame> stack;
        stack.push_back({&tree_.main, tree_.start, tree_.toMove, tree_.start, tree_.toMove, {}});
        std::size_t moves = 0;
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size()) break;
            const int at = line_;
            const char c = peek();
            if (c == '{') {
                advance();
                std::string comment;
                while (pos_ < text_.size() && peek() != '}') {
                    comment += peek();
                    advance();
                }
                if (pos_ >= text_.size()) return fail("注释缺少结尾的“}”", at);
                advance();
                addComment(stack, std::move(comment));
                continue;
            }
            if (c == ';') {
                std::string comment;
                advance();
                while (pos_ < text_.size() && peek() != '\n') {
                    comment += peek();
                    advance();
                }
                addComment(stack, std::move(comment));
                continue;
            }
            if (c == '(') {
                advance();
                Frame& parent = stack.back();
                if (parent.line->nodes.empty()) return fail("变着前面没有着法", at);
                if (static_cast<int>(stack.size()) > kMaxVariationDepth)
                    return fail("变着嵌套太深", at);
                GameNode& last = parent.line->nodes.back();
                last.alternatives.emplace_back();
                stack.push_back({&last.alternatives.back(),
                                 parent.before,
                                 parent.sideBefore,
                                 parent.before,
                                 parent.sideBefore,
                                 {}});
                continue;
            }
            if (c == ')') {
                advance();
                if (stack.size() == 1) return fail("“)”没有对应的“(”", at);
                GameLine* closed = stack.back().line;
                stack.pop_back();
                // An empty variation says nothing; it is dropped.
                if (closed->nodes.empty()) stack.back().line->nodes.back().alternatives.pop_back();
                continue;
            }
            if (c == '[') return fail("着法开始以后又出现标签", at);
            std::string token;
            while (pos_ < text_.size() && !isSpace(peek()) && peek() != '{' && peek() != '(' &&
                   peek() != ')' && peek() != ';') {
                token += peek();
                advance();
            }
            if (token.empty()) {
                advance();
                continue;
            }
            if (token[0] == '$') continue;
            if (isResult(token)) {
                if (stack.size() > 1) return fail("棋局在变着里面结束", at);
                skipSpace();
                if (pos_ < text_.size())
                    result_.warnings.push_back("文件里有不止一局，只读了第一局");
                return true;
            }
            // A move number, alone or glued to its move.
            std::size_t digits = 0;
            while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
                ++digits;
            if (digits > 0 && digits < token.size() && token[digits] == '.') {
                std::size_t dots = digits;
                while (dots < token.size() && token[dots] == '.') ++dots;
                token.erase(0, dots);
                if (token.empty()) continue;
            }
            while (!token.empty() &&
                   (token.back() == '!' || token.back() == '?' || token.back() == '#')) {
                token.pop_back();
            }
            if (token.empty()) continue;
            Frame& f = stack.back();
            Square from, to;
            std::string why;
            if (!move(f, token, from, to, why)) {
                return fail("“" + token + "”" + why, at);
            }
            if (++moves > kMaxTreeMoves) return fail("着法多于一局棋所能容纳的", at);
            GameNode node;
            node.from = from;
            node.to = to;
            if (f.line->nodes.empty()) node.comment = std::move(f.pendingComment);
            f.line->nodes.push_back(std::move(node));
            f.before = f.board;
            f.sideBefore = f.side;
            makeMove(f.board, from, to);
            f.side = opponent(f.side);
        }
        if (stack.size() > 1) return fail("变着缺少结尾的“)”");
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    GameTree tree_;
    FormatRead result_;
    std::string fen_;
    int fenLine_ = 0;
    std::string format_;
    Notation notation_ = Notation::Chinese;
};

// Writes the moves of a line, its comments and its alternatives.
class PgnWriter {
public:
    PgnWriter(Notation notation, std::vector<std::string>* warnings)
        : notation_(notation), warnings_(warnings) {}

    void line(const GameLine& line, EngineBoard board, Colour side, int ply) {
        bool needNumber = true;
        for (const GameNode& node : line.nodes) {
            const int q = ply + offset_;
            const int number = q / 2 + 1;
            if (side == kRed)
                word(std::to_string(number) + ".");
            else if (needNumber)
                word(std::to_string(number) + "...");
            needNumber = false;
            word(writeMove(board, node.from, node.to, notation_));
            if (!node.comment.empty()) {
                comment(node.comment);
                needNumber = true;
            }
            for (const GameLine& alt : node.alternatives) {
                if (alt.nodes.empty()) continue;
                // The parenthesis opens glued to the variation's first word.
                pending_ += "(";
                this->line(alt, board, side, ply);
                out_ += ")";
                needNumber = true;
            }
            makeMove(board, node.from, node.to);
            side = opponent(side);
            ++ply;
        }
    }

    void comment(std::string text) {
        bool changed = false;
        for (std::size_t p; (p = text.find('}')) != std::string::npos;) {
            text.replace(p, 1, "\xEF\xBD\x9D");  // the full-width brace
            changed = true;
        }
        if (changed && warnings_) warnings_->push_back("注释里的“}”写成了“｝”");
        word("{" + text + "}");
    }

    void word(const std::string& w) {
        const std::size_t lineStart =
            out_.rfind('\n') == std::string::npos ? 0 : out_.rfind('\n') + 1;
        const std::string piece = pending_ + w;
        pending_.clear();
        // Lines of at most 79 characters where the words allow it.
        if (!out_.empty() && out_.back() != '\n') {
            out_ += out_.size() - lineStart + piece.size() + 1 > 79 ? "\n" : " ";
        }
        out_ += piece;
    }

    void setOffset(int offset) { offset_ = offset; }
    std::string take() { return std::move(out_); }

private:
    Notation notation_;
    std::vector<std::string>* warnings_;
    std::string out_;
    std::string pending_;
    int offset_ = 0;
};

std::string quoted(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n' || c == '\r') {
            out += ' ';
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

FormatRead readPgn(std::string_view utf8) {
    return PgnReader(utf8).run();
}

std::string writePgn(const GameTree& tree, Notation notation, std::vector<std::string>* warnings) {
    std::string out = "[Game \"Chinese Chess\"]\n";
    std::string result = "*";
    for (const auto& [name, value] : tree.tags) {
        if (name == "Game" || name == "FEN" || name == "Format" || name.empty()) continue;
        std::string clean;
        for (char c : name) {
            if (!isSpace(c) && c != '"' && c != ']' && c != '[') clean += c;
        }
        out += "[" + clean + " " + quoted(value) + "]\n";
        if (name == "Result" && isResult(value)) result = value;
    }
    EngineBoard initial;
    initial.setInitial();
    if (!(tree.start == initial) || tree.toMove != kRed)
        out += "[FEN " + quoted(toFen(tree.start, tree.toMove)) + "]\n";
    if (notation == Notation::Iccs) out += "[Format \"ICCS\"]\n";
    if (notation == Notation::Wxf) out += "[Format \"WXF\"]\n";
    out += "\n";
    PgnWriter writer(notation, warnings);
    writer.setOffset(tree.toMove == kBlack ? 1 : 0);
    if (!tree.comment.empty()) writer.comment(tree.comment);
    writer.line(tree.main, tree.start, tree.toMove, 0);
    writer.word(result);
    return out + writer.take() + "\n";
}

}  // namespace tamsel
