// The positions of the `bench` command and the benchmark programs: openings,
// middlegames and endgames. The total node count of searching them to
// kBenchDepth is the search's signature: a change that alters play changes it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tamsel {

inline constexpr int kBenchDepth = 7;

// Table entries of the bench searches (16 MB), whatever the engine's setting,
// so the signature does not depend on it.
inline constexpr std::size_t kBenchTableEntries = 1 << 20;

inline constexpr std::array<std::string_view, 10> kBenchPositions{
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1",
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 1 1",
    "r1bakab1r/9/1cn4c1/p1p1p1p1p/9/9/P1P1P1P1P/1CN3NC1/9/R1BAKAB1R b - - 0 1",
    "1r1aka3/9/b3c3b/2p1p1p1p/p8/6P2/2N1P3P/B7B/4K4/R2A1A3 w - - 0 1",
    "2rk4r/9/5an2/p3p1p1p/9/P1p6/2P1P1P1P/9/9/1RBA1KB1R w - - 0 1",
    "r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1",
    "1cbak4/9/n2a5/2p1p3p/5cp2/2n2N3/6PCP/3AB4/2C6/3A1K1N1 w - - 0 1",
    "2bakaR2/9/r8/p1p1p1p1p/9/2c6/P3P1P1P/4C4/9/2BAKAB1R w - - 0 1",
    "2b1kab2/4a4/2n1b1n2/9/9/9/9/2N1B1N2/4A4/2BAK4 w - - 0 1",
    "5a3/3k5/3aR4/9/5r3/5n3/9/3A1A3/5K3/9 w - - 0 1",
};

}  // namespace tamsel
