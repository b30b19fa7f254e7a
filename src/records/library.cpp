#include "records/library.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/recordtext.h"
#include "rules/engineboard.h"
#include "text/gbk.h"

namespace tamsel {

namespace {

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool toInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Why a record text cannot be studied, or empty.
std::string recordTextFault(std::string_view text) {
    if (text.size() > kMaxRecordLength) return "record text longer than 2999 characters";
    for (char c : text) {
        if (c < 0x21 || c > 0x7E) return "record text holds a character other than printable ASCII";
    }
    EngineBoard board;
    std::string why;
    if (!parseBoardString(text.substr(0, kBoardStringLength), board, &why)) return why;
    if ((text.size() - std::min(text.size(), std::size_t{kBoardStringLength})) % 4 != 0) {
        return "record text is not a board string and whole tokens";
    }
    return {};
}

}  // namespace

RecordLibrary RecordLibrary::loadFolder(const std::string& folder,
                                        std::vector<std::string>* errors) {
    RecordLibrary library;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    if (error && errors) errors->push_back(folder + ": " + error.message());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        // A folder, a device or a symlink loop in a collection's place.
        std::error_code kind;
        if (!std::filesystem::is_regular_file(path, kind)) {
            if (errors) errors->push_back(name + ": not a regular file");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            if (errors) errors->push_back(name + ": cannot be read");
            continue;
        }
        library.addFile(text.str(), name, errors);
    }
    return library;
}

void RecordLibrary::addFile(std::string_view text, const std::string& name,
                            std::vector<std::string>* errors) {
    auto fail = [&](int line, const std::string& why) {
        if (errors) errors->push_back(name + ":" + std::to_string(line) + ": " + why);
    };
    const Collection* book = nullptr;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = splitTabs(line);

        if (fields[0] == "book") {
            Collection c;
            if (fields.size() != 5 || !toInt(fields[1], c.book) || !toInt(fields[2], c.firstId) ||
                !toInt(fields[3], c.lastId)) {
                fail(lineNumber, "expected book<TAB>number<TAB>first id<TAB>last id<TAB>caption");
                return;
            }
            c.caption = std::string(fields[4]);
            if (book) {
                fail(lineNumber, "a second book line in one file");
                return;
            }
            if (c.book < 1 || c.book > kBookCount || c.firstId < 1 || c.lastId < c.firstId ||
                c.caption.empty()) {
                fail(lineNumber, "book number, id range or caption out of bounds");
                return;
            }
            for (const Collection& other : collections_) {
                if (other.book == c.book ||
                    (c.firstId <= other.lastId && other.firstId <= c.lastId)) {
                    fail(lineNumber, "book number or id range already used by another file");
                    return;
                }
            }
            const auto at = std::find_if(collections_.begin(), collections_.end(),
                                         [&](const Collection& o) { return o.book > c.book; });
            book = &*collections_.insert(at, c);
            continue;
        }
        if (!book) {
            fail(lineNumber, "a record before the book line");
            return;
        }
        int id = 0;
        if (fields.size() != 3 || !toInt(fields[0], id)) {
            fail(lineNumber, "expected id<TAB>title<TAB>record text");
            continue;
        }
        if (id < book->firstId || id > book->lastId) {
            fail(lineNumber, "id outside the book's range");
            continue;
        }
        if (records_.count(id)) {
            fail(lineNumber, "id " + std::to_string(id) + " used twice");
            continue;
        }
        if (utf8ToGbk(fields[1]).size() > kMaxTitleBytes) {
            fail(lineNumber, "title longer than 76 bytes");
            continue;
        }
        if (const std::string why = recordTextFault(fields[2]); !why.empty()) {
            fail(lineNumber, why);
            continue;
        }
        records_[id] = Record{std::string(fields[1]), std::string(fields[2])};
    }
}

const Collection* RecordLibrary::collection(int book) const {
    for (const Collection& c : collections_) {
        if (c.book == book) return &c;
    }
    return nullptr;
}

std::string RecordLibrary::LoadRecordText(int id) const {
    const auto it = records_.find(id);
    return it == records_.end() ? std::string() : it->second.text;
}

std::string RecordLibrary::title(int id) const {
    const auto it = records_.find(id);
    return it == records_.end() ? std::string() : it->second.title;
}

}  // namespace tamsel
