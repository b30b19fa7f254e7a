// The record library: collections of annotated records, each collection one
// item of the 棋书 menu. It is data next to the program, one UTF-8 text file
// per collection in the library folder:
//
//   # a comment; blank lines are ignored
//   book<TAB>1<TAB>1<TAB>42<TAB>中国象棋基本杀法
//   1<TAB>对面笑(一)<TAB>EFGHIHGFE...C405T000...END.
//
// The "book" line gives the menu position (1..13), the first and last record
// id and the caption; each following line one record: its id (inside that
// range), its title (at most 76 bytes in GBK) and its record text (ASCII, a
// valid board string then tokens, at most 2,999 characters).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

inline constexpr int kBookCount = 13;
inline constexpr std::size_t kMaxTitleBytes = 76;

struct Collection {
    int book = 0;  // menu position, 1..13
    int firstId = 0;
    int lastId = 0;
    std::string caption;
};

class RecordLibrary {
public:
    // Reads every *.txt file of the folder, in name order. Lines that break
    // the format are left out and described in `errors` ("file:line: why").
    static RecordLibrary loadFolder(const std::string& folder, std::vector<std::string>* errors);
    // Adds the collection of one file's text; `name` labels the errors.
    void addFile(std::string_view text, const std::string& name, std::vector<std::string>* errors);

    // Collections in menu order.
    const std::vector<Collection>& collections() const { return collections_; }
    const Collection* collection(int book) const;
    // The record text and title of an id; empty when the id holds no record.
    std::string LoadRecordText(int id) const;
    std::string title(int id) const;
    std::size_t recordCount() const { return records_.size(); }

private:
    struct Record {
        std::string title;
        std::string text;
    };
    std::vector<Collection> collections_;
    std::map<int, Record> records_;
};

}  // namespace tamsel
