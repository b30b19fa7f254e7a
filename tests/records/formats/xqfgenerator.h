// Writes XQF files from game trees after the published description of the
// format, for the reader's tests: every version's header, piece table
// scrambling and rotation, scrambled nodes and comments.
#pragma once

#include <array>
#include <string>

#include "records/formats/xqf.h"
#include "records/gametree.h"
#include "text/gbk.h"

namespace tamsel::testing {

struct XqfKeys {
    int mask = 0xFF, orA = 0x11, orB = 0x22, orC = 0x33, orD = 0x44;
    int xy = 0x5A, xyf = 0x3C, xyt = 0x77;  // the sum key makes the four add up to 0
};

class XqfGenerator {
public:
    XqfGenerator(int version, XqfKeys keys = {}) : version_(version), k_(keys) {
        if (version_ > 10) {
            sum_ = (256 * 4 - k_.xy - k_.xyf - k_.xyt) % 256;
            keyXy_ = xqfKey(k_.xy, k_.xy);
            keyXyf_ = xqfKey(k_.xyf, keyXy_);
            keyXyt_ = xqfKey(k_.xyt, keyXyf_);
            keyComment_ = ((sum_ * 256 + k_.xy) % 65536 % 32000) + 767;
            const int keyBytes[4] = {(sum_ & k_.mask) | k_.orA, (k_.xy & k_.mask) | k_.orB,
                                     (k_.xyf & k_.mask) | k_.orC, (k_.xyt & k_.mask) | k_.orD};
            for (int i = 0; i < 32; ++i) bodyKeys_[i] = kXqfBodyKeyText[i] & keyBytes[i % 4];
        }
    }

    std::string file(const GameTree& tree, const std::string& title, const std::string& red) {
        std::string out(kXqfHeaderBytes, '\0');
        out[0] = 'X';
        out[1] = 'Q';
        out[2] = static_cast<char>(version_);
        if (version_ > 10) {
            const int header[] = {k_.mask, 0,      0,    0,     0,      k_.orA, k_.orB,
                                  k_.orC,  k_.orD, sum_, k_.xy, k_.xyf, k_.xyt};
            for (int i = 0; i < 13; ++i) out[3 + i] = static_cast<char>(header[i]);
        }
        // Piece table: red's sixteen, then black's, each in the fixed order.
        static constexpr PieceKind kOrder[16] = {
            kChariot, kHorse,  kElephant, kAdvisor, kGeneral, kAdvisor, kElephant, kHorse,
            kChariot, kCannon, kCannon,   kSoldier, kSoldier, kSoldier, kSoldier,  kSoldier};
        std::array<int, 32> points;
        points.fill(0xFF);
        for (Colour colour : {kRed, kBlack}) {
            std::array<bool, 16> used{};
            for (Square s = 0; s < kSquares; ++s) {
                if (tree.start.colours[s] != colour) continue;
                for (int i = 0; i < 16; ++i) {
                    if (used[i] || kOrder[i] != tree.start.kinds[s]) continue;
                    used[i] = true;
                    points[(colour == kRed ? 0 : 16) + i] = point(s);
                    break;
                }
            }
        }
        std::array<int, 32> stored = points;
        if (version_ > 10) {
            for (int& p : points) p = (p + keyXy_) % 256;
            stored = points;
            if (version_ >= 12) {
                for (int i = 0; i < 32; ++i) stored[i] = points[(i + keyXy_ + 1) % 32];
            }
        }
        for (int i = 0; i < 32; ++i) out[16 + i] = static_cast<char>(stored[i]);
        out[50] = tree.toMove == kBlack ? 1 : 0;
        putPascal(out, 80, title);
        putPascal(out, 304, red);
        body_.clear();
        node(-1, -1, tree.comment, !tree.main.nodes.empty(), false);
        line(tree.main, 0, false);
        std::string body = body_;
        if (version_ > 10) {
            for (std::size_t i = 0; i < body.size(); ++i) {
                const std::size_t at = kXqfHeaderBytes + i;
                body[i] = static_cast<char>(
                    (static_cast<unsigned char>(body[i]) + bodyKeys_[at % 32]) % 256);
            }
        }
        return out + body;
    }

private:
    static int point(Square s) { return fileOf(s) * 10 + (9 - rowOf(s)); }

    static void putPascal(std::string& out, std::size_t at, const std::string& utf8) {
        const std::string gbk = utf8ToGbk(utf8);
        out[at] = static_cast<char>(gbk.size());
        for (std::size_t i = 0; i < gbk.size(); ++i) out[at + 1 + i] = gbk[i];
    }

    // A line from node `index` on; `sibling` says whether another
    // alternative of the first node follows it.
    void line(const GameLine& l, std::size_t index, bool sibling) {
        const GameNode& n = l.nodes[index];
        const bool next = index + 1 < l.nodes.size();
        const bool other = sibling || !n.alternatives.empty();
        node(point(n.from), point(n.to), n.comment, next, other);
        if (next) line(l, index + 1, false);
        // Alternatives follow as the node's siblings; the tree must hold none
        // on the first move of an alternative (XQF cannot tell them apart).
        for (std::size_t a = 0; a < n.alternatives.size(); ++a)
            line(n.alternatives[a], 0, a + 1 < n.alternatives.size());
    }

    void node(int from, int to, const std::string& comment, bool next, bool other) {
        body_ += static_cast<char>(((from < 0 ? 0 : from) + 0x18 + keyXyf_) % 256);
        body_ += static_cast<char>(((to < 0 ? 0 : to) + 0x20 + keyXyt_) % 256);
        const std::string gbk = utf8ToGbk(comment);
        int flags;
        if (version_ <= 10) {
            flags = (next ? 0xF0 : 0) | (other ? 0x0F : 0);
        } else {
            flags = (next ? 0x80 : 0) | (other ? 0x40 : 0) | (gbk.empty() ? 0 : 0x20);
        }
        body_ += static_cast<char>(flags);
        body_ += '\0';
        if (version_ <= 10 || !gbk.empty()) {
            long long size = static_cast<long long>(gbk.size()) + keyComment_;
            for (int i = 0; i < 4; ++i) {
                body_ += static_cast<char>(size & 0xFF);
                size >>= 8;
            }
            body_ += gbk;
        }
    }

    int version_;
    XqfKeys k_;
    int sum_ = 0, keyXy_ = 0, keyXyf_ = 0, keyXyt_ = 0;
    long long keyComment_ = 0;
    std::array<int, 32> bodyKeys_{};
    std::string body_;
};

}  // namespace tamsel::testing
