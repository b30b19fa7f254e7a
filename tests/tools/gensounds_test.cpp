// The committed sounds are what the generator makes: a stale or hand-edited
// WAV file shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Skips the 44-byte header and decodes each following byte pair as a little-endian signed 16-bit
// sample. For example, the pair 0xFF, 0x7F gives 32767 and 0x00, 0x80 gives -32768. The i + 1
// bound drops an odd trailing byte.
std::vector<int> samplesOf(const std::string& wav) {
    std::vector<int> out;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                (static_cast<unsigned char>(wav[i + 1]) << 8)));
    return out;
}

TEST(GenSounds, CommittedFilesAreTheGeneratorsOutput) {
    const std::string folder = ::testing::TempDir() + "gen-sounds";
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    ASSERT_EQ(std::system((std::string(TAMSEL_GEN_SOUNDS_PATH) + " " + folder).c_str()), 0);
    for (const char* name : {"chess_move.wav", "chess_eat.wav", "jiangjun.wav", "chess_end.wav"}) {
        const std::string made = readFile(folder + "/" + name);
        const std::string committed = readFile(std::string(TAMSEL_SOURCE_DATA) + "/sounds/" + name);
        ASSERT_GT(made.size(), 44u) << name;
        // Equal sizes here give both sample vectors the same length, so the loop below can index b
        // within a's bounds.
        ASSERT_EQ(made.size(), committed.size()) << name;
        // The headers must match byte for byte; only the samples get the one-step tolerance.
        EXPECT_EQ(made.substr(0, 44), committed.substr(0, 44)) << name;
        // Another maths library may round a sample the other way.
        const auto a = samplesOf(made), b = samplesOf(committed);
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_LE(std::abs(a[i] - b[i]), 1) << name << " sample " << i;
    }
    // Reached only when every ASSERT passed, since a failed ASSERT leaves the test early.
    std::system(("rm -rf " + folder).c_str());
}

TEST(GenSounds, RefusesAMissingFolderArgument) {
    // Both a missing argument and a folder that does not exist must give a nonzero status;
    // standard error is discarded.
    EXPECT_NE(std::system((std::string(TAMSEL_GEN_SOUNDS_PATH) + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(
        std::system(
            (std::string(TAMSEL_GEN_SOUNDS_PATH) + " /nonexistent/folder 2>/dev/null").c_str()),
        0);
}

}  // namespace
