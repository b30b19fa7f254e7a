#include "records/formats/notation.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "records/formats/utf8.h"
#include "records/movetext.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

constexpr std::string_view kWxfLetters = "PAEHCRK";

// How a move reads in any of the file notations.
struct MoveShape {
    PieceKind kind = kSoldier;
    Colour colour = kRed;
    int file = 0;            // the mover's file, 1..9 from its own right hand
    int groupSize = 1;       // pieces of its kind in tandem on that file
    int index = 0;           // 0 for the front one
    bool multiFile = false;  // soldiers in tandem on more than one file
    int action = 0;          // +1 advance, -1 retreat, 0 traverse
    int value = 0;           // rows moved, or the target's file
};

int fileNumber(Colour colour, int column) {
    return colour == kRed ? 9 - column : column + 1;
}

bool sameKind(const EngineBoard& board, Square s, PieceKind kind, Colour colour) {
    return !board.isEmpty(s) && board.kinds[s] == kind && board.colours[s] == colour;
}

int tandemOn(const EngineBoard& board, int column, PieceKind kind, Colour colour) {
    int n = 0;
    for (int row = 0; row < kRows; ++row)
        n += sameKind(board, makeSquare(row, column), kind, colour);
    return n;
}

MoveShape shapeOf(const EngineBoard& board, Square from, Square to) {
    MoveShape m;
    m.kind = board.kinds[from];
    m.colour = board.colours[from];
    const int column = fileOf(from);
    m.file = fileNumber(m.colour, column);
    const bool tandemKind =
        m.kind == kChariot || m.kind == kHorse || m.kind == kCannon || m.kind == kSoldier;
    if (tandemKind) {
        m.groupSize = tandemOn(board, column, m.kind, m.colour);
        // Red's front is the upper piece (smaller row), black's the lower one.
        m.index = 0;
        for (int row = 0; row < kRows; ++row) {
            const int r = m.colour == kRed ? row : kRows - 1 - row;
            const Square s = makeSquare(r, column);
            if (s == from) break;
            m.index += sameKind(board, s, m.kind, m.colour);
        }
        if (m.kind == kSoldier && m.groupSize >= 2) {
            for (int c = 0; c < kFiles; ++c) {
                if (c != column && tandemOn(board, c, m.kind, m.colour) >= 2) m.multiFile = true;
            }
        }
    }
    const int rows = rowOf(to) - rowOf(from);
    const int forward = m.colour == kRed ? -rows : rows;
    const bool straight =
        m.kind == kChariot || m.kind == kCannon || m.kind == kGeneral || m.kind == kSoldier;
    if (rows == 0) {
        m.action = 0;
        m.value = fileNumber(m.colour, fileOf(to));
    } else {
        m.action = forward > 0 ? 1 : -1;
        m.value = straight ? std::abs(rows) : fileNumber(m.colour, fileOf(to));
    }
    return m;
}

std::string numeral(Colour colour, int n) {
    if (n < 1 || n > 9) return "?";
    return colour == kRed ? RedNumeral(n) : BlackNumeral(n);
}

std::string positionWord(int index, int size) {
    if (index == 0) return "前";
    if (size == 2 || index == size - 1) return size <= 3 ? "后" : RedNumeral(index + 1);
    if (size == 3) return "中";
    return RedNumeral(index + 1);
}

std::string chineseText(const MoveShape& m) {
    const std::string name = pieceName(m.kind, m.colour);
    std::string out;
    if (m.groupSize < 2) {
        out = name + numeral(m.colour, m.file);
    } else if (m.multiFile) {
        out = positionWord(m.index, m.groupSize) + numeral(m.colour, m.file);
    } else {
        out = positionWord(m.index, m.groupSize) + name;
    }
    out += m.action > 0 ? "进" : m.action < 0 ? "退" : "平";
    return out + numeral(m.colour, m.value);
}

std::string wxfText(const MoveShape& m) {
    std::string out(1, kWxfLetters[m.kind]);
    if (m.groupSize < 2) {
        out += static_cast<char>('0' + m.file);
    } else {
        if (m.groupSize == 2) {
            out += m.index == 0 ? '+' : '-';
        } else {
            out += static_cast<char>('a' + m.index);
        }
        if (m.multiFile) out += static_cast<char>('0' + m.file);
    }
    out += m.action > 0 ? '+' : m.action < 0 ? '-' : '.';
    return out + static_cast<char>('0' + m.value);
}

// What a text says about its move; unset parts are -1.
struct MoveClaim {
    int kind = -1;
    int file = -1;
    int front = -1;  // index from the front
    int rear = -1;   // index from the rear
    bool middle = false;
    int action = -2;
    int value = -1;
};

bool claimFits(const MoveClaim& c, const MoveShape& m) {
    if (c.kind >= 0 && c.kind != m.kind) return false;
    if (c.file >= 0 && c.file != m.file) return false;
    const bool designated = c.front >= 0 || c.rear >= 0 || c.middle;
    if (designated) {
        if (m.groupSize < 2) return false;
        if (c.front >= 0 && c.front != m.index) return false;
        if (c.rear >= 0 && c.rear != m.groupSize - 1 - m.index) return false;
        if (c.middle && (m.groupSize != 3 || m.index != 1)) return false;
    }
    return c.action == m.action && c.value == m.value;
}

int chineseNumeral(char32_t c) {
    static constexpr std::u32string_view kChinese = U"一二三四五六七八九";
    static constexpr std::u32string_view kFull = U"１２３４５６７８９";
    if (c >= U'1' && c <= U'9') return static_cast<int>(c - U'0');
    if (auto p = kChinese.find(c); p != std::u32string_view::npos) return static_cast<int>(p) + 1;
    if (auto p = kFull.find(c); p != std::u32string_view::npos) return static_cast<int>(p) + 1;
    return -1;
}

int chinesePiece(char32_t c) {
    switch (c) {
        case U'车':
        case U'車':
        case U'俥':
        case U'伡':
            return kChariot;
        case U'马':
        case U'馬':
        case U'傌':
        case U'㐷':
            return kHorse;
        case U'炮':
        case U'砲':
        case U'包':
            return kCannon;
        case U'相':
        case U'象':
            return kElephant;
        case U'士':
        case U'仕':
            return kAdvisor;
        case U'帅':
        case U'帥':
        case U'将':
        case U'將':
            return kGeneral;
        case U'兵':
        case U'卒':
            return kSoldier;
        default:
            return -1;
    }
}

int chineseAction(char32_t c) {
    switch (c) {
        case U'进':
        case U'進':
            return 1;
        case U'退':
            return -1;
        case U'平':
            return 0;
        default:
            return -2;
    }
}

// A position word or a numeral standing for one: the claim's designation.
bool designate(char32_t c, MoveClaim& claim) {
    switch (c) {
        case U'前':
            claim.front = 0;
            return true;
        case U'后':
        case U'後':
            claim.rear = 0;
            return true;
        case U'中':
            claim.middle = true;
            return true;
        default:
            break;
    }
    const int n = chineseNumeral(c);
    if (n < 2 || n > 5) return false;
    claim.front = n - 1;
    return true;
}

bool claimChinese(std::string_view text, MoveClaim& claim) {
    std::u32string units;
    for (char32_t c : utf8Decode(text)) {
        if (c != U' ' && c != U'\t' && c != U'\u3000') units += c;
    }
    if (units.size() != 4 && units.size() != 5) return false;
    const std::size_t n = units.size();
    claim.action = chineseAction(units[n - 2]);
    claim.value = chineseNumeral(units[n - 1]);
    if (claim.action == -2 || claim.value < 1) return false;
    const int piece0 = chinesePiece(units[0]);
    const int piece1 = chinesePiece(units[1]);
    if (n == 5) {
        // Position word, name, file: the older form of soldiers on two files.
        claim.kind = piece1;
        claim.file = chineseNumeral(units[2]);
        return piece1 >= 0 && claim.file > 0 && designate(units[0], claim);
    }
    if (piece0 >= 0) {
        claim.kind = piece0;
        claim.file = chineseNumeral(units[1]);
        return claim.file > 0;
    }
    if (piece1 >= 0) {
        claim.kind = piece1;
        return designate(units[0], claim);
    }
    // Position word and file: soldiers in tandem on more than one file.
    claim.kind = kSoldier;
    claim.file = chineseNumeral(units[1]);
    return claim.file > 0 && designate(units[0], claim);
}

bool claimWxf(std::string_view text, MoveClaim& claim) {
    std::string t;
    for (char c : text) {
        if (c != ' ') t += c;
    }
    if (t.size() != 4 && t.size() != 5) return false;
    const char letter = static_cast<char>(t[0] & ~0x20);
    switch (letter) {
        case 'K':
            claim.kind = kGeneral;
            break;
        case 'A':
            claim.kind = kAdvisor;
            break;
        case 'E':
        case 'B':
            claim.kind = kElephant;
            break;
        case 'H':
        case 'N':
            claim.kind = kHorse;
            break;
        case 'R':
            claim.kind = kChariot;
            break;
        case 'C':
            claim.kind = kCannon;
            break;
        case 'P':
            claim.kind = kSoldier;
            break;
        default:
            return false;
    }
    const char d = t[1];
    if (d >= '1' && d <= '9' && t.size() == 4) {
        claim.file = d - '0';
    } else if (d == '+') {
        claim.front = 0;
    } else if (d == '-') {
        claim.rear = 0;
    } else if (d >= 'a' && d <= 'e') {
        claim.front = d - 'a';
    } else {
        return false;
    }
    if (t.size() == 5) {
        if (claim.file >= 0 || t[2] < '1' || t[2] > '9') return false;
        claim.file = t[2] - '0';
    }
    const char a = t[t.size() - 2];
    claim.action = a == '+' ? 1 : a == '-' ? -1 : (a == '.' || a == '=') ? 0 : -2;
    const char v = t.back();
    claim.value = v >= '1' && v <= '9' ? v - '0' : -1;
    return claim.action != -2 && claim.value > 0;
}

bool readIccs(std::string_view text, Square& from, Square& to) {
    std::string t;
    for (char c : text) {
        if (c == '-' || c == ' ') continue;
        t += static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
    }
    return parseCoordinateMove(t, from, to);
}

}  // namespace

void makeMove(EngineBoard& board, Square from, Square to) {
    board.put(to, board.kinds[from], board.colours[from]);
    board.remove(from);
}

std::string writeMove(const EngineBoard& board, Square from, Square to, Notation notation) {
    if (notation == Notation::Iccs) {
        std::string out = squareName(from) + "-" + squareName(to);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
        }
        return out;
    }
    if (!isSquare(from) || !isSquare(to) || board.isEmpty(from)) return {};
    const MoveShape shape = shapeOf(board, from, to);
    return notation == Notation::Wxf ? wxfText(shape) : chineseText(shape);
}

bool readMove(const EngineBoard& board, Colour side, std::string_view text, Notation notation,
              Square& from, Square& to, std::string* why) {
    auto fail = [&](std::string_view reason) {
        if (why) *why = reason;
        return false;
    };
    EngineBoard work = board;
    const GameHistory history;
    MoveList legal;
    generateLegalMoves(work, history, side, legal, CheckBan::Ignore);
    if (notation == Notation::Iccs) {
        Square f, t;
        if (!readIccs(text, f, t)) return fail(kNotACoordinateMove);
        if (!legal.contains(f, t)) return fail("不是这里的合法着法");
        from = f;
        to = t;
        return true;
    }
    MoveClaim claim;
    const bool read = notation == Notation::Wxf ? claimWxf(text, claim) : claimChinese(text, claim);
    if (!read) return fail(kNotAMoveOfTheNotation);
    int found = 0;
    for (int i = 0; i < legal.count; ++i) {
        const Square f = legal.moves[i].origin, t = legal.moves[i].destination;
        if (!claimFits(claim, shapeOf(board, f, t))) continue;
        if (++found == 1) {
            from = f;
            to = t;
        }
    }
    if (found == 0) return fail("不是这里的合法着法");
    if (found > 1) return fail("可指不止一步合法着法");
    return true;
}

}  // namespace tamsel
