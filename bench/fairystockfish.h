// Talks UCI to Debian's fairy-stockfish (xiangqi, one thread, 16 MB table)
// so the benchmarks can measure it in the same run and on the same positions
// as our engine. Absent program: available() is false and its benchmarks skip.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace tamsel::bench {

inline constexpr const char* kFairyStockfishPath = "/usr/games/fairy-stockfish";

class FairyStockfish {
public:
    FairyStockfish() {
        if (access(kFairyStockfishPath, X_OK) != 0) return;
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl(kFairyStockfishPath, kFairyStockfishPath, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
        send("uci");
        waitFor("uciok");
        send("setoption name UCI_Variant value xiangqi");
        send("setoption name Threads value 1");
        send("setoption name Hash value 16");
        send("isready");
        waitFor("readyok");
    }
    ~FairyStockfish() {
        if (!in_) return;
        send("quit");
        std::fclose(in_);
        std::fclose(out_);
        waitpid(pid_, nullptr, 0);
    }
    FairyStockfish(const FairyStockfish&) = delete;
    FairyStockfish& operator=(const FairyStockfish&) = delete;

    bool available() const { return in_ != nullptr; }

    struct Search {
        std::uint64_t nodes = 0;
        std::int64_t timeMs = 0;  // its own report
        int depth = 0;
    };
    // A fresh game, the position, and `go <limits>`; the last info line's figures.
    Search search(const std::string& fen, const std::string& limits) {
        send("ucinewgame");
        send("position fen " + fen);
        send("go " + limits);
        Search result;
        for (std::string line; readLine(line) && line.rfind("bestmove", 0) != 0;) {
            if (line.rfind("info depth", 0) != 0) continue;
            result.depth = number(line, " depth ").value_or(result.depth);
            result.nodes = number(line, " nodes ").value_or(result.nodes);
            result.timeMs = number(line, " time ").value_or(result.timeMs);
        }
        return result;
    }
    // `go perft depth`: the leaf count and the wall-clock time around it.
    std::pair<std::uint64_t, double> perft(const std::string& fen, int depth) {
        send("position fen " + fen);
        const auto start = std::chrono::steady_clock::now();
        send("go perft " + std::to_string(depth));
        std::uint64_t nodes = 0;
        for (std::string line; readLine(line);) {
            if (auto n = number(line, "Nodes searched: ")) {
                nodes = *n;
                break;
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return {nodes, seconds};
    }

private:
    void send(const std::string& line) {
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
    }
    bool readLine(std::string& line) {
        line.clear();
        for (int c; (c = std::fgetc(out_)) != EOF;) {
            if (c == '\n') return true;
            line += static_cast<char>(c);
        }
        return !line.empty();
    }
    void waitFor(const std::string& word) {
        for (std::string line; readLine(line) && line != word;) {
        }
    }
    static std::optional<std::uint64_t> number(const std::string& line, const std::string& key) {
        const std::size_t at = line.find(key);
        if (at == std::string::npos) return std::nullopt;
        return std::strtoull(line.c_str() + at + key.size(), nullptr, 10);
    }

    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

}  // namespace tamsel::bench
