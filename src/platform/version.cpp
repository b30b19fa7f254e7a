/*
 * Gives the package version, taken from TAMSEL_VERSION at build time and "0" when the build sets
 * none, and the shared answers of the command-line tools to --help, -h and --version.
 */
#include "platform/version.h"

#include <cstdio>
#include <string>

#ifndef TAMSEL_VERSION
#define TAMSEL_VERSION "0"
#endif

namespace tamsel {

const char* tamselVersion() { return TAMSEL_VERSION; }

std::optional<int> answerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view usage) {
    // Help is looked for among all arguments before version is, so "--version --help" prints the
    // usage.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            const std::string name(program);
            std::printf("%s (Tamsel) %s\n", name.c_str(), tamselVersion());
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> answerStandardOptions(int argc, const char* const* argv,
                                         std::string_view program, std::string_view usage) {
    if (argc < 2) return std::nullopt;
    if (const auto answered = answerHelpOrVersion(argc, argv, program, usage)) return answered;
    const std::string name(program);
    // Only the first argument is named in the refusal: for "a b" the message names "a", even if
    // "b" is the unknown one.
    std::fprintf(stderr, "%s：不认识的参数“%s”\n请看 %s --help。\n", name.c_str(), argv[1],
                 name.c_str());
    return 2;
}

}  // namespace tamsel
