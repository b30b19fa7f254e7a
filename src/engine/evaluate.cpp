#include "engine/evaluate.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/evaltables.h"
#include "rules/geometry.h"

namespace tamsel {

namespace {

// ---------------------------------------------------------------------------
// Geometry, built once. The evaluation runs at every quiescence node, so every
// jump and step it looks at is a table lookup rather than a mailbox walk, and
// the lines of chariots and cannons are read from occupancy bits.

struct Jump {
    std::int8_t to;
    std::int8_t via;  // the horse's leg or the elephant's eye; unused for steps
};

struct Jumps {
    std::array<Jump, 8> jump;
    std::uint8_t count;
};

struct Geometry {
    std::array<Jumps, kSquares> horse;
    // Squares from which a horse attacks s, with the leg it needs free.
    std::array<Jumps, kSquares> horseAttack;
    // Per colour, since the confinement of these kinds depends on the side.
    std::array<std::array<Jumps, kSquares>, 2> elephant;
    std::array<std::array<Jumps, kSquares>, 2> advisor;
    std::array<std::array<Jumps, kSquares>, 2> soldier;
};

constexpr std::array<int, 8> kHorseOffsets{-11, -15, -25, -27, +11, +15, +25, +27};
constexpr std::array<int, 8> kHorseLegs{+1, -1, -9, -9, -1, +1, +9, +9};
constexpr std::array<int, 8> kHorseAttackLegs{-8, -10, -8, -10, +8, +10, +8, +10};
constexpr std::array<int, 4> kElephantOffsets{-28, -24, +24, +28};
constexpr std::array<int, 4> kElephantEyes{-10, -8, +8, +10};
constexpr std::array<int, 4> kAdvisorOffsets{-12, -14, +12, +14};
constexpr std::array<int, 3> kSoldierOffsets{-1, +1, +13};  // black's; red's are negated

int stepFrom(Square s, int offset) {
    return Mailbox[mailboxCell(s) + offset];
}

void addJump(Jumps& jumps, Square to, Square via) {
    jumps.jump[jumps.count++] = {static_cast<std::int8_t>(to), static_cast<std::int8_t>(via)};
}

Geometry buildGeometry() {
    Geometry g{};
    for (Square s = 0; s < kSquares; ++s) {
        for (int d = 0; d < 8; ++d) {
            const int t = stepFrom(s, kHorseOffsets[d]);
            if (t < 0) continue;
            addJump(g.horse[s], t, s + kHorseLegs[d]);
            addJump(g.horseAttack[s], t, s + kHorseAttackLegs[d]);
        }
        for (Colour c : {kBlack, kRed}) {
            for (int d = 0; d < 4; ++d) {
                const int t = stepFrom(s, kElephantOffsets[d]);
                if (t >= 0 && (squareMaskFor(c, t) & kKindMask[kElephant]))
                    addJump(g.elephant[c][s], t, s + kElephantEyes[d]);
            }
            for (int d = 0; d < 4; ++d) {
                const int t = stepFrom(s, kAdvisorOffsets[d]);
                if (t >= 0 && (squareMaskFor(c, t) & kKindMask[kAdvisor]))
                    addJump(g.advisor[c][s], t, t);
            }
            for (int d = 0; d < 3; ++d) {
                const int t = stepFrom(s, c == kBlack ? kSoldierOffsets[d] : -kSoldierOffsets[d]);
                if (t >= 0 && (squareMaskFor(c, t) & kKindMask[kSoldier]))
                    addJump(g.soldier[c][s], t, t);
            }
        }
    }
    return g;
}

// Material and placement per phase, piece (colour * 7 + kind) and square,
// already signed from black's point of view.
using CoreTable = std::array<std::array<std::array<int, kSquares>, 2 * kKinds>, kEvalPhases>;

CoreTable buildCore() {
    CoreTable core{};
    for (int p = 0; p < kEvalPhases; ++p)
        for (int k = 0; k < kKinds; ++k)
            for (Square s = 0; s < kSquares; ++s) {
                const PhaseTables& t = kPhaseTables[p];
                core[p][kBlack * kKinds + k][s] = t.value[k] + t.square[k][s];
                core[p][kRed * kKinds + k][s] = -(t.value[k] + t.square[k][89 - s]);
            }
    return core;
}

const Geometry kGeometry = buildGeometry();
const CoreTable kCore = buildCore();

// ---------------------------------------------------------------------------
// Every term is written once, for the side C, in that side's own view: rows
// counted from its own back rank, "forward" towards the other side, "own" and
// "enemy" instead of colours. Black's terms add to the sum and red's subtract,
// which makes the two colours mirror images by construction.

template <Colour C>
struct Side {
    static constexpr Colour kOwn = C;
    static constexpr Colour kEnemy = opponent(C);
    static constexpr int kForward = C == kBlack ? 9 : -9;
    // The half turn maps each side's view onto the other's.
    static constexpr Square view(Square s) { return C == kBlack ? s : 89 - s; }
    static constexpr Square at(int row, int file) { return view(makeSquare(row, file)); }
    static constexpr int row(Square s) { return rowOf(view(s)); }
    static constexpr bool isForward(Square from, Square to) { return view(to) > view(from); }
};

// Row and file of each square, looked up rather than divided out.
constexpr auto buildRowFile() {
    std::array<std::array<std::uint8_t, kSquares>, 2> t{};
    for (Square s = 0; s < kSquares; ++s) {
        t[0][s] = static_cast<std::uint8_t>(rowOf(s));
        t[1][s] = static_cast<std::uint8_t>(fileOf(s));
    }
    return t;
}
constexpr auto kRowFile = buildRowFile();
constexpr int rowAt(Square s) {
    return kRowFile[0][s];
}
constexpr int fileAt(Square s) {
    return kRowFile[1][s];
}

// The pieces along one line from a square to the edge of the board.
struct Ray {
    unsigned pieces;  // bit i set: a piece stands i + 1 steps away
    int length;       // squares up to the edge
    int step;         // square offset of one step

    Square at(Square from, int index) const { return from + step * (index + 1); }
};

template <int Bits>
constexpr std::array<std::uint16_t, (1 << Bits)> buildReversal() {
    std::array<std::uint16_t, (1 << Bits)> r{};
    for (int x = 0; x < (1 << Bits); ++x)
        for (int i = 0; i < Bits; ++i)
            if (x & (1 << i)) r[x] |= static_cast<std::uint16_t>(1 << (Bits - 1 - i));
    return r;
}
constexpr auto kReverseRow = buildReversal<kFiles>();
constexpr auto kReverseFile = buildReversal<kRows>();

struct Board {
    explicit Board(const EngineBoard& board)
        : kind(board.kinds.data()), colour(board.colours.data()) {}

    const std::uint8_t* kind;
    const std::uint8_t* colour;
    // Occupancy per row (bit = file) and per file (bit = row), and the same
    // mirrored, so that every line direction reads nearest-first from bit 0.
    std::array<std::uint16_t, kRows> row{}, rowMirrored{};
    std::array<std::uint16_t, kFiles> file{}, fileMirrored{};

    // The squares of each colour's pieces by kind (list colour * 7 + kind).
    std::array<std::uint8_t, 2 * kKinds> count{};
    std::array<std::array<std::uint8_t, kSquares>, 2 * kKinds> squares;  // filled up to count
    // Material and placement from black's view.
    int core = 0;

    bool empty(Square s) const { return colour[s] == kEmpty; }
    bool holds(Square s, Colour c, PieceKind k) const { return colour[s] == c && kind[s] == k; }

    // Calls visit(ray) for the four lines from s: left, right, up, down.
    template <class Visit>
    void forEachRay(Square s, Visit&& visit) const {
        const int r = rowAt(s), f = fileAt(s);
        visit(Ray{static_cast<unsigned>(rowMirrored[r]) >> (kFiles - f), f, -1});
        visit(Ray{static_cast<unsigned>(row[r]) >> (f + 1), kFiles - 1 - f, +1});
        visit(Ray{static_cast<unsigned>(fileMirrored[f]) >> (kRows - r), r, -kFiles});
        visit(Ray{static_cast<unsigned>(file[f]) >> (r + 1), kRows - 1 - r, +kFiles});
    }
};

template <Colour C>
struct Tally {
    const PieceCounts& n;
    int own(PieceKind k) const { return n.of(C, k); }
    int enemy(PieceKind k) const { return n.of(opponent(C), k); }
    int ownMajors() const { return own(kChariot) + own(kHorse) + own(kCannon); }
};

// Cost of a horse with fewer than two jumps whose leg is free.
int cramped(int freeJumps) {
    return freeJumps == 0 ? 60 : freeJumps == 1 ? 30 : 0;
}

// A horse on its second rank in a corner file, fenced in by an enemy soldier
// two rows ahead.
template <Colour C>
bool horseFencedBySoldier(const Board& b, Square s) {
    using S = Side<C>;
    return (s == S::at(1, 0) && b.holds(S::at(3, 2), S::kEnemy, kSoldier)) ||
           (s == S::at(1, 8) && b.holds(S::at(3, 6), S::kEnemy, kSoldier));
}

// How an enemy general stands when it is the first piece a cannon meets on a
// line: stepped up beside a filled palace centre, on the cannon's file; at home
// behind a filled centre; at home with the centre open and both sides blocked;
// anything else.
enum GeneralSight { kSightPlain, kSightStepped, kSightCentreFilled, kSightBoxedIn };

template <Colour C>
GeneralSight generalSight(const Board& b, Square cannon, Square general) {
    using S = Side<C>;
    if ((general == S::at(8, 3) || general == S::at(8, 5)) && !b.empty(S::at(8, 4)) &&
        fileOf(cannon) == fileOf(general))
        return kSightStepped;
    if (general == S::at(9, 4)) {
        if (!b.empty(S::at(8, 4))) return kSightCentreFilled;
        if (!b.empty(S::at(9, 3)) && !b.empty(S::at(9, 5))) return kSightBoxedIn;
    }
    return kSightPlain;
}

// Bonus per own chariot and fixed bonus for each GeneralSight.
struct SightBonus {
    int perChariot;
    int base;
};

template <Colour C>
int generalSightBonus(const Board& b, Square cannon, Square general, const Tally<C>& n,
                      const std::array<SightBonus, 4>& bonus) {
    const SightBonus& x = bonus[generalSight<C>(b, cannon, general)];
    return x.perChariot * n.own(kChariot) + x.base;
}

// ---------------------------------------------------------------------------
// The six variants. piece<C, K>() gives the terms of a piece of kind K beyond
// material and placement, in C's view; tally<C>() the terms of the piece counts.

struct ComplexOpening {
    template <Colour C, PieceKind K>
    static int piece(const Board& b, Square s, const Tally<C>&) {
        using S = Side<C>;
        int v = 0;
        switch (K) {
            case kHorse: {
                const Jumps& js = kGeometry.horse[s];
                int free = 0;
                for (int i = 0; i < js.count; ++i) {
                    const Jump j = js.jump[i];
                    if (b.empty(j.via)) {
                        ++free;
                        if (b.empty(j.to))
                            v += S::isForward(s, j.to) ? 20 : 10;
                        else
                            v += 20 * (b.kind[j.to] / 3);
                    } else if (j.via == s + S::kForward && b.colour[j.via] == S::kEnemy &&
                               S::row(s) <= 2) {
                        v -= 40;
                    }
                }
                v -= cramped(free);
                if (horseFencedBySoldier<C>(b, s)) v -= 100;
                return v;
            }
            case kChariot: {
                int mobility = 0;
                b.forEachRay(s, [&](const Ray& ray) {
                    const int empties = ray.pieces ? std::countr_zero(ray.pieces) : ray.length;
                    v += 8 * empties;
                    mobility += empties;
                    if (ray.pieces) v += 10 * (b.kind[ray.at(s, empties)] / 3);
                });
                if (mobility < 6) v += 5 * mobility - 30;
                return v;
            }
            case kCannon: {
                b.forEachRay(s, [&](const Ray& ray) {
                    unsigned pieces = ray.pieces;
                    if (!pieces) {
                        v += 3 * ray.length;
                        return;
                    }
                    const int first = std::countr_zero(pieces);
                    pieces &= pieces - 1;
                    const int second = pieces ? std::countr_zero(pieces) : ray.length;
                    v += 3 * (second - 1);  // the empty squares before the second piece
                    const Square t = ray.at(s, first);
                    if (b.holds(t, S::kEnemy, kGeneral))
                        v += (S::row(s) == 9 ? 30 : 80) * (first + 1);
                    else if (b.holds(t, S::kEnemy, kChariot))
                        v -= 10;
                    // One or two screens behind.
                    for (int n = 0; n < 2 && pieces; ++n, pieces &= pieces - 1) {
                        const Square u = ray.at(s, std::countr_zero(pieces));
                        v += (b.colour[u] == S::kEnemy ? 30 : 15) * (b.kind[u] / 3);
                    }
                });
                return v;
            }
            case kElephant: {
                const Jumps& js = kGeometry.elephant[C][s];
                for (int i = 0; i < js.count; ++i) {
                    const Jump j = js.jump[i];
                    if (!b.empty(j.via) || b.empty(j.to)) continue;
                    const PieceKind k = b.kind[j.to];
                    if (k == kElephant)
                        v += 20;
                    else if (k != kGeneral)
                        v += 20 * (k / 3);
                }
                return v;
            }
            case kAdvisor:
                return advisorCover(b, s, C);
            default:
                return 0;
        }
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        return n.enemy(kChariot) < n.own(kChariot) ? 160 : 0;
    }

    // Shared with the middlegame.
    static int advisorCover(const Board& b, Square s, Colour c) {
        const Jumps& js = kGeometry.advisor[c][s];
        int v = 0;
        for (int i = 0; i < js.count; ++i) {
            const Square t = js.jump[i].to;
            if (b.empty(t)) continue;
            const PieceKind k = b.kind[t];
            if (k == kAdvisor)
                v += 10;
            else if (k != kGeneral)
                v += 20 * (k / 3);
        }
        return v;
    }
};

struct SimpleOpening {
    template <Colour C, PieceKind K>
    static int piece(const Board& b, Square s, const Tally<C>&) {
        using S = Side<C>;
        if (K == kHorse) return S::row(s) == 0 && b.colour[s + S::kForward] == S::kEnemy ? -60 : 0;
        if (K != kCannon) return 0;
        int v = 0;
        b.forEachRay(s, [&](const Ray& ray) {
            if (!ray.pieces) return;
            const int first = std::countr_zero(ray.pieces);
            if (b.holds(ray.at(s, first), S::kEnemy, kGeneral))
                v += (S::row(s) == 9 ? 30 : 60) * (first + 1);
        });
        return v;
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        return n.enemy(kChariot) < n.own(kChariot) ? 100 : 0;
    }
};

struct ComplexMiddlegame {
    static constexpr std::array<SightBonus, 4> kSight{{{0, 60}, {80, 90}, {50, 90}, {120, 120}}};

    template <Colour C, PieceKind K>
    static int piece(const Board& b, Square s, const Tally<C>& n) {
        using S = Side<C>;
        int v = 0;
        switch (K) {
            case kHorse: {
                const Jumps& js = kGeometry.horse[s];
                int free = 0;
                for (int i = 0; i < js.count; ++i) {
                    const Jump j = js.jump[i];
                    if (b.empty(j.via)) {
                        ++free;
                        if (b.empty(j.to)) {
                            v += S::isForward(s, j.to) ? 20 : 10;
                        } else {
                            v += 20 * (b.kind[j.to] / 3);
                            if (b.holds(j.to, S::kOwn, kHorse)) v += 20;
                        }
                    } else if (j.via == s + S::kForward && b.colour[j.via] == S::kEnemy &&
                               S::row(s) == 0) {
                        v -= 30;
                    }
                }
                v -= cramped(free);
                if (horseFencedBySoldier<C>(b, s)) v -= 100;
                return v;
            }
            case kChariot: {
                int mobility = 0;
                b.forEachRay(s, [&](const Ray& ray) {
                    const int empties = ray.pieces ? std::countr_zero(ray.pieces) : ray.length;
                    v += 6 * empties;
                    mobility += empties;
                    if (!ray.pieces) return;
                    const Square t = ray.at(s, empties);
                    const PieceKind k = b.kind[t];
                    if (k != kAdvisor && k != kElephant)
                        v += (b.colour[t] == S::kEnemy ? 14 : 7) * (k + 1);
                });
                if (mobility < 6) v += 10 * mobility - 80;
                return v;
            }
            case kCannon: {
                b.forEachRay(s, [&](const Ray& ray) {
                    unsigned pieces = ray.pieces;
                    if (!pieces) {
                        v += 2 * ray.length;
                        return;
                    }
                    const int first = std::countr_zero(pieces);
                    pieces &= pieces - 1;
                    const int second = pieces ? std::countr_zero(pieces) : ray.length;
                    v += 2 * first + 4 * (second - first - 1);
                    const Square t = ray.at(s, first);
                    if (b.holds(t, S::kEnemy, kChariot)) {
                        v -= 10;
                    } else if (b.holds(t, S::kEnemy, kGeneral)) {
                        v += generalSightBonus<C>(b, s, t, n, kSight);
                        // Literal to the rule, though a cannon in a corner of the
                        // enemy's back rank never sees a stepped-up general first.
                        if (generalSight<C>(b, s, t) == kSightStepped &&
                            (s == S::at(9, 0) || s == S::at(9, 8)))
                            v += 50;
                    }
                    // One or two screens behind.
                    for (int screens = 1; screens <= 2 && pieces; ++screens, pieces &= pieces - 1) {
                        const Square u = ray.at(s, std::countr_zero(pieces));
                        v += 20 * (b.kind[u] / 3) + (screens == 1 ? 20 : 0);
                        if (b.holds(u, S::kEnemy, kGeneral))
                            v += 30 * n.own(kChariot) - 50 * n.enemy(kElephant) + 120;
                    }
                });
                return v;
            }
            case kElephant: {
                const Jumps& js = kGeometry.elephant[C][s];
                for (int i = 0; i < js.count; ++i) {
                    const Jump j = js.jump[i];
                    if (!b.empty(j.via) || b.empty(j.to)) continue;
                    const PieceKind k = b.kind[j.to];
                    if (k == kElephant)
                        v += 20;
                    else if (k != kGeneral)
                        v += 15 * (k / 3);
                }
                return v;
            }
            case kAdvisor:
                return ComplexOpening::advisorCover(b, s, C);
            case kSoldier: {
                const Jumps& js = kGeometry.soldier[C][s];
                for (int i = 0; i < js.count; ++i) {
                    const Square t = js.jump[i].to;
                    if (b.empty(t)) continue;
                    v += 5 * b.kind[t] + 5;
                    if (b.holds(t, S::kOwn, kSoldier)) v += 30;
                }
                return v;
            }
            case kGeneral: {
                if (s == S::at(0, 3) || s == S::at(0, 5)) {
                    if ((b.holds(S::at(1, 2), S::kEnemy, kHorse) && b.empty(S::at(1, 3))) ||
                        (b.holds(S::at(1, 6), S::kEnemy, kHorse) && b.empty(S::at(1, 5))))
                        v -= 15 * n.enemy(kCannon) + 30 * n.enemy(kChariot);
                    const int file = fileOf(S::view(s));
                    if (b.holds(S::at(7, file), S::kEnemy, kCannon) ||
                        b.holds(S::at(8, file), S::kEnemy, kCannon))
                        v -= 80;
                }
                if (S::row(s) != 0 && n.enemy(kChariot) >= 2) v -= 60;
                return v;
            }
            default:
                return 0;
        }
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        int v = 0;
        if (n.own(kAdvisor) < 2) v -= 30 * n.enemy(kChariot) + 10;
        if (n.own(kElephant) < 2) v -= 10 * (n.enemy(kCannon) + n.enemy(kChariot));
        if (n.own(kChariot) == 0) v += 20 * n.own(kSoldier);
        v += 10 * n.own(kSoldier) + 60 * n.ownMajors();
        if (n.enemy(kChariot) < n.own(kChariot)) v += 150;
        return v;
    }
};

struct SimpleMiddlegame {
    static constexpr std::array<SightBonus, 4> kSight{{{0, 30}, {80, 60}, {50, 60}, {120, 90}}};

    template <Colour C, PieceKind K>
    static int piece(const Board& b, Square s, const Tally<C>& n) {
        using S = Side<C>;
        int v = 0;
        if (K == kHorse) {
            const Jumps& js = kGeometry.horse[s];
            for (int i = 0; i < js.count; ++i)
                if (b.empty(js.jump[i].via)) v += 6;
            return v;
        }
        if (K != kCannon) return 0;
        b.forEachRay(s, [&](const Ray& ray) {
            unsigned pieces = ray.pieces;
            if (!pieces) return;
            const Square t = ray.at(s, std::countr_zero(pieces));
            if (b.holds(t, S::kEnemy, kGeneral)) v += generalSightBonus<C>(b, s, t, n, kSight);
            pieces &= pieces - 1;
            for (int screens = 1; screens <= 2 && pieces; ++screens, pieces &= pieces - 1) {
                const Square u = ray.at(s, std::countr_zero(pieces));
                v += 20 * (b.kind[u] / 3) + (screens == 1 ? 20 : 0);
            }
        });
        return v;
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        int v = 0;
        if (n.own(kAdvisor) < 2) v -= 20 * n.enemy(kChariot) + 10;
        if (n.own(kElephant) < 2) v -= 10 * (n.enemy(kCannon) + n.enemy(kChariot));
        if (n.own(kChariot) == 0) v += 16 * n.own(kSoldier);
        if (n.enemy(kChariot) < n.own(kChariot)) v += 120;
        return v;
    }
};

struct ComplexEndgame {
    static constexpr std::array<SightBonus, 4> kSight{{{0, 0}, {20, 10}, {20, 10}, {20, 20}}};

    template <Colour C, PieceKind K>
    static int piece(const Board& b, Square s, const Tally<C>& n) {
        using S = Side<C>;
        int v = 0;
        switch (K) {
            case kHorse: {
                const Jumps& js = kGeometry.horse[s];
                for (int i = 0; i < js.count; ++i)
                    if (b.empty(js.jump[i].via)) v += 8;
                if (horseFencedBySoldier<C>(b, s)) v -= 100;
                return v;
            }
            case kChariot: {
                b.forEachRay(s, [&](const Ray& ray) {
                    const int empties = ray.pieces ? std::countr_zero(ray.pieces) : ray.length;
                    v += 4 * empties;
                    if (ray.pieces) v += 5 * b.kind[ray.at(s, empties)] + 5;
                });
                return v;
            }
            case kCannon: {
                b.forEachRay(s, [&](const Ray& ray) {
                    unsigned pieces = ray.pieces;
                    if (!pieces) return;
                    const Square t = ray.at(s, std::countr_zero(pieces));
                    if (b.holds(t, S::kEnemy, kGeneral))
                        v += generalSightBonus<C>(b, s, t, n, kSight);
                    for (pieces &= pieces - 1; pieces; pieces &= pieces - 1) {
                        const Square u = ray.at(s, std::countr_zero(pieces));
                        if (b.colour[u] == S::kEnemy) v += 5 * b.kind[u] + 5;
                    }
                });
                return v;
            }
            default:
                return 0;
        }
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        const int enemySoldiers = n.enemy(kSoldier), enemyChariots = n.enemy(kChariot);
        int v = 0;
        if (n.own(kAdvisor) == 1)
            v -= 10 * enemySoldiers + 20 * enemyChariots;
        else if (n.own(kAdvisor) == 0)
            v -= 20 * enemySoldiers + 40 * enemyChariots;
        if (n.own(kElephant) < 2) v -= 15 * (enemyChariots + n.enemy(kCannon));
        v += 20 * n.own(kSoldier) + 40 * n.ownMajors();
        if (n.own(kChariot) == 0) v += 10 * n.own(kSoldier);
        if (n.own(kSoldier) - enemySoldiers >= 2) v += 20 * n.own(kSoldier);
        return v;
    }
};

struct SimpleEndgame {
    template <Colour C, PieceKind K>
    static int piece(const Board& b, Square s, const Tally<C>&) {
        using S = Side<C>;
        if (K != kSoldier) return 0;
        int v = 0;
        const Jumps& js = kGeometry.soldier[C][s];
        for (int i = 0; i < js.count; ++i) {
            const Square t = js.jump[i].to;
            if (b.empty(t)) continue;
            v += 6 * (b.kind[t] + 1);
            if (b.holds(t, S::kOwn, kSoldier)) v += 20;
        }
        return v;
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        const int enemySoldiers = n.enemy(kSoldier), enemyChariots = n.enemy(kChariot);
        int v = 0;
        if (n.own(kAdvisor) == 1)
            v -= 10 * enemySoldiers + 20 * enemyChariots;
        else if (n.own(kAdvisor) == 0)
            v -= 16 * enemySoldiers + 30 * enemyChariots;
        if (n.own(kElephant) < 2) v -= 16 * (enemyChariots + n.enemy(kCannon));
        if (n.own(kChariot) == 0) v += 20 * n.own(kSoldier);
        return v;
    }
};

// Occupied squares as bits (square s is bit s % 64 of word s / 64), eight
// squares at a time, so that reading the board costs no branch per square.
std::array<std::uint64_t, 2> occupiedSquares(const EngineBoard& board) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
    const std::uint8_t* colours = board.colours.data();
    const auto eightSquares = [colours](int first) {
        std::uint64_t x;
        std::memcpy(&x, colours + first, 8);
        x ^= kEmpty * kOnes;  // zero bytes are the empty squares
        const std::uint64_t nonZero = (((x & kLow7) + kLow7) | x) & ~kLow7;
        // Gathers the eight high bits into the top byte.
        return (nonZero >> 7) * 0x0102040810204080 >> 56;
    };
    std::uint64_t low = 0, high = 0;
    for (int i = 0; i < 8; ++i) low |= eightSquares(8 * i) << (8 * i);
    for (int i = 0; i < 3; ++i) high |= eightSquares(64 + 8 * i) << (8 * i);
    for (Square s = 88; s < kSquares; ++s) high |= std::uint64_t{colours[s] != kEmpty} << (s - 64);
    return {low, high};
}

// One pass over the pieces: lines, piece lists and material with placement.
// Scoring kind by kind afterwards keeps the branches predictable. Everything
// is gathered in locals first: the byte stores of the lists could alias any
// field of the Board and would force reloads on every piece.
void readBoard(const EngineBoard& board, EvalPhase phase, Board& b) {
    const std::uint8_t* const kinds = board.kinds.data();
    const std::uint8_t* const colours = board.colours.data();
    const auto& core = kCore[static_cast<int>(phase)];
    const std::array<std::uint64_t, 2> occupied = occupiedSquares(board);
    std::array<std::uint16_t, kRows> row{};
    std::array<std::uint16_t, kFiles> file{};
    std::array<std::uint8_t, 2 * kKinds> count{};
    int coreSum = 0;
    for (int word = 0; word < 2; ++word) {
        for (std::uint64_t bits = occupied[word]; bits; bits &= bits - 1) {
            const Square s = word * 64 + std::countr_zero(bits);
            const int r = rowAt(s), f = fileAt(s);
            row[r] |= static_cast<std::uint16_t>(1u << f);
            file[f] |= static_cast<std::uint16_t>(1u << r);
            const unsigned colour = colours[s], kind = kinds[s];
            if (colour > kRed || kind >= kKinds) continue;  // not a piece: only blocks lines
            const unsigned list = colour * kKinds + kind;
            b.squares[list][count[list]++] = static_cast<std::uint8_t>(s);
            coreSum += core[list][s];
        }
    }
    b.row = row;
    b.file = file;
    for (int r = 0; r < kRows; ++r) b.rowMirrored[r] = kReverseRow[row[r]];
    for (int f = 0; f < kFiles; ++f) b.fileMirrored[f] = kReverseFile[file[f]];
    b.count = count;
    b.core = coreSum;
}

template <class Variant, Colour C, PieceKind K>
int kindTerms(const Board& b, const Tally<C>& n) {
    const int list = C * kKinds + K;
    int v = 0;
    for (int i = 0; i < b.count[list]; ++i)
        v += Variant::template piece<C, K>(b, b.squares[list][i], n);
    return v;
}

// Everything beyond material and placement in C's view.
template <class Variant, Colour C>
int sideTerms(const Board& b, const PieceCounts& counts) {
    const Tally<C> n{counts};
    return kindTerms<Variant, C, kSoldier>(b, n) + kindTerms<Variant, C, kAdvisor>(b, n) +
           kindTerms<Variant, C, kElephant>(b, n) + kindTerms<Variant, C, kHorse>(b, n) +
           kindTerms<Variant, C, kCannon>(b, n) + kindTerms<Variant, C, kChariot>(b, n) +
           kindTerms<Variant, C, kGeneral>(b, n) + Variant::tally(n);
}

template <class Variant>
int accumulate(const Board& b, const PieceCounts& counts) {
    return b.core + sideTerms<Variant, kBlack>(b, counts) - sideTerms<Variant, kRed>(b, counts);
}

int blackTenths(const Board& b, const PieceCounts& counts, EvalPhase phase, EvalStyle style) {
    const bool simple = style == EvalStyle::Simple;
    switch (phase) {
        case EvalPhase::Opening:
            return simple ? accumulate<SimpleOpening>(b, counts)
                          : accumulate<ComplexOpening>(b, counts);
        case EvalPhase::Middlegame:
            return simple ? accumulate<SimpleMiddlegame>(b, counts)
                          : accumulate<ComplexMiddlegame>(b, counts);
        case EvalPhase::Endgame:
            return simple ? accumulate<SimpleEndgame>(b, counts)
                          : accumulate<ComplexEndgame>(b, counts);
    }
    return 0;
}

// The rules' attacked test (isAttacked), answered from the lines already read
// instead of walking the mailbox again.
bool generalAttacked(const Board& b, Square q, Colour c) {
    const Colour enemy = opponent(c);
    const int blindStep = c == kBlack ? -kFiles : kFiles;  // a soldier never captures backwards
    bool attacked = false;
    b.forEachRay(q, [&](const Ray& ray) {
        unsigned pieces = ray.pieces;
        if (!pieces) return;
        const int first = std::countr_zero(pieces);
        const Square t = ray.at(q, first);
        if (b.colour[t] == enemy) {
            const PieceKind k = b.kind[t];
            if (k == kChariot || k == kGeneral) attacked = true;
            if (k == kSoldier && first == 0 && ray.step != blindStep) attacked = true;
        }
        pieces &= pieces - 1;
        if (pieces && b.holds(ray.at(q, std::countr_zero(pieces)), enemy, kCannon)) attacked = true;
    });
    if (attacked) return true;
    const Jumps& js = kGeometry.horseAttack[q];
    for (int i = 0; i < js.count; ++i)
        if (b.holds(js.jump[i].to, enemy, kHorse) && b.empty(js.jump[i].via)) return true;
    return false;
}

}  // namespace

EvalPhase selectEvalPhase(const PieceCounts& counts, int gamePlies) {
    if (counts.majors > 9 && gamePlies < 30) return EvalPhase::Opening;
    if (counts.majors > 4) return EvalPhase::Middlegame;
    return EvalPhase::Endgame;
}

int evaluateBlackTenths(const EngineBoard& board, const PieceCounts& counts, EvalPhase phase,
                        EvalStyle style) {
    Board b(board);
    readBoard(board, phase, b);
    return blackTenths(b, counts, phase, style);
}

int evaluate(const EngineBoard& board, Colour sideToMove, int ply, const PieceCounts& counts,
             EvalPhase phase, EvalStyle style) {
    Board b(board);
    readBoard(board, phase, b);
    const Colour waiting = opponent(sideToMove);
    if (waiting <= kRed) {
        const int generals = waiting * kKinds + kGeneral;
        if (b.count[generals] > 0 && generalAttacked(b, b.squares[generals][0], waiting))
            return 20000 - ply;
    }
    const int tenths = blackTenths(b, counts, phase, style);
    return (sideToMove == kBlack ? tenths : -tenths) / 10;
}

}  // namespace tamsel
