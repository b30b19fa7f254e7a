// Comparing game trees in tests: the first difference, said in words.
#pragma once

#include <string>

#include "records/gametree.h"

namespace tamsel::testing {

inline std::string lineDifference(const GameLine& a, const GameLine& b, const std::string& at) {
    if (a.nodes.size() != b.nodes.size())
        return at + ": " + std::to_string(a.nodes.size()) + " moves against " +
               std::to_string(b.nodes.size());
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const GameNode& x = a.nodes[i];
        const GameNode& y = b.nodes[i];
        const std::string here = at + " move " + std::to_string(i + 1);
        if (x.from != y.from || x.to != y.to) return here + ": a different move";
        if (x.comment != y.comment)
            return here + ": comment \"" + x.comment + "\" against \"" + y.comment + "\"";
        if (x.alternatives.size() != y.alternatives.size())
            return here + ": a different number of variations";
        for (std::size_t k = 0; k < x.alternatives.size(); ++k) {
            const std::string d = lineDifference(x.alternatives[k], y.alternatives[k],
                                                 here + " variation " + std::to_string(k + 1));
            if (!d.empty()) return d;
        }
    }
    return {};
}

// Empty when the trees hold the same game.
inline std::string treeDifference(const GameTree& a, const GameTree& b) {
    if (!(a.start == b.start)) return "different first positions";
    if (a.toMove != b.toMove) return "a different side to move first";
    if (a.comment != b.comment)
        return "first comment \"" + a.comment + "\" against \"" + b.comment + "\"";
    if (a.tags != b.tags) return "different tags";
    return lineDifference(a.main, b.main, "main line");
}

}  // namespace tamsel::testing
