// The program's version and the answers the command-line tools give to
// --help and --version, in the form other command-line programs use.
#pragma once

#include <optional>
#include <string_view>

namespace tamsel {

// "1.46": the version of the whole package, set by the build.
const char* tamselVersion();

// Answers --help or -h (usage, printed to standard output) and --version
// wherever they stand among the arguments, --help first. Returns the exit
// status when one was answered and the program should end.
std::optional<int> answerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage);

// For a program that takes no arguments of its own: answerHelpOrVersion,
// and any other argument is refused with a hint on standard error (status 2).
// Returns nothing when there are no arguments and the program should go on.
std::optional<int> answerStandardOptions(int argc, const char* const* argv,
                                         std::string_view program, std::string_view usage);

}  // namespace tamsel
