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
    if (text.size() > kMaxRecordLength) return "棋谱文字超过 2999 个字符";
    for (char c : text) {
        if (c < 0x21 || c > 0x7E) return "棋谱文字里有可打印 ASCII 以外的字符";
    }
    EngineBoard board;
    if (!parseBoardString(text.substr(0, kBoardStringLength), board))
        return "棋谱文字开头的棋盘有误";
    if ((text.size() - std::min(text.size(), std::size_t{kBoardStringLength})) % 4 != 0) {
        return "棋谱文字不是棋盘加上完整的记号";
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
    if (error && errors) errors->push_back(folder + "：读不了这个目录");
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        // A folder, a device or a symlink loop in a collection's place.
        std::error_code kind;
        if (!std::filesystem::is_regular_file(path, kind)) {
            if (errors) errors->push_back(name + "：不是普通文件");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            if (errors) errors->push_back(name + "：读不了");
            continue;
        }
        library.addFile(text.str(), name, errors);
    }
    return library;
}

void RecordLibrary::addFile(std::string_view text, const std::string& name,
                            std::vector<std::string>* errors) {
    auto fail = [&](int line, const std::string& why) {
        if (errors) errors->push_back(name + "：第" + std::to_string(line) + "行：" + why);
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
                fail(lineNumber, "应当是 book<TAB>集号<TAB>起始编号<TAB>结束编号<TAB>标题");
                return;
            }
            c.caption = std::string(fields[4]);
            if (book) {
                fail(lineNumber, "一个文件里有第二个 book 行");
                return;
            }
            if (c.book < 1 || c.book > kBookCount || c.firstId < 1 || c.lastId < c.firstId ||
                c.caption.empty()) {
                fail(lineNumber, "集号、编号范围或标题超出范围");
                return;
            }
            for (const Collection& other : collections_) {
                if (other.book == c.book ||
                    (c.firstId <= other.lastId && other.firstId <= c.lastId)) {
                    fail(lineNumber, "集号或编号范围已被另一个文件占用");
                    return;
                }
            }
            const auto at = std::find_if(collections_.begin(), collections_.end(),
                                         [&](const Collection& o) { return o.book > c.book; });
            book = &*collections_.insert(at, c);
            continue;
        }
        if (!book) {
            fail(lineNumber, "book 行之前就有棋谱");
            return;
        }
        int id = 0;
        if (fields.size() != 3 || !toInt(fields[0], id)) {
            fail(lineNumber, "应当是 编号<TAB>标题<TAB>棋谱文字");
            continue;
        }
        if (id < book->firstId || id > book->lastId) {
            fail(lineNumber, "编号不在本集的范围内");
            continue;
        }
        if (records_.count(id)) {
            fail(lineNumber, "编号 " + std::to_string(id) + " 用了两次");
            continue;
        }
        if (utf8ToGbk(fields[1]).size() > kMaxTitleBytes) {
            fail(lineNumber, "标题超过 76 字节");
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
