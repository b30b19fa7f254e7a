#include "game/store/profilemask.h"

namespace tamsel {

namespace {

// Filler bytes used as masks; they lie beyond the slots of all but the
// longest saved games.
constexpr int kNameMask = 1287;  // every third byte from here, one per name byte
constexpr int kCountMaskA = 1254;
constexpr int kCountMaskB = 1242;
constexpr int kLevelMask = 1261;
constexpr int kPointsMaskA = 1245;  // three bytes: value, shift, shift
constexpr int kPointsMaskB = 1251;
constexpr std::uint32_t kPointsOffset = 119;
constexpr std::uint8_t kCountOffset = 112;

// Masking leaves every mask byte as it is, so a record unmasks whatever the
// mask bytes hold, also the moves of a saved game long enough to reach them.
static_assert(kCountMaskB > record::kName + record::kNameSize &&
                  kNameMask + 3 * (record::kNameSize - 1) < record::kSavedLevel,
              "mask bytes must lie outside the masked fields");

std::uint32_t readU32(const ProfileRecord& r, int at) {
    return static_cast<std::uint32_t>(r[at]) | static_cast<std::uint32_t>(r[at + 1]) << 8 |
           static_cast<std::uint32_t>(r[at + 2]) << 16 |
           static_cast<std::uint32_t>(r[at + 3]) << 24;
}

void writeU32(ProfileRecord& r, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// value << (shift1 + 16) << (shift2 + 8) in 32 bits, each count mod 32 as the
// 32-bit shift of the machine the format was made on takes it.
std::uint32_t shiftedTerm(const ProfileRecord& r, int at) {
    std::uint32_t t = r[at];
    t <<= (r[at + 1] + 16u) % 32u;
    t <<= (r[at + 2] + 8u) % 32u;
    return t;
}

std::uint32_t pointsMask(const ProfileRecord& r) {
    return shiftedTerm(r, kPointsMaskA) ^ shiftedTerm(r, kPointsMaskB);
}

void xorNameAndLevel(ProfileRecord& r) {
    for (int j = 0; j < record::kNameSize; ++j) r[record::kName + j] ^= r[kNameMask + 3 * j];
    r[record::kSavedLevel] ^= r[kLevelMask];
}

}  // namespace

void maskProfileRecord(ProfileRecord& r, std::uint8_t currentUser) {
    writeU32(r, record::kPoints, (readU32(r, record::kPoints) + kPointsOffset) ^ pointsMask(r));
    r[record::kTakeBackCount] = static_cast<std::uint8_t>(
        (r[record::kTakeBackCount] + kCountOffset) ^ r[kCountMaskA] ^ r[kCountMaskB]);
    r[record::kCurrentUser] = currentUser;
    xorNameAndLevel(r);
}

void unmaskProfileRecord(ProfileRecord& r) {
    writeU32(r, record::kPoints, (readU32(r, record::kPoints) ^ pointsMask(r)) - kPointsOffset);
    r[record::kTakeBackCount] = static_cast<std::uint8_t>(
        (r[record::kTakeBackCount] ^ r[kCountMaskA] ^ r[kCountMaskB]) - kCountOffset);
    xorNameAndLevel(r);
}

}  // namespace tamsel
