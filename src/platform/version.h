// The program's version and the answers every command gives to --help and
// --version, in the form other command-line programs use.
#pragma once

#include <optional>
#include <string_view>

namespace tamsel {

// "1.46": the version of the whole package, set by the build.
const char* tamselVersion();

// For a program that reads no options of its own: answers --help (usage,
// printed to standard output) and --version, and refuses anything else with a
// hint on standard error. Returns the exit status when the program should
// end, nothing when it has no arguments and should go on.
std::optional<int> answerStandardOptions(int argc, const char* const* argv,
                                         std::string_view program, std::string_view usage);

}  // namespace tamsel
