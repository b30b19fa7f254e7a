/*
 * Reads and writes game records in the DhtmlXQ tag format. DhtmlReader collects every
 * [DhtmlXQ_name]…[/DhtmlXQ_name] pair and builds the start position from binit. It then turns
 * movelist and the move_P_S_B branches into a tree, checking each move against the legal moves and
 * attaching comments and branches by branch and ply. DhtmlWriter walks a tree the other way,
 * numbering branches in the order it meets them. writeDhtmlXq emits header tags, binit, the main
 * move list, branches and comments, in that order. Both sides write a move as four digits: from
 * file, from row, to file, to row.
 */
#include "records/formats/dhtmlxq.h"

#include <algorithm>
#include <array>
#include <map>

#include "records/formats/notation.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"

namespace tamsel {

namespace {

// Tags of DhtmlXQ and the PGN names the tree keeps them under.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTagNames{{
    {"title", "Title"},
    {"event", "Event"},
    {"date", "Date"},
    {"place", "Site"},
    {"round", "Round"},
    {"red", "Red"},
    {"black", "Black"},
    {"redteam", "RedTeam"},
    {"blackteam", "BlackTeam"},
    {"result", "Result"},
    {"open", "Opening"},
    {"author", "Annotator"},
}};

// Reading maps either spelling of a red win back to "1-0". Writing stops at the first pair that
// matches, so "1-0" is always written with the first spelling.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kResults{{
    {"1-0", "红胜"},
    {"0-1", "黑胜"},
    {"1/2-1/2", "和棋"},
    {"*", "未知"},
    {"1-0", "紅勝"},
}};

// Slot kinds of binit, one colour.
constexpr std::array<PieceKind, 16> kSlots{
    kChariot, kHorse,  kElephant, kAdvisor, kGeneral, kAdvisor, kElephant, kHorse,
    kChariot, kCannon, kCannon,   kSoldier, kSoldier, kSoldier, kSoldier,  kSoldier};

// One tag as found in the text. Its value keeps the original case and spacing, and line is where
// its opening tag starts.
struct Tag {
    std::string name;  // lower case, without "DhtmlXQ_"
    std::string value;
    int line;
};

// One line of moves. parent is the branch it splits from, and start is the ply it replaces there.
// Branch 0 is the main line.
struct Branch {
    int parent = 0;
    int start = 1;  // ply of its first move, 1-based
    std::string moves;
    int line = 0;
};

// A bracket inside a comment or a tag would end it early: the full-width
// brackets stand in for them (written as bytes: they are never shown).
constexpr std::string_view kFullWidthOpen = "\xEF\xBC\xBB";
constexpr std::string_view kFullWidthClose = "\xEF\xBC\xBD";

// Only ASCII letters are lowered and the bytes of multi-byte UTF-8 are left as they are, so every
// offset found in the lowered copy is also an offset into the original text.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    }
    return out;
}

// The search resumes after each replacement, so text just put in is never searched again: "a||||b"
// with "||" replaced by a line break gives two line breaks.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1_2_3" into numbers.
bool numbers(std::string_view s, std::vector<int>& out) {
    out.clear();
    std::size_t p = 0;
    // "1_2_3" gives {1, 2, 3}. A trailing or doubled "_" yields an empty part and fails, as does
    // an empty string. Parts of more than four digits are refused, which also keeps stoi within
    // range.
    while (p <= s.size()) {
        const std::size_t e = std::min(s.find('_', p), s.size());
        const std::string_view part = s.substr(p, e - p);
        if (part.empty() || part.size() > 4 || !allDigits(part)) return false;
        out.push_back(std::stoi(std::string(part)));
        p = e + 1;
    }
    return true;
}

// Reads in three passes, each stopping at the first error. result_ keeps that problem and any
// warnings, and gets the tree only when every pass and the closing-tag check succeed.
class DhtmlReader {
public:
    explicit DhtmlReader(std::string_view text) : text_(text) {}

    FormatRead run() {
        if (!collect()) return std::move(result_);
        if (!board()) return std::move(result_);
        if (!lines()) return std::move(result_);
        // Every writer closes the block: without its end the text was cut
        // short, and what is missing (branches, comments, the move list,
        // the position) cannot be told.
        if (lower(text_).find("[/dhtmlxq]") == std::string::npos) {
            fail("[DhtmlXQ] 段没有结尾的 [/DhtmlXQ]，文字不完整", lineAt(text_.size()));
            return std::move(result_);
        }
        result_.tree = std::move(tree_);
        return std::move(result_);
    }

private:
    // Always returns false, so a caller can return its result directly.
    bool fail(std::string message, int line) {
        result_.problem.message = std::move(message);
        result_.problem.line = line;
        return false;
    }

    // Line of a position; positions are asked for in increasing order.
    int lineAt(std::size_t pos) {
        // Counts newlines only from where the previous call stopped, so an earlier position would
        // get the later line. For "a\nb", lineAt(2) counts the newline at offset 1 and returns 2.
        for (; counted_ < pos && counted_ < text_.size(); ++counted_)
            line_ += text_[counted_] == '\n';
        return line_;
    }

    bool collect() {
        const std::string lowered = lower(text_);
        // Tags are looked for from the first "[dhtmlxq" on. Whether the block is closed is checked
        // later, in run.
        const std::size_t block = lowered.find("[dhtmlxq");
        if (block == std::string::npos) return fail("没有 [DhtmlXQ] 段", 1);
        std::size_t p = block;
        while ((p = lowered.find("[dhtmlxq_", p)) != std::string::npos) {
            const std::size_t nameEnd = lowered.find(']', p);
            if (nameEnd == std::string::npos) return fail("标签缺少结尾的“]”", lineAt(p));
            // 9 is the length of "[dhtmlxq_": the name runs from there to the first ']'.
            const std::string name = lowered.substr(p + 9, nameEnd - p - 9);
            const std::string close = "[/dhtmlxq_" + name + "]";
            // The closing tag is searched for in the lowered copy, so its case need not match the
            // opening tag, while the value is cut from the original text.
            const std::size_t end = lowered.find(close, nameEnd);
            if (end == std::string::npos)
                return fail("[DhtmlXQ_" + name + "] 没有结尾标签", lineAt(p));
            tags_.push_back(
                {name, std::string(text_.substr(nameEnd + 1, end - nameEnd - 1)), lineAt(p)});
            // Scanning resumes after the closing tag, so brackets inside a value are never read as
            // further tags.
            p = end + close.size();
        }
        return true;
    }

    bool board() {
        std::string binit;
        int at = 1;
        // When binit appears more than once, the last one counts.
        for (const Tag& t : tags_) {
            if (t.name == "binit") {
                binit = t.value;
                at = t.line;
            }
        }
        if (binit.empty()) {
            tree_.start.setInitial();
            return true;
        }
        if (binit.size() != 64 || !allDigits(binit)) return fail("binit 不是 64 个数字", at);
        EngineBoard b;
        for (int i = 0; i < 32; ++i) {
            // Each of the 32 pairs is the file then the row of one slot. Slots 0 to 15 are red and
            // 16 to 31 are black, with the kind each one takes from kSlots. A pair whose file
            // digit is 9 leaves that piece off the board.
            const int x = binit[2 * i] - '0', y = binit[2 * i + 1] - '0';
            if (x == 9) continue;  // off the board
            const Square s = makeSquare(y, x);
            if (!b.isEmpty(s)) return fail("binit 把两个棋子放在同一点上", at);
            b.put(s, kSlots[i % 16], i < 16 ? kRed : kBlack);
        }
        tree_.start = b;
        return true;
    }

    bool lines() {
        std::vector<int> n;
        for (const Tag& t : tags_) {
            // A later movelist or move_P_S_0 tag replaces an earlier main line.
            if (t.name == "movelist") {
                branches_[0].moves = t.value;
                branches_[0].line = t.line;
            } else if (t.name.rfind("move_", 0) == 0) {
                // The name after "move_" must be three numbers: the parent branch, the ply of the
                // first move, and the branch id. For example, move_0_5_1 is branch 1, whose first
                // move replaces ply 5 of the main line.
                if (!numbers(t.name.substr(5), n) || n.size() != 3)
                    return fail("[DhtmlXQ_" + t.name + "] 不是 move_P_S_B 的形式", t.line);
                if (n[2] == 0) {
                    branches_[0].moves = t.value;
                    branches_[0].line = t.line;
                    continue;
                }
                // A branch id that is seen twice keeps its last tag.
                branches_[n[2]] = {n[0], n[1], t.value, t.line};
            } else if (t.name.rfind("comment", 0) == 0) {
                // commentN belongs to ply N of the main line and commentB_N to ply N of branch B.
                // comment0 is the comment on the start position.
                if (!numbers(t.name.substr(7), n) || n.empty() || n.size() > 2)
                    return fail("[DhtmlXQ_" + t.name + "] 不是 commentN 或 commentB_N 的形式",
                                t.line);
                const int branch = n.size() == 2 ? n[0] : 0;
                // Each "||" in a comment stands for a line break.
                comments_[{branch, n.back()}] = replaceAll(t.value, "||", "\n");
            } else if (t.name != "binit") {
                bool known = false;
                for (const auto& [from, to] : kTagNames) {
                    if (t.name != from) continue;
                    known = true;
                    std::string value = t.value;
                    // A result written in words is mapped back to its score; any other value is
                    // kept as written.
                    if (to == "Result") {
                        for (const auto& [pgn, chinese] : kResults) {
                            if (value == chinese) value = std::string(pgn);
                        }
                    }
                    tree_.tags.emplace_back(std::string(to), value);
                }
                // An unknown tag is a warning, not an error: its value is left out.
                if (!known)
                    result_.warnings.push_back("第" + std::to_string(t.line) +
                                               "行：不认识 [DhtmlXQ_" + t.name +
                                               "] 标签，其内容略去");
            }
        }
        // Spaces and line breaks may split a move list. Once they are removed, what is left must
        // be groups of four digits.
        for (auto& [id, b] : branches_) {
            b.moves.erase(std::remove_if(b.moves.begin(), b.moves.end(),
                                         [](char c) { return c == ' ' || c == '\r' || c == '\n'; }),
                          b.moves.end());
            if (b.moves.size() % 4 != 0 || !allDigits(b.moves))
                return fail("着法列表不是每步四个数字", b.line);
            // A branch needs a start ply of at least 1 and a listed parent other than itself.
            // Whether the parent actually reaches that ply is found only while building.
            if (id != 0 && (b.start < 1 || !branches_.count(b.parent) || b.parent == id))
                return fail("分支接不到任何一路着法上", b.line);
        }
        for (const auto& [id, b] : branches_) {
            // Each branch is keyed by the line and ply it replaces, so build finds a move's
            // alternatives with one lookup.
            if (id != 0) children_.emplace(std::make_pair(b.parent, b.start), id);
        }
        // The side to move first is the colour of the first move's piece.
        const std::string& first = branches_[0].moves;
        tree_.toMove = kRed;
        // For a first move "7747", the piece on file 7, row 7 of the start position decides the
        // side. With no moves, red is taken to move.
        if (first.size() >= 4) {
            const Square s = makeSquare(first[1] - '0', first[0] - '0');
            if (tree_.start.colours[s] == kBlack) tree_.toMove = kBlack;
        }
        if (!positionCanArise(tree_.start, tree_.toMove)) return fail("局面在对局中不可能出现", 1);
        // operator[] yields an empty comment when no comment0 was given.
        tree_.comment = comments_[{0, 0}];
        if (!build(0, 1, tree_.start, tree_.toMove, 0, tree_.main)) return false;
        // Branches that build never reached are left out with a warning. This includes one
        // starting past the end of its parent, or a group of branches that name only one another
        // as parents.
        if (built_ < branches_.size())
            result_.warnings.push_back(std::to_string(branches_.size() - built_) +
                                       " 个分支接不到任何着法上，已略去");
        return true;
    }

    // The board is a copy, so the caller's position is unchanged. Branches hanging on a ply are
    // built before that ply's move is played, from the same board and side, so each of them is an
    // alternative to that move.
    bool build(int id, int startPly, EngineBoard board, Colour side, int depth, GameLine& out) {
        // Depth grows by one per nested branch, so the recursion stays bounded even for long
        // chains of branches.
        if (depth > kMaxVariationDepth) return fail("分支嵌套太深", branches_[id].line);
        const Branch& b = branches_[id];
        ++built_;
        const GameHistory history;
        for (std::size_t i = 0; i * 4 < b.moves.size(); ++i) {
            const int ply = startPly + static_cast<int>(i);
            const std::string_view m = std::string_view(b.moves).substr(i * 4, 4);
            const int fx = m[0] - '0', fy = m[1] - '0', tx = m[2] - '0', ty = m[3] - '0';
            GameNode node;
            // A file digit of 9 in either half of the move leaves the node's squares unset.
            if (fx < 9 && tx < 9) {
                node.from = makeSquare(fy, fx);
                node.to = makeSquare(ty, tx);
            }
            MoveList legal;
            generateLegalMoves(board, history, side, legal, CheckBan::Ignore);
            if (node.from < 0 || !legal.contains(node.from, node.to))
                return fail(
                    "第" + std::to_string(ply) + "步“" + std::string(m) + "”不是这里的合法着法",
                    b.line);
            // moves_ counts the moves of every branch, so the limit bounds the whole tree, not one
            // line.
            if (++moves_ > kMaxTreeMoves) return fail("着法多于一局棋所能容纳的", b.line);
            if (auto c = comments_.find({id, ply}); c != comments_.end()) node.comment = c->second;
            const auto [first, last] = children_.equal_range({id, ply});
            for (auto it = first; it != last; ++it) {
                const int child = it->second;
                GameLine alt;
                // A failure in any nested branch ends the whole read. A branch with no moves adds
                // no alternative.
                if (!build(child, ply, board, side, depth + 1, alt)) return false;
                if (!alt.nodes.empty()) node.alternatives.push_back(std::move(alt));
            }
            out.nodes.push_back(std::move(node));
            makeMove(board, out.nodes.back().from, out.nodes.back().to);
            side = opponent(side);
        }
        return true;
    }

    std::string_view text_;
    std::vector<Tag> tags_;
    std::map<int, Branch> branches_{{0, Branch{}}};
    std::map<std::pair<int, int>, std::string> comments_;
    std::size_t moves_ = 0;
    std::size_t counted_ = 0;
    std::size_t built_ = 0;
    int line_ = 1;
    // Branches by the line and ply they hang on.
    std::multimap<std::pair<int, int>, int> children_;
    GameTree tree_;
    FormatRead result_;
};

// The file comes first and then the row, each as one digit, which is the order the reader takes
// them in.
std::string coordinate(Square s) {
    return {static_cast<char>('0' + fileOf(s)), static_cast<char>('0' + rowOf(s))};
}

// Gathers the output in three parts while walking the tree. Branch tags are kept in the order
// branches are met, comment tags are kept apart, and the main move list is left in pendingMoves_
// by the outermost line() call.
class DhtmlWriter {
public:
    explicit DhtmlWriter(std::vector<std::string>* warnings) : warnings_(warnings) {}

    // Each alternative gets the next branch id and a slot reserved before its own line is walked,
    // so a branch's tag comes before the tags of branches inside it. For example, one alternative
    // to the second main move becomes move_0_2_1.
    void line(const GameLine& line, int id, int startPly) {
        std::string moves;
        for (std::size_t i = 0; i < line.nodes.size(); ++i) {
            const GameNode& node = line.nodes[i];
            const int ply = startPly + static_cast<int>(i);
            moves += coordinate(node.from) + coordinate(node.to);
            if (!node.comment.empty()) comment(id, ply, node.comment);
            for (const GameLine& alt : node.alternatives) {
                const int child = ++lastId_;
                const std::size_t slot = branches_.size();
                branches_.emplace_back();
                this->line(alt, child, ply);
                // The nested call has just left its own moves in pendingMoves_.
                branches_[slot] = tag("move_" + std::to_string(id) + "_" + std::to_string(ply) +
                                          "_" + std::to_string(child),
                                      pendingMoves_);
            }
        }
        // This is set last, after every nested call has used pendingMoves_ for its own moves.
        pendingMoves_ = moves;
    }

    void comment(int id, int ply, const std::string& text) {
        // The names mirror the reader: comment0 for the start position, commentN on the main line
        // and commentB_N on branch B.
        const std::string name = id == 0
                                     ? "comment" + std::to_string(ply)
                                     : "comment" + std::to_string(id) + "_" + std::to_string(ply);
        // CR LF is replaced first, so each one becomes a single "||" and no carriage return is
        // left before it.
        std::string value = replaceAll(text, "\r\n", "||");
        value = replaceAll(value, "\n", "||");
        // A bracket in the value would end the tag early when read back.
        if (value.find('[') != std::string::npos) {
            value = replaceAll(value, "[", kFullWidthOpen);
            value = replaceAll(value, "]", kFullWidthClose);
            if (warnings_) warnings_->push_back("注释里的方括号写成了全角");
        }
        comments_ += tag(name, value);
    }

    static std::string tag(const std::string& name, const std::string& value) {
        return "[DhtmlXQ_" + name + "]" + value + "[/DhtmlXQ_" + name + "]\n";
    }

    std::string branches() const {
        std::string out;
        for (const std::string& b : branches_) out += b;
        return out;
    }
    const std::string& comments() const { return comments_; }
    const std::string& mainMoves() const { return pendingMoves_; }

private:
    std::vector<std::string>* warnings_;
    std::vector<std::string> branches_;
    std::string comments_;
    std::string pendingMoves_;
    int lastId_ = 0;
};

}  // namespace

FormatRead readDhtmlXq(std::string_view utf8) {
    return DhtmlReader(utf8).run();
}

// Header tags are written in the tree's own order, each under its DhtmlXQ name.
std::string writeDhtmlXq(const GameTree& tree, std::vector<std::string>* warnings) {
    std::string out = "[DhtmlXQ]\n";
    for (const auto& [name, value] : tree.tags) {
        bool known = false;
        for (const auto& [dhtml, pgn] : kTagNames) {
            if (name != pgn) continue;
            known = true;
            std::string v = value;
            // The score of a result is written in words, using the first spelling that matches.
            if (name == "Result") {
                for (const auto& [p, chinese] : kResults) {
                    if (v == p) {
                        v = std::string(chinese);
                        break;
                    }
                }
            }
            v = replaceAll(v, "[", kFullWidthOpen);
            out += DhtmlWriter::tag(std::string(dhtml), v);
        }
        // A tag with no DhtmlXQ name is not written; it is reported only when warnings are
        // collected.
        if (!known && warnings) warnings->push_back("DhtmlXQ 没有 " + name + " 标签，已略去");
    }
    // binit: each piece takes the first free slot of its kind.
    std::string binit(64, '9');
    // Every slot starts as "99", off the board. Each piece of a colour, taken in square order,
    // fills the first unused slot of its kind in kSlots.
    for (Colour colour : {kRed, kBlack}) {
        std::array<bool, 16> used{};
        for (Square s = 0; s < kSquares; ++s) {
            if (tree.start.colours[s] != colour) continue;
            for (int i = 0; i < 16; ++i) {
                if (used[i] || kSlots[i] != tree.start.kinds[s]) continue;
                used[i] = true;
                const int slot = (colour == kRed ? 0 : 16) + i;
                binit[2 * slot] = static_cast<char>('0' + fileOf(s));
                binit[2 * slot + 1] = static_cast<char>('0' + rowOf(s));
                break;
            }
        }
    }
    out += DhtmlWriter::tag("binit", binit);
    DhtmlWriter writer(warnings);
    // Stored under id 0 and ply 0, which is written as comment0.
    if (!tree.comment.empty()) writer.comment(0, 0, tree.comment);
    writer.line(tree.main, 0, 1);
    out += DhtmlWriter::tag("movelist", writer.mainMoves());
    out += writer.branches();
    out += writer.comments();
    // The reader takes the side to move from the first move's piece, so a start with black to move
    // and no moves reads back as red to move.
    if (tree.toMove == kBlack && tree.main.nodes.empty() && warnings)
        warnings->push_back("没有着法的 DhtmlXQ 无法表明黑方先走");
    return out + "[/DhtmlXQ]\n";
}

}  // namespace tamsel
