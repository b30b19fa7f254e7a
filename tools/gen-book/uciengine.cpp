#include "uciengine.h"

#include <csignal>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tamsel {

UciEngine::~UciEngine() { stop(); }

bool UciEngine::start(const std::string& path, const EngineSettings& settings,
                      std::string& error) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        error = "cannot create pipes";
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        error = "cannot fork";
        return false;
    }
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
    signal(SIGPIPE, SIG_IGN);

    send("uci");
    std::string line;
    bool hasOwnBook = false;
    while (readLine(line)) {
        if (line.rfind("id name ", 0) == 0) name_ = line.substr(8);
        if (line.find("option name MultiPV ") == 0) hasMultiPv_ = true;
        if (line.find("option name UCI_Variant ") == 0) hasVariant_ = true;
        if (line.find("option name OwnBook ") == 0) hasOwnBook = true;
        if (line == "uciok") break;
    }
    if (line != "uciok") {
        error = "'" + path + "' did not answer the UCI handshake";
        stop();
        return false;
    }
    rankBase_ = settings.rankBase >= 0 ? settings.rankBase
                : name_.find("Fairy-Stockfish") != std::string::npos ? 1
                                                                    : 0;
    depth_ = settings.depth;
    if (hasVariant_) send("setoption name UCI_Variant value xiangqi");
    // A move from the engine's own book comes without a score; we want its analysis.
    if (hasOwnBook) send("setoption name OwnBook value false");
    send("setoption name Threads value " + std::to_string(settings.threads));
    send("setoption name Hash value " + std::to_string(settings.hashMb));
    send("ucinewgame");
    if (!waitFor("readyok")) {
        error = "engine stopped during set-up";
        stop();
        return false;
    }
    return true;
}

void UciEngine::stop() {
    if (pid_ <= 0) return;
    send("quit");
    close(toEngine_);
    close(fromEngine_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool UciEngine::send(const std::string& line) {
    const std::string text = line + "\n";
    return write(toEngine_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool UciEngine::readLine(std::string& line) {
    for (;;) {
        const auto eol = buffer_.find('\n');
        if (eol != std::string::npos) {
            line = buffer_.substr(0, eol);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            buffer_.erase(0, eol + 1);
            return true;
        }
        char chunk[4096];
        const ssize_t n = read(fromEngine_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

bool UciEngine::waitFor(const std::string& token) {
    send("isready");
    std::string line;
    while (readLine(line))
        if (line == token) return true;
    return false;
}

std::string UciEngine::toOurNotation(const std::string& move) const {
    // file letter, rank number, file letter, rank number; ranks may be two digits
    std::size_t i = 0;
    std::string out;
    for (int half = 0; half < 2; ++half) {
        if (i >= move.size() || move[i] < 'a' || move[i] > 'i') return {};
        out += move[i++];
        int rank = 0, digits = 0;
        while (i < move.size() && move[i] >= '0' && move[i] <= '9') {
            rank = rank * 10 + (move[i++] - '0');
            ++digits;
        }
        rank -= rankBase_;
        if (digits == 0 || rank < 0 || rank > 9) return {};
        out += static_cast<char>('0' + rank);
    }
    return i == move.size() ? out : std::string{};
}

std::vector<AnalysedMove> UciEngine::analyse(const std::string& fen, int multiPv) {
    if (hasMultiPv_ && multiPv != currentMultiPv_) {
        send("setoption name MultiPV value " + std::to_string(multiPv));
        currentMultiPv_ = multiPv;
    }
    send("position fen " + fen);
    send("go depth " + std::to_string(depth_));

    // The last report of each line wins: an engine may print part of an
    // iteration before finishing it, and the final report comes before bestmove.
    std::map<int, AnalysedMove> lines;
    std::string line, bestMove;
    while (readLine(line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "bestmove") {
            in >> bestMove;
            break;
        }
        if (word != "info") continue;
        int depth = -1, index = 1, score = 0;
        bool haveScore = false, bound = false;
        std::string first;
        while (in >> word) {
            if (word == "depth") {
                in >> depth;
            } else if (word == "multipv") {
                in >> index;
            } else if (word == "score") {
                std::string kind;
                int value = 0;
                in >> kind >> value;
                haveScore = kind == "cp" || kind == "mate";
                score = kind == "cp" ? value : value > 0 ? 30000 - value : -30000 - value;
            } else if (word == "upperbound" || word == "lowerbound") {
                bound = true;
            } else if (word == "pv") {
                in >> first;
                break;
            }
        }
        if (depth < 0 || !haveScore || bound || first.empty()) continue;
        const std::string ours = toOurNotation(first);
        if (ours.empty()) continue;
        lines[index] = AnalysedMove{ours, score, depth};
    }
    std::vector<AnalysedMove> result;
    for (auto& [index, move] : lines) result.push_back(move);
    return result;
}

}  // namespace tamsel
