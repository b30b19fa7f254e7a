// A UCI xiangqi engine run as a child process and asked for MultiPV analyses.
// Engines disagree on rank numbering (Fairy-Stockfish counts 1-10, ours 0-9),
// so every move is turned into our coordinate notation before it leaves here.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tamsel {

struct AnalysedMove {
    std::string move;  // coordinate notation, ranks 0-9
    int score = 0;     // centipawns for the side to move; mates as +-(30000 - plies)
    int depth = 0;
};

struct EngineSettings {
    int threads = 1;
    int hashMb = 64;
    int depth = 14;
    int rankBase = -1;  // -1: decide from the engine's name
};

class UciEngine {
public:
    ~UciEngine();

    // Starts the engine and completes the UCI handshake; false with `error` set otherwise.
    bool start(const std::string& path, const EngineSettings& settings, std::string& error);
    void stop();

    // Lines best first. Empty when the engine died or reported nothing usable.
    std::vector<AnalysedMove> analyse(const std::string& fen, int multiPv);

    const std::string& name() const { return name_; }
    bool supportsMultiPv() const { return hasMultiPv_; }
    int rankBase() const { return rankBase_; }

private:
    bool send(const std::string& line);
    bool readLine(std::string& line);
    bool waitFor(const std::string& token);
    std::string toOurNotation(const std::string& move) const;

    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    std::string buffer_;
    std::string name_;
    bool hasMultiPv_ = false;
    bool hasVariant_ = false;
    int rankBase_ = 0;
    int depth_ = 14;
    int currentMultiPv_ = 0;
};

}  // namespace tamsel
