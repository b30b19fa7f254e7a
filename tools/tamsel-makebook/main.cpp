// tamsel-makebook SOURCE OUTPUT: turns the committed book source
// (data/openbook.txt) into openbook.dat with this build's hash keys. The build
// runs it whenever the source or the key table changes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/booksource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamsel-makebook SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tamsel-makebook: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::vector<tamsel::BookFileRecord> records;
    std::string error;
    tamsel::BookSourceSummary summary;
    if (!tamsel::parseBookSource(text, records, &error, &summary)) {
        std::fprintf(stderr, "tamsel-makebook: %s, %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string bytes = tamsel::encodeBookFile(records);
    const std::string temp = std::string(argv[2]) + ".new";
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "tamsel-makebook: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    // Replaced in one step, so a failed build never leaves half a book behind.
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "tamsel-makebook: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("openbook.dat: %d positions, %d records, %zu bytes\n", summary.positions,
                summary.records, bytes.size());
    return 0;
}
