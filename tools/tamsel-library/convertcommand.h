// tamsel-library convert: a game from one file format to another, chosen by
// the files' extensions.
#pragma once

#include <iosfwd>
#include <string>

namespace tamsel::library {

// `notation` is "chinese", "iccs" or "wxf" (for PGN output). What the output
// format cannot hold is reported on `error` as warnings; 0 on success.
int convertCommand(const std::string& in, const std::string& out, const std::string& notation,
                   std::ostream& error);

}  // namespace tamsel::library
