#include "records/formats/xqf.h"

#include <array>
#include <vector>

#include "records/formats/notation.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"
#include "text/gbk.h"

namespace tamsel {

namespace {

constexpr std::array<PieceKind, 16> kPieceOrder{
    kChariot, kHorse,  kElephant, kAdvisor, kGeneral, kAdvisor, kElephant, kHorse,
    kChariot, kCannon, kCannon,   kSoldier, kSoldier, kSoldier, kSoldier,  kSoldier};

// Canonical square of a point x * 10 + y; -1 for a piece off the board.
Square squareOfPoint(int point) {
    if (point < 0 || point >= 90) return -1;
    return makeSquare(9 - point % 10, point / 10);
}

struct FlatNode {
    int from = 0, to = 0;
    std::string comment;
    int next = -1, other = -1;
    long long offset = 0;
};

// Text as every format can hold it and read back: zero bytes gone, other
// control characters spaces, line breaks kept only where the text may have
// lines (as "\n"), and no space or break at the end.
std::string cleanText(std::string_view text, bool lines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') continue;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            out += lines ? '\n' : ' ';
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    return out;
}

class XqfReader {
public:
    explicit XqfReader(std::string_view bytes) : bytes_(bytes) {}

    FormatRead run() {
        if (!header()) return std::move(result_);
        if (!nodes()) return std::move(result_);
        if (!build()) return std::move(result_);
        result_.tree = std::move(tree_);
        return std::move(result_);
    }

private:
    bool fail(std::string message, long long byte) {
        result_.problem.message = std::move(message);
        result_.problem.byte = byte;
        return false;
    }

    int u8(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

    std::string pascal(std::size_t at, std::size_t size) const {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(u8(at)), size - 1);
        // Writers that fill the field as a C string end it with a zero.
        std::string_view field = bytes_.substr(at + 1, n);
        field = field.substr(0, field.find('\0'));
        return cleanText(gbkToUtf8(field), false);
    }

    bool header() {
        if (bytes_.size() < static_cast<std::size_t>(kXqfHeaderBytes))
            return fail("文件比 1024 字节的文件头还短", static_cast<long long>(bytes_.size()));
        if (bytes_.substr(0, 2) != "XQ") return fail("没有“XQ”标志", 0);
        version_ = u8(2);
        if (version_ > kXqfNewestVersion)
            return fail("XQF 版本 " + std::to_string(version_) + " 太新，读不了", 2);
        const int mask = u8(3), keyOr[4] = {u8(8), u8(9), u8(10), u8(11)};
        const int sum = u8(12), hxy = u8(13), hxyf = u8(14), hxyt = u8(15);
        std::array<int, 32> points;
        for (int i = 0; i < 32; ++i) points[i] = u8(16 + i);
        if (version_ > 10) {
            if ((sum + hxy + hxyf + hxyt) % 256 != 0) return fail("加密密钥对不上", 12);
            keyXy_ = xqfKey(hxy, hxy);
            keyXyf_ = xqfKey(hxyf, keyXy_);
            keyXyt_ = xqfKey(hxyt, keyXyf_);
            keyComment_ = ((sum * 256 + hxy) % 65536 % 32000) + 767;
            if (version_ >= 12) {
                std::array<int, 32> turned{};
                for (int i = 0; i < 32; ++i) turned[(i + keyXy_ + 1) % 32] = points[i];
                points = turned;
            }
            for (int& p : points) p = (p - keyXy_ + 256) % 256;
            const int keyBytes[4] = {(sum & mask) | keyOr[0], (hxy & mask) | keyOr[1],
                                     (hxyf & mask) | keyOr[2], (hxyt & mask) | keyOr[3]};
            for (int i = 0; i < 32; ++i) bodyKeys_[i] = kXqfBodyKeyText[i] & keyBytes[i % 4];
        }
        EngineBoard board;
        for (int i = 0; i < 32; ++i) {
            const Square s = squareOfPoint(points[i]);
            if (s < 0) continue;
            if (!board.isEmpty(s)) return fail("两个棋子在同一点上", 16 + i);
            board.put(s, kPieceOrder[i % 16], i < 16 ? kRed : kBlack);
        }
        tree_.start = board;
        tree_.toMove = u8(50) == 1 ? kBlack : kRed;
        const struct {
            std::size_t at, size;
            const char* tag;
        } strings[] = {{80, 64, "Title"},    {208, 64, "Event"},    {272, 16, "Date"},
                       {288, 16, "Site"},    {304, 16, "Red"},      {320, 16, "Black"},
                       {336, 64, "Opening"}, {464, 16, "Annotator"}};
        for (const auto& s : strings) {
            const std::string value = pascal(s.at, s.size);
            if (!value.empty()) tree_.tags.emplace_back(s.tag, value);
        }
        const int result = u8(51);
        if (result >= 1 && result <= 3)
            tree_.tags.emplace_back("Result", result == 1   ? "1-0"
                                              : result == 2 ? "0-1"
                                                            : "1/2-1/2");
        return true;
    }

    // Reads `n` body bytes at the cursor, unscrambled; false at the end.
    bool take(std::size_t n, std::string& out) {
        if (pos_ + n > bytes_.size()) return false;
        out.assign(bytes_.substr(pos_, n));
        if (version_ > 10) {
            for (std::size_t i = 0; i < n; ++i) {
                const int key = bodyKeys_[(pos_ + i) % 32];
                out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) - key + 256) % 256);
            }
        }
        pos_ += n;
        return true;
    }

    bool node(FlatNode& node, bool& hasNext, bool& hasOther) {
        node.offset = static_cast<long long>(pos_);
        std::string head;
        if (!take(4, head)) return fail("着法树中途断了", node.offset);
        node.from = (static_cast<unsigned char>(head[0]) - 0x18 - keyXyf_ + 512) % 256;
        node.to = (static_cast<unsigned char>(head[1]) - 0x20 - keyXyt_ + 512) % 256;
        const int flags = static_cast<unsigned char>(head[2]);
        bool hasComment;
        if (version_ <= 10) {
            hasNext = (flags & 0xF0) != 0;
            hasOther = (flags & 0x0F) != 0;
            hasComment = true;
        } else {
            hasNext = (flags & 0x80) != 0;
            hasOther = (flags & 0x40) != 0;
            hasComment = (flags & 0x20) != 0;
        }
        if (!hasComment) return true;
        std::string size;
        if (!take(4, size)) {
            // The last node of an old file may end without its size.
            if (version_ <= 10 && !hasNext && !hasOther) return true;
            return fail("注释长度不完整", static_cast<long long>(pos_));
        }
        long long n = 0;
        for (int i = 3; i >= 0; --i) n = n * 256 + static_cast<unsigned char>(size[i]);
        n -= keyComment_;
        if (n < 0 || n > static_cast<long long>(bytes_.size() - pos_))
            return fail("注释长度超出了文件末尾", static_cast<long long>(pos_ - 4));
        std::string text;
        take(static_cast<std::size_t>(n), text);
        node.comment = cleanText(gbkToUtf8(text), true);
        return true;
    }

    // The tree in pre-order: a node, its next move's subtree, then its sibling's.
    bool nodes() {
        pos_ = kXqfHeaderBytes;
        std::vector<int> pendingSiblings;
        int current = 0;
        flat_.emplace_back();
        for (;;) {
            bool hasNext = false, hasOther = false;
            if (!node(flat_[current], hasNext, hasOther)) return false;
            if (current == 0) hasOther = false;  // the root has no siblings
            if (hasOther) pendingSiblings.push_back(current);
            if (flat_.size() > kMaxTreeMoves)
                return fail("着法多于一局棋所能容纳的", flat_.back().offset);
            const int read = static_cast<int>(flat_.size());
            if (hasNext) {
                flat_[current].next = read;
            } else if (!pendingSiblings.empty()) {
                const int elder = pendingSiblings.back();
                pendingSiblings.pop_back();
                flat_[elder].other = read;
            } else {
                break;
            }
            flat_.emplace_back();
            current = read;
        }
        if (pos_ < bytes_.size()) result_.warnings.push_back("着法树后面的字节已忽略");
        tree_.comment = flat_[0].comment;
        if (flat_[0].next >= 0) {
            const FlatNode& first = flat_[flat_[0].next];
            const Square s = squareOfPoint(first.from);
            if (s >= 0 && !tree_.start.isEmpty(s)) tree_.toMove = tree_.start.colours[s];
        }
        if (!positionCanArise(tree_.start, tree_.toMove)) return fail("局面在对局中不可能出现", 16);
        return true;
    }

    // A line from `first` on. The siblings of an alternative's first move are
    // further alternatives of the move it replaces, taken by the caller.
    bool line(int first, EngineBoard board, Colour side, int depth, GameLine& out) {
        if (depth > kMaxVariationDepth) return fail("变着嵌套太深", flat_[first].offset);
        const GameHistory history;
        for (int i = first; i >= 0; i = flat_[i].next) {
            const FlatNode& f = flat_[i];
            GameNode node;
            node.from = squareOfPoint(f.from);
            node.to = squareOfPoint(f.to);
            node.comment = f.comment;
            MoveList legal;
            generateLegalMoves(board, history, side, legal, CheckBan::Ignore);
            if (node.from < 0 || node.to < 0 || !legal.contains(node.from, node.to))
                return fail("这一步不是合法着法", f.offset);
            for (int s = (i == first && depth > 0) ? -1 : f.other; s >= 0; s = flat_[s].other) {
                GameLine alt;
                if (!line(s, board, side, depth + 1, alt)) return false;
                node.alternatives.push_back(std::move(alt));
            }
            out.nodes.push_back(std::move(node));
            makeMove(board, out.nodes.back().from, out.nodes.back().to);
            side = opponent(side);
        }
        return true;
    }

    bool build() {
        if (flat_[0].next < 0) return true;
        return line(flat_[0].next, tree_.start, tree_.toMove, 0, tree_.main);
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int version_ = 0;
    int keyXy_ = 0, keyXyf_ = 0, keyXyt_ = 0;
    long long keyComment_ = 0;
    std::array<int, 32> bodyKeys_{};
    std::vector<FlatNode> flat_;
    GameTree tree_;
    FormatRead result_;
};

}  // namespace

int xqfKey(int b, int c) {
    return (((((b * b) * 3 + 9) * 3 + 8) * 2 + 1) * 3 + 8) * c % 256;
}

FormatRead readXqf(std::string_view bytes) {
    return XqfReader(bytes).run();
}

}  // namespace tamsel
