#include "engine/movetables.h"

#include "rules/geometry.h"

namespace tamsel {

namespace {

struct Directions {
    std::array<int, 8> offsets;  // mailbox offsets in generation order
    int count;
    int steps;
    std::uint16_t maskBit;
    int maskColour;  // colour whose view of the square mask applies; -1 either side
};

// The soldiers step left, right, then forward for either colour; only
// forward differs between the two soldier classes.
constexpr std::array<Directions, kMoveClasses> kClassDirections{{
    {{-1, +1, +13}, 3, 1, kMaskSoldier, kBlack},
    {{-12, -14, +12, +14}, 4, 1, kMaskPalace, -1},
    {{-28, -24, +24, +28}, 4, 1, kMaskElephant, -1},
    {{-11, -15, -25, -27, +11, +15, +25, +27}, 8, 1, kMaskAny, -1},
    {{-1, +1, -13, +13}, 4, 9, kMaskAny, -1},
    {{-1, +1, -13, +13}, 4, 9, kMaskAny, -1},
    {{-1, +1, -13, +13}, 4, 1, kMaskPalace, -1},
    {{-1, +1, -13}, 3, 1, kMaskSoldier, kRed},
}};

// Square offsets of the elephant's eye and the horse's leg, per direction.
constexpr std::array<int, 4> kEyeOffsets{-10, -8, +8, +10};
constexpr std::array<int, 8> kLegOffsets{+1, -1, -9, -9, -1, +1, +9, +9};

// The square masks as constants, so the tables can be built by the compiler.
constexpr std::uint16_t maskOf(Square s) {
    const int r = rowOf(s), f = fileOf(s);
    std::uint16_t m = kMaskAny;
    if (r <= 2 && f >= 3 && f <= 5) m |= kMaskPalace;
    if (r >= 5 || (r == 4 && f % 2 == 0)) m |= kMaskSoldier;
    for (Square e : kElephantSquares[kBlack])
        if (e == s) m |= kMaskElephant;
    return m;
}

constexpr bool allowed(const Directions& d, Square t) {
    if (d.maskColour == kBlack) return maskOf(t) & d.maskBit;
    if (d.maskColour == kRed) return maskOf(89 - t) & d.maskBit;
    return (maskOf(t) | maskOf(89 - t)) & d.maskBit;
}

constexpr int stepSquare(Square s, int offset) {
    const int r = rowOf(s) + (offset + 6 + 13 * 3) / 13 - 3;
    const int f = fileOf(s) + (offset + 6 + 13 * 3) % 13 - 6;
    if (r < 0 || r >= kRows || f < 0 || f >= kFiles) return -1;
    return makeSquare(r, f);
}

constexpr ClassTables buildClass(const Directions& d) {
    ClassTables t{};
    for (auto& v : t.first) v = -1;
    for (auto& row : t.nextSame)
        for (auto& v : row) v = -1;
    for (auto& row : t.nextDirection)
        for (auto& v : row) v = -1;
    for (Square s = 0; s < kSquares; ++s) {
        // Collect the rays first, then link them.
        std::array<std::array<int, 9>, 8> rays{};
        std::array<int, 8> lengths{};
        for (int dir = 0; dir < d.count; ++dir) {
            Square at = s;
            for (int n = 0; n < d.steps; ++n) {
                at = stepSquare(at, d.offsets[dir]);
                if (at < 0 || !allowed(d, at)) break;
                rays[dir][lengths[dir]++] = at;
            }
        }
        // Each ray's squares point on along the ray and, at any of them, on
        // to the start of the next non-empty ray.
        int previous = -1;
        for (int dir = 0; dir < d.count; ++dir) {
            if (lengths[dir] == 0) continue;
            const auto& ray = rays[dir];
            for (int i = 0; i + 1 < lengths[dir]; ++i)
                t.nextSame[s][ray[i]] = static_cast<std::int8_t>(ray[i + 1]);
            if (previous < 0) {
                t.first[s] = static_cast<std::int8_t>(ray[0]);
            } else {
                for (int i = 0; i < lengths[previous]; ++i)
                    t.nextDirection[s][rays[previous][i]] = static_cast<std::int8_t>(ray[0]);
            }
            previous = dir;
        }
    }
    return t;
}

constexpr std::array<ClassTables, kMoveClasses> buildAll() {
    std::array<ClassTables, kMoveClasses> all{};
    for (int c = 0; c < kMoveClasses; ++c) all[c] = buildClass(kClassDirections[c]);
    return all;
}

constexpr BlockTable buildBlocks(PieceKind kind) {
    BlockTable table{};
    for (auto& row : table)
        for (auto& v : row) v = -1;
    const Directions& d = kClassDirections[kind];
    for (Square s = 0; s < kSquares; ++s) {
        for (int dir = 0; dir < d.count; ++dir) {
            const int t = stepSquare(s, d.offsets[dir]);
            if (t < 0) continue;
            const int block = s + (kind == kHorse ? kLegOffsets[dir] : kEyeOffsets[dir]);
            table[s][t] = static_cast<std::int8_t>(block);
        }
    }
    return table;
}

constexpr std::array<std::array<std::uint8_t, kSquares>, kSquares> buildGeneralRelation() {
    std::array<std::array<std::uint8_t, kSquares>, kSquares> table{};
    for (Square g = 0; g < kSquares; ++g) {
        for (Square s = 0; s < kSquares; ++s) {
            const int dr = rowOf(s) - rowOf(g), df = fileOf(s) - fileOf(g);
            std::uint8_t r = 0;
            if (s != g && (dr == 0 || df == 0)) r |= kOnGeneralLine;
            if ((dr == 1 || dr == -1) && (df == 1 || df == -1)) r |= kGeneralHorseLeg;
            if ((dr * dr == 1 && df * df == 4) || (dr * dr == 4 && df * df == 1))
                r |= kGeneralHorseJump;
            table[g][s] = r;
        }
    }
    return table;
}

}  // namespace

constinit const std::array<ClassTables, kMoveClasses> kDestinationTables = buildAll();
constinit const BlockTable kHorseLeg = buildBlocks(kHorse);
constinit const BlockTable kElephantEye = buildBlocks(kElephant);
constinit const std::array<std::array<std::uint8_t, kSquares>, kSquares> kGeneralRelation =
    buildGeneralRelation();

}  // namespace tamsel
