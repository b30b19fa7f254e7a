#include "analysisstore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tamsel {

// Line format: fen|seconds|move score depth,move score depth,...
bool AnalysisStore::open(const std::string& path, const std::string& settingsLine,
                         std::string& error) {
    path_ = path;
    std::ifstream in(path);
    if (!in) {
        std::ofstream out(path);
        out << settingsLine << '\n';
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
    std::string line;
    std::getline(in, line);
    if (line != settingsLine) {
        error = path + " was made with other settings:\n  " + line + "\nnow:\n  " + settingsLine;
        return false;
    }
    while (std::getline(in, line)) {
        const auto bar1 = line.find('|');
        const auto bar2 = line.find('|', bar1 + 1);
        if (bar1 == std::string::npos || bar2 == std::string::npos) continue;  // torn last line
        Analysis a;
        a.seconds = std::atof(line.substr(bar1 + 1, bar2 - bar1 - 1).c_str());
        std::istringstream moves(line.substr(bar2 + 1));
        std::string item;
        while (std::getline(moves, item, ',')) {
            std::istringstream fields(item);
            AnalysedMove m;
            if (fields >> m.move >> m.score >> m.depth) a.lines.push_back(m);
        }
        if (!a.lines.empty()) analyses_[line.substr(0, bar1)] = a;
    }
    return true;
}

const Analysis* AnalysisStore::find(const std::string& fen) const {
    const auto it = analyses_.find(fen);
    return it == analyses_.end() ? nullptr : &it->second;
}

bool AnalysisStore::add(const std::string& fen, const Analysis& analysis) {
    analyses_[fen] = analysis;
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) return false;
    std::fprintf(f, "%s|%.2f|", fen.c_str(), analysis.seconds);
    for (std::size_t i = 0; i < analysis.lines.size(); ++i) {
        const auto& m = analysis.lines[i];
        std::fprintf(f, "%s%s %d %d", i ? "," : "", m.move.c_str(), m.score, m.depth);
    }
    std::fprintf(f, "\n");
    std::fflush(f);
    return std::fclose(f) == 0;
}

double AnalysisStore::totalSeconds() const {
    double total = 0;
    for (const auto& [fen, a] : analyses_) total += a.seconds;
    return total;
}

}  // namespace tamsel
