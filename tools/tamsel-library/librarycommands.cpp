#include "librarycommands.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "records/library.h"
#include "records/libraryverify.h"
#include "records/recordtree.h"
#include "rules/fen.h"

namespace tamsel::library {

namespace {

// Loads the folder; false (after printing why) when it does not load cleanly.
bool load(const std::string& folder, RecordLibrary& library, std::ostream& error) {
    std::vector<std::string> errors;
    library = RecordLibrary::loadFolder(folder, &errors);
    for (const std::string& e : errors) error << e << "\n";
    if (library.collections().empty()) {
        error << folder << "：没有棋谱集\n";
        return false;
    }
    return errors.empty();
}

}  // namespace

int listCommand(const std::string& folder, std::ostream& out, std::ostream& error) {
    RecordLibrary library;
    const bool clean = load(folder, library, error);
    for (const Collection& c : library.collections()) {
        for (int id = c.firstId; id <= c.lastId; ++id) {
            if (library.LoadRecordText(id).empty()) continue;
            out << id << '\t' << c.caption << '\t' << library.title(id) << '\n';
        }
    }
    return clean ? 0 : 1;
}

int verifyCommand(const std::string& folder, std::ostream& out, std::ostream& error) {
    RecordLibrary library;
    const bool clean = load(folder, library, error);
    const LibraryReport report = verifyLibrary(library, true);
    for (const std::string& fault : report.faults) error << fault << "\n";
    for (const std::string& note : report.notes) out << note << "\n";
    out << library.collections().size() << " 个棋谱集，" << report.records << " 个棋谱，"
        << report.lines << " 路着法，" << report.moves << " 步："
        << (clean && report.faults.empty() ? "完好" : "有错") << "\n";
    return clean && report.faults.empty() ? 0 : 1;
}

int exportCommand(const std::string& folder, const std::string& id, std::ostream& out,
                  std::ostream& error) {
    int number = 0;
    const auto [end, failed] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (failed != std::errc() || end != id.data() + id.size()) {
        error << "错误：“" << id << "”不是棋谱编号\n";
        return 2;
    }
    RecordLibrary library;
    load(folder, library, error);
    const std::string text = library.LoadRecordText(number);
    if (text.empty()) {
        error << "错误：没有编号为 " << number << " 的棋谱\n";
        return 1;
    }
    const RecordReadResult read = readRecordTree(text);
    if (!read.ok()) {
        error << "错误：" << number << "：" << read.error << "\n";
        return 1;
    }
    const std::string fen = toFen(read.tree.start, read.tree.toMove);
    for (const auto& line : treeLines(read.tree)) {
        out << fen << " moves";
        for (const auto& [from, to] : line) out << ' ' << coordinateMove(from, to);
        out << '\n';
    }
    return 0;
}

}  // namespace tamsel::library
