#include "engine/evaluate.h"

#include <array>
#include <bit>
#include <cstdint>

#include "engine/evaltables.h"
#include "rules/geometry.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// ---------------------------------------------------------------------------
// Geometry, built once. The evaluation runs at every quiescence node, so every
// ray, jump and step it looks at is a table lookup rather than a mailbox walk.

struct Jump {
    std::int8_t to;
    std::int8_t via;  // the horse's leg or the elephant's eye; unused for steps
};

struct Jumps {
    std::array<Jump, 8> jump;
    std::uint8_t count;
};

struct Geometry {
    // Squares from s outwards, nearest first, in the four line directions.
    std::array<std::array<std::array<std::int8_t, 9>, 4>, kSquares> ray;
    std::array<std::array<std::uint8_t, 4>, kSquares> rayLength;
    std::array<Jumps, kSquares> horse;
    // Per colour, since the confinement of these kinds depends on the side.
    std::array<std::array<Jumps, kSquares>, 2> elephant;
    std::array<std::array<Jumps, kSquares>, 2> advisor;
    std::array<std::array<Jumps, kSquares>, 2> soldier;
};

constexpr std::array<int, 4> kLineOffsets{-1, +1, -13, +13};
constexpr std::array<int, 8> kHorseOffsets{-11, -15, -25, -27, +11, +15, +25, +27};
constexpr std::array<int, 8> kHorseLegs{+1, -1, -9, -9, -1, +1, +9, +9};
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
        for (int d = 0; d < 4; ++d) {
            std::uint8_t n = 0;
            for (int t = stepFrom(s, kLineOffsets[d]); t >= 0; t = stepFrom(t, kLineOffsets[d]))
                g.ray[s][d][n++] = static_cast<std::int8_t>(t);
            g.rayLength[s][d] = n;
        }
        for (int d = 0; d < 8; ++d) {
            const int t = stepFrom(s, kHorseOffsets[d]);
            if (t >= 0) addJump(g.horse[s], t, s + kHorseLegs[d]);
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

// Material and placement per phase, colour, kind and square, already signed
// from black's point of view.
using CoreTable =
    std::array<std::array<std::array<std::array<int, kSquares>, kKinds>, 2>, kEvalPhases>;

CoreTable buildCore() {
    CoreTable core{};
    for (int p = 0; p < kEvalPhases; ++p)
        for (int k = 0; k < kKinds; ++k)
            for (Square s = 0; s < kSquares; ++s) {
                const PhaseTables& t = kPhaseTables[p];
                core[p][kBlack][k][s] = t.value[k] + t.square[k][s];
                core[p][kRed][k][s] = -(t.value[k] + t.square[k][89 - s]);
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

struct Board {
    const std::uint8_t* kind;
    const std::uint8_t* colour;

    bool empty(Square s) const { return colour[s] == kEmpty; }
    bool holds(Square s, Colour c, PieceKind k) const { return colour[s] == c && kind[s] == k; }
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
// The six variants. piece<C>() gives a piece's terms beyond material and
// placement in C's view; tally<C>() the terms of the piece counts in C's view.

struct ComplexOpening {
    template <Colour C>
    static int piece(const Board& b, PieceKind kind, Square s, const Tally<C>&) {
        using S = Side<C>;
        int v = 0;
        switch (kind) {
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
                for (int d = 0; d < 4; ++d) {
                    const auto& ray = kGeometry.ray[s][d];
                    for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                        const Square t = ray[i];
                        if (b.empty(t)) {
                            v += 8;
                            ++mobility;
                        } else {
                            v += 10 * (b.kind[t] / 3);
                            break;
                        }
                    }
                }
                if (mobility < 6) v += 5 * mobility - 30;
                return v;
            }
            case kCannon: {
                for (int d = 0; d < 4; ++d) {
                    const auto& ray = kGeometry.ray[s][d];
                    int met = 0;
                    for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                        const Square t = ray[i];
                        if (b.empty(t)) {
                            if (met < 2) v += 3;
                            continue;
                        }
                        const PieceKind k = b.kind[t];
                        const bool enemy = b.colour[t] == S::kEnemy;
                        if (++met == 1) {
                            if (enemy && k == kGeneral)
                                v += (S::row(s) == 9 ? 30 : 80) * (i + 1);
                            else if (enemy && k == kChariot)
                                v -= 10;
                        } else {
                            v += (enemy ? 30 : 15) * (k / 3);
                            if (met == 3) break;
                        }
                    }
                }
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
    template <Colour C>
    static int piece(const Board& b, PieceKind kind, Square s, const Tally<C>&) {
        using S = Side<C>;
        if (kind == kHorse)
            return S::row(s) == 0 && b.colour[s + S::kForward] == S::kEnemy ? -60 : 0;
        if (kind != kCannon) return 0;
        int v = 0;
        for (int d = 0; d < 4; ++d) {
            const auto& ray = kGeometry.ray[s][d];
            for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                const Square t = ray[i];
                if (b.empty(t)) continue;
                if (b.holds(t, S::kEnemy, kGeneral)) v += (S::row(s) == 9 ? 30 : 60) * (i + 1);
                break;
            }
        }
        return v;
    }

    template <Colour C>
    static int tally(const Tally<C>& n) {
        return n.enemy(kChariot) < n.own(kChariot) ? 100 : 0;
    }
};

struct ComplexMiddlegame {
    static constexpr std::array<SightBonus, 4> kSight{{{0, 60}, {80, 90}, {50, 90}, {120, 120}}};

    template <Colour C>
    static int piece(const Board& b, PieceKind kind, Square s, const Tally<C>& n) {
        using S = Side<C>;
        int v = 0;
        switch (kind) {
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
                for (int d = 0; d < 4; ++d) {
                    const auto& ray = kGeometry.ray[s][d];
                    for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                        const Square t = ray[i];
                        if (b.empty(t)) {
                            v += 6;
                            ++mobility;
                            continue;
                        }
                        const PieceKind k = b.kind[t];
                        if (k != kAdvisor && k != kElephant)
                            v += (b.colour[t] == S::kEnemy ? 14 : 7) * (k + 1);
                        break;
                    }
                }
                if (mobility < 6) v += 10 * mobility - 80;
                return v;
            }
            case kCannon: {
                for (int d = 0; d < 4; ++d) {
                    const auto& ray = kGeometry.ray[s][d];
                    int met = 0;
                    for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                        const Square t = ray[i];
                        if (b.empty(t)) {
                            v += met == 0 ? 2 : met == 1 ? 4 : 0;
                            continue;
                        }
                        const PieceKind k = b.kind[t];
                        const bool enemy = b.colour[t] == S::kEnemy;
                        if (++met == 1) {
                            if (enemy && k == kChariot) {
                                v -= 10;
                            } else if (enemy && k == kGeneral) {
                                v += generalSightBonus<C>(b, s, t, n, kSight);
                                // Literal to the rule, though a cannon in a corner of the
                                // enemy's back rank never sees a stepped-up general first.
                                if (generalSight<C>(b, s, t) == kSightStepped &&
                                    (s == S::at(9, 0) || s == S::at(9, 8)))
                                    v += 50;
                            }
                            continue;
                        }
                        v += 20 * (k / 3) + (met == 2 ? 20 : 0);
                        if (enemy && k == kGeneral)
                            v += 30 * n.own(kChariot) - 50 * n.enemy(kElephant) + 120;
                        if (met == 3) break;
                    }
                }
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

    template <Colour C>
    static int piece(const Board& b, PieceKind kind, Square s, const Tally<C>& n) {
        using S = Side<C>;
        int v = 0;
        if (kind == kHorse) {
            const Jumps& js = kGeometry.horse[s];
            for (int i = 0; i < js.count; ++i)
                if (b.empty(js.jump[i].via)) v += 6;
            return v;
        }
        if (kind != kCannon) return 0;
        for (int d = 0; d < 4; ++d) {
            const auto& ray = kGeometry.ray[s][d];
            int met = 0;
            for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                const Square t = ray[i];
                if (b.empty(t)) continue;
                const PieceKind k = b.kind[t];
                if (++met == 1) {
                    if (b.colour[t] == S::kEnemy && k == kGeneral)
                        v += generalSightBonus<C>(b, s, t, n, kSight);
                    continue;
                }
                v += 20 * (k / 3) + (met == 2 ? 20 : 0);
                if (met == 3) break;
            }
        }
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

    template <Colour C>
    static int piece(const Board& b, PieceKind kind, Square s, const Tally<C>& n) {
        using S = Side<C>;
        int v = 0;
        switch (kind) {
            case kHorse: {
                const Jumps& js = kGeometry.horse[s];
                for (int i = 0; i < js.count; ++i)
                    if (b.empty(js.jump[i].via)) v += 8;
                if (horseFencedBySoldier<C>(b, s)) v -= 100;
                return v;
            }
            case kChariot: {
                for (int d = 0; d < 4; ++d) {
                    const auto& ray = kGeometry.ray[s][d];
                    for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                        const Square t = ray[i];
                        if (b.empty(t)) {
                            v += 4;
                        } else {
                            v += 5 * b.kind[t] + 5;
                            break;
                        }
                    }
                }
                return v;
            }
            case kCannon: {
                for (int d = 0; d < 4; ++d) {
                    const auto& ray = kGeometry.ray[s][d];
                    bool screened = false;
                    for (int i = 0; i < kGeometry.rayLength[s][d]; ++i) {
                        const Square t = ray[i];
                        if (b.empty(t)) continue;
                        const bool enemy = b.colour[t] == S::kEnemy;
                        if (screened) {
                            if (enemy) v += 5 * b.kind[t] + 5;
                        } else {
                            screened = true;
                            if (enemy && b.kind[t] == kGeneral)
                                v += generalSightBonus<C>(b, s, t, n, kSight);
                        }
                    }
                }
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
    template <Colour C>
    static int piece(const Board& b, PieceKind kind, Square s, const Tally<C>&) {
        using S = Side<C>;
        if (kind != kSoldier) return 0;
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

template <class Variant>
int accumulate(const EngineBoard& board, const PieceCounts& counts, EvalPhase phase) {
    const Board b{board.kinds.data(), board.colours.data()};
    const Tally<kBlack> black{counts};
    const Tally<kRed> red{counts};
    const auto& core = kCore[static_cast<int>(phase)];
    // Visiting only the occupied squares, found without a branch per square,
    // spares the mispredictions of a plain scan over a board two-thirds empty.
    std::array<std::uint64_t, 2> occupied{};
    for (Square s = 0; s < kSquares; ++s)
        occupied[s >> 6] |= std::uint64_t{b.colour[s] != kEmpty} << (s & 63);
    int sum = 0;
    for (int word = 0; word < 2; ++word) {
        for (std::uint64_t bits = occupied[word]; bits; bits &= bits - 1) {
            const Square s = word * 64 + std::countr_zero(bits);
            const std::uint8_t colour = b.colour[s];
            const PieceKind kind = b.kind[s];
            if (kind >= kKinds) continue;
            if (colour == kBlack)
                sum += core[kBlack][kind][s] + Variant::template piece<kBlack>(b, kind, s, black);
            else if (colour == kRed)
                sum += core[kRed][kind][s] - Variant::template piece<kRed>(b, kind, s, red);
        }
    }
    return sum + Variant::tally(black) - Variant::tally(red);
}

// The general of colour c in its own palace, or -1.
Square generalOf(const EngineBoard& board, Colour c) {
    for (Square s : kPalace[c])
        if (board.colours[s] == c && board.kinds[s] == kGeneral) return s;
    return -1;
}

}  // namespace

EvalPhase selectEvalPhase(const PieceCounts& counts, int gamePlies) {
    if (counts.majors > 9 && gamePlies < 30) return EvalPhase::Opening;
    if (counts.majors > 4) return EvalPhase::Middlegame;
    return EvalPhase::Endgame;
}

int evaluateBlackTenths(const EngineBoard& board, const PieceCounts& counts, EvalPhase phase,
                        EvalStyle style) {
    const bool simple = style == EvalStyle::Simple;
    switch (phase) {
        case EvalPhase::Opening:
            return simple ? accumulate<SimpleOpening>(board, counts, phase)
                          : accumulate<ComplexOpening>(board, counts, phase);
        case EvalPhase::Middlegame:
            return simple ? accumulate<SimpleMiddlegame>(board, counts, phase)
                          : accumulate<ComplexMiddlegame>(board, counts, phase);
        case EvalPhase::Endgame:
            return simple ? accumulate<SimpleEndgame>(board, counts, phase)
                          : accumulate<ComplexEndgame>(board, counts, phase);
    }
    return 0;
}

int evaluate(const EngineBoard& board, Colour sideToMove, int ply, const PieceCounts& counts,
             EvalPhase phase, EvalStyle style) {
    const Colour waiting = opponent(sideToMove);
    const Square general = generalOf(board, waiting);
    if (general >= 0 && isAttacked(board, general, waiting)) return 20000 - ply;
    const int tenths = evaluateBlackTenths(board, counts, phase, style);
    return (sideToMove == kBlack ? tenths : -tenths) / 10;
}

}  // namespace tamsel
