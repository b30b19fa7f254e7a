#include "engine/openingbook.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "rules/boardtransform.h"

namespace tamsel {

namespace {

std::uint32_t readLe(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool OpeningBook::load(const std::string& path, std::string* error) {
    records_.clear();
    auto fail = [&](const std::string& why) {
        records_.clear();
        if (error) *error = why;
        return false;
    };
    // A directory opens for reading and a device never ends: only a regular
    // file of bounded size is read.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("no such file");
    if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read its size");
    if (size > kMaxFileBytes)
        return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail("cannot open it");
    unsigned char header[4];
    if (std::fread(header, 1, 4, file.get()) != 4)
        return std::ferror(file.get()) ? fail("read error") : true;
    const std::uint64_t capacity = std::uint64_t{readLe(header, 4)} + 10;
    records_.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size / kRecordBytes)));
    unsigned char raw[kRecordBytes];
    while (records_.size() < capacity &&
           std::fread(raw, 1, kRecordBytes, file.get()) == kRecordBytes) {
        BookRecord r;
        r.hash = PositionHash{readLe(raw + 4, 4)} << 32 | readLe(raw, 4);
        r.move = static_cast<std::uint16_t>(readLe(raw + 8, 2));
        r.weightA = raw[10];
        r.weightB = raw[11];
        records_.push_back(r);
    }
    if (std::ferror(file.get())) return fail("read error");
    return true;
}

void OpeningBook::assign(std::vector<BookRecord> records) { records_ = std::move(records); }

int OpeningBook::upperIndex(PositionHash hash) const {
    int low = 0, high = count();
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (records_[mid].hash <= hash)
            low = mid;
        else
            high = mid;
    }
    return low;
}

// Visits the records of the position, then those of its mirror image with
// their moves mirrored back.
template <typename Visit>
void OpeningBook::forEachMove(const EngineBoard& board, int plies, Visit&& visit) const {
    if (records_.empty()) return;
    EngineBoard mirrored = board;
    transformBoard(mirrored, kMirrorLeftRight);
    const PositionHash keys[2] = {positionHash(board, plies), positionHash(mirrored, plies)};
    for (int side = 0; side < 2; ++side) {
        for (int i = upperIndex(keys[side]); i >= 0 && records_[i].hash == keys[side]; --i) {
            const BookRecord& r = records_[i];
            visit(side == 0 ? r.move : transformMove(r.move, kMirrorLeftRight), r);
        }
    }
}

int OpeningBook::choose(const EngineBoard& board, int plies) const {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return choose(board, plies, static_cast<std::uint32_t>(now));
}

int OpeningBook::choose(const EngineBoard& board, int plies, std::uint32_t seed) const {
    if (records_.empty()) return 0;
    std::vector<int> listA, listB;
    forEachMove(board, plies, [&](int move, const BookRecord& r) {
        for (int k = 0; k < r.weightA && listA.size() < kMaxDrawList; ++k) listA.push_back(move);
        for (int k = 0; k < r.weightB && listB.size() < kMaxDrawList; ++k) listB.push_back(move);
    });
    std::mt19937 random(seed);
    if (!listA.empty()) return listA[random() % listA.size()];
    if (!listB.empty()) return listB[random() % listB.size()];
    return -1;
}

std::vector<int> OpeningBook::list(const EngineBoard& board, int plies) const {
    std::vector<int> found;
    int collected = 0;
    forEachMove(board, plies, [&](int move, const BookRecord&) {
        if (collected >= kMaxListed) return;
        ++collected;
        for (int m : found)
            if (m == move) return;
        found.push_back(move);
    });
    return found;
}

std::vector<BookListing> OpeningBook::listWithWeights(const EngineBoard& board,
                                                      int plies) const {
    std::vector<BookListing> found;
    int collected = 0;
    forEachMove(board, plies, [&](int move, const BookRecord& r) {
        if (collected >= kMaxListed) return;
        ++collected;
        for (auto& listed : found)
            if (listed.move == move) {
                listed.weightA += r.weightA;
                listed.weightB += r.weightB;
                return;
            }
        found.push_back({move, r.weightA, r.weightB});
    });
    return found;
}

}  // namespace tamsel
