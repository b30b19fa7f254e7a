// A glibc iconv descriptor owned for the length of one conversion job. Used
// by the text edges only; it never throws and never leaves errno to callers.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace tamsel {

class IconvConverter {
public:
    IconvConverter(const char* from, const char* to);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // False when the system has no converter between the two charsets.
    bool valid() const { return cd_ != kInvalid; }

    // Appends the conversion of `in` to `out` when all of it converts and
    // returns true; otherwise leaves `out` as it was and returns false.
    bool convertAll(std::string_view in, std::string& out);

    // Converts `in`, stepping over what does not convert: at each such point
    // `replacement` is appended and skip(in, offset) bytes are passed over.
    // Without a converter only ASCII survives.
    std::string convertLenient(std::string_view in, std::string_view replacement,
                               std::size_t (*skip)(std::string_view, std::size_t));

private:
    // Converts from src until the end or the first failure, appending to out
    // and advancing src; returns 0 or the errno of the failure.
    int convertRun(const char*& src, std::size_t& srcLeft, std::string& out);

    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_;
};

// Bytes of the (possibly malformed) UTF-8 character at `offset`, at least 1:
// a broken sequence is stepped over one byte at a time so that the ASCII
// after it survives.
std::size_t utf8CharLength(std::string_view text, std::size_t offset);

}  // namespace tamsel
