#include "game/store/profilemask.h"

#include <gtest/gtest.h>

#include <random>

namespace tamsel {
namespace {

std::uint32_t pointsOf(const ProfileRecord& r) {
    return r[4] | r[5] << 8 | r[6] << 16 | static_cast<std::uint32_t>(r[7]) << 24;
}

// A record whose mask bytes are chosen so each step can be worked out by hand.
TEST(ProfileMask, EachFieldIsScrambledByItsOwnMaskBytes) {
    ProfileRecord r{};
    r[0] = 5;    // take-back count
    r[4] = 100;  // points
    r[8] = 'A';
    r[9] = 'B';
    r[1395] = 255;  // no saved level

    r[1245] = 1;  // 1 << 16 << 8
    r[1251] = 3;  // 3 << 0 << 0: both counts wrap to 32, taken mod 32
    r[1252] = 16;
    r[1253] = 24;
    r[1254] = 0x0F;
    r[1242] = 0xF0;
    r[1287] = 0x01;  // mask of name byte 0
    r[1290] = 0x02;  // name byte 1
    r[1293] = 0x7F;  // name byte 2 (a zero byte, so it stores the mask itself)
    r[1261] = 0x0A;

    maskProfileRecord(r, 3);

    EXPECT_EQ(pointsOf(r), (100u + 119u) ^ (1u << 24) ^ 3u);
    EXPECT_EQ(r[0], (5 + 112) ^ 0xFF);
    EXPECT_EQ(r[8], 'A' ^ 0x01);
    EXPECT_EQ(r[9], 'B' ^ 0x02);
    EXPECT_EQ(r[10], 0x7F);
    EXPECT_EQ(r[1395], 255 ^ 0x0A);
    EXPECT_EQ(r[36], 3);
    // The mask bytes themselves are stored as they are.
    EXPECT_EQ(r[1245], 1);
    EXPECT_EQ(r[1287], 0x01);
}

TEST(ProfileMask, ShiftsBeyondThirtyTwoBitsLoseTheHighBits) {
    ProfileRecord r{};
    r[1245] = 0xFF;  // 0xFF << 28 keeps only 0xF0000000, then << 8 drops it all
    r[1246] = 12;
    r[1247] = 0;
    maskProfileRecord(r, 0);
    EXPECT_EQ(pointsOf(r), 119u);
}

TEST(ProfileMask, UnmaskGivesBackEveryByteWhateverTheFiller) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        ProfileRecord original;
        for (auto& b : original) b = static_cast<std::uint8_t>(random());
        const std::uint8_t currentUser = static_cast<std::uint8_t>(round % 5);
        original[36] = currentUser;

        ProfileRecord r = original;
        maskProfileRecord(r, currentUser);
        unmaskProfileRecord(r);
        ASSERT_EQ(r, original) << "round " << round;
    }
}

}  // namespace
}  // namespace tamsel
