// The generator's memory: every analysis it has finished, one line per
// position, appended and flushed as soon as the engine answers. A run that is
// stopped loses at most the analysis in progress and resumes from this file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tamsel {

// One line of an analysis as the book keeps it.
struct AnalysedMove {
    std::string move;  // coordinate notation, ranks 0-9
    int score = 0;     // centipawns for the side to move; mates as +-(30000 - plies)
    int depth = 0;
};

struct Analysis {
    std::vector<AnalysedMove> lines;  // best first
    double seconds = 0;
};

class AnalysisStore {
public:
    // Reads the file if it exists. The first line names the analyser and its
    // settings; a file made with other settings is refused, since mixing
    // analyses would make the recorded depth and scores meaningless.
    bool open(const std::string& path, const std::string& settingsLine, std::string& error);

    const Analysis* find(const std::string& fen) const;
    bool add(const std::string& fen, const Analysis& analysis);

    std::size_t size() const { return analyses_.size(); }
    double totalSeconds() const;

private:
    std::string path_;
    std::map<std::string, Analysis> analyses_;
};

}  // namespace tamsel
