#include "engine/booksource.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitColumns(std::string_view line) {
    std::vector<std::string_view> columns;
    for (;;) {
        const auto bar = line.find('|');
        columns.push_back(trim(line.substr(0, bar)));
        if (bar == std::string_view::npos) return columns;
        line.remove_prefix(bar + 1);
    }
}

bool parseWeight(std::string_view text, std::uint8_t& weight) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value > 255) return false;
    weight = static_cast<std::uint8_t>(value);
    return true;
}

}  // namespace

bool parseBookSource(std::string_view text, std::vector<BookFileRecord>& records,
                     std::string* error, BookSourceSummary* summary) {
    std::vector<BookFileRecord> parsed;
    std::set<std::pair<PositionHash, int>> seenMoves;
    std::set<PositionHash> positions;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        const auto columns = splitColumns(line);
        if (columns.size() < 4) return fail("expected FEN | move | weight A | weight B");
        EngineBoard board;
        Colour side;
        std::string why;
        if (!parseFen(columns[0], board, side, &why)) return fail(why);
        Square from, to;
        if (!parseCoordinateMove(columns[1], from, to))
            return fail(std::string("bad move '").append(columns[1]).append("'"));
        BookFileRecord record;
        if (!parseWeight(columns[2], record.weightA) || !parseWeight(columns[3], record.weightB))
            return fail("weights must be whole numbers 0..255");

        GameHistory history;
        MoveList legal;
        generateLegalMoves(board, history, side, legal);
        if (!legal.contains(from, to))
            return fail(std::string("'").append(columns[1]).append("' is not a legal move"));

        EngineBoard image = board;
        transformBoard(image, kMirrorLeftRight);
        int move = from * 100 + to;
        if (toFen(image, side) < toFen(board, side)) {
            board = image;
            move = transformMove(move, kMirrorLeftRight);
        }
        record.hash = positionHash(board, side == kBlack ? 1 : 0);
        record.move = static_cast<std::uint16_t>(move);
        if (!seenMoves.insert({record.hash, move}).second)
            return fail(std::string("the move '")
                            .append(columns[1])
                            .append("' is already listed for this position or its mirror image"));
        positions.insert(record.hash);
        parsed.push_back(record);
    }
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const BookFileRecord& x, const BookFileRecord& y) { return x.hash < y.hash; });
    records = std::move(parsed);
    if (summary) {
        summary->positions = static_cast<int>(positions.size());
        summary->records = static_cast<int>(records.size());
    }
    return true;
}

std::string encodeBookFile(const std::vector<BookFileRecord>& records) {
    std::string bytes;
    bytes.reserve(4 + 12 * records.size());
    auto put = [&](std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(records.size(), 4);
    for (const auto& r : records) {
        put(r.hash & 0xFFFFFFFFu, 4);
        put(r.hash >> 32, 4);
        put(r.move, 2);
        put(r.weightA, 1);
        put(r.weightB, 1);
    }
    return bytes;
}

}  // namespace tamsel
