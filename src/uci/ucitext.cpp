#include "uci/ucitext.h"

#include <charconv>

namespace tamsel::uci {

namespace {

template <typename T>
bool number(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

// Info fields whose value is one word; "pv" and "string" take the rest.
bool takesOneValue(const std::string& w) {
    static const char* const kOne[] = {"seldepth", "currmove", "currmovenumber", "hashfull",
                                       "tbhits",   "sbhits",   "cpuload",        "refutation",
                                       "currline"};
    for (const char* k : kOne)
        if (w == k) return true;
    return false;
}

}  // namespace

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<InfoLine> parseInfo(std::string_view line) {
    const std::vector<std::string> w = words(line);
    if (w.empty() || w[0] != "info") return std::nullopt;
    InfoLine info;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& key = w[i];
        const bool hasValue = i + 1 < w.size();
        if (key == "pv") {
            info.pv.assign(w.begin() + static_cast<std::ptrdiff_t>(i) + 1, w.end());
            break;
        }
        if (key == "string") break;
        if (key == "lowerbound" || key == "upperbound") {
            info.bound = true;
        } else if (key == "score") {
            if (i + 2 >= w.size()) return std::nullopt;
            const std::string& kind = w[i + 1];
            Score s;
            if (kind != "cp" && kind != "mate") return std::nullopt;
            s.mate = kind == "mate";
            if (!number(w[i + 2], s.value)) return std::nullopt;
            info.score = s;
            i += 2;
        } else if (key == "depth" || key == "multipv") {
            int v = 0;
            if (!hasValue || !number(w[i + 1], v) || v < (key == "depth" ? 0 : 1))
                return std::nullopt;
            (key == "depth" ? info.depth : info.multiPv) = v;
            ++i;
        } else if (key == "nodes" || key == "nps") {
            std::uint64_t v = 0;
            if (!hasValue || !number(w[i + 1], v)) return std::nullopt;
            (key == "nodes" ? info.nodes : info.nps) = v;
            ++i;
        } else if (key == "time") {
            if (!hasValue || !number(w[i + 1], info.timeMs)) return std::nullopt;
            ++i;
        } else if (takesOneValue(key)) {
            ++i;
        }
    }
    return info;
}

std::optional<BestMove> parseBestMove(std::string_view line) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 2 || w[0] != "bestmove") return std::nullopt;
    BestMove best{w[1], {}};
    if (w.size() >= 4 && w[2] == "ponder") best.ponder = w[3];
    return best;
}

namespace {

// file letter, rank number (one or two digits), twice; `shift` is added to
// each rank and the result must be 0..9 + `high`.
std::string convertMove(std::string_view move, int shift, int low, int high) {
    std::size_t i = 0;
    std::string out;
    for (int half = 0; half < 2; ++half) {
        if (i >= move.size() || move[i] < 'a' || move[i] > 'i') return {};
        out += move[i++];
        int rank = 0, digits = 0;
        while (i < move.size() && move[i] >= '0' && move[i] <= '9' && digits < 2) {
            rank = rank * 10 + (move[i++] - '0');
            ++digits;
        }
        if (digits == 0) return {};
        rank += shift;
        if (rank < low || rank > high) return {};
        out += std::to_string(rank);
    }
    return i == move.size() ? out : std::string{};
}

}  // namespace

std::string toOurMove(std::string_view engineMove, int rankBase) {
    return convertMove(engineMove, -rankBase, 0, 9);
}

std::string toEngineMove(std::string_view ourMove, int rankBase) {
    return convertMove(ourMove, rankBase, rankBase, 9 + rankBase);
}

int rankBaseForName(std::string_view engineName) {
    return engineName.find("Fairy-Stockfish") != std::string_view::npos ? 1 : 0;
}

bool LineTable::take(const InfoLine& info) {
    if (info.depth < 0 || !info.score || info.bound || info.pv.empty()) return false;
    PvLine line;
    for (const std::string& m : info.pv) {
        std::string ours = toOurMove(m, rankBase_);
        if (ours.empty()) break;
        line.moves.push_back(std::move(ours));
    }
    if (line.moves.empty()) return false;
    line.multiPv = info.multiPv;
    line.depth = info.depth;
    line.score = *info.score;
    line.nodes = info.nodes;
    line.nps = info.nps;
    line.timeMs = info.timeMs;
    lines_[info.multiPv] = std::move(line);
    return true;
}

std::vector<PvLine> LineTable::lines() const {
    std::vector<PvLine> out;
    out.reserve(lines_.size());
    for (const auto& [index, line] : lines_) out.push_back(line);
    return out;
}

}  // namespace tamsel::uci
