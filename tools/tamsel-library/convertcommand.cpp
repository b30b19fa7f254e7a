#include "convertcommand.h"

#include <ostream>

#include "records/formats/gameformats.h"
#include "records/gamefile.h"

namespace tamsel::library {

int convertCommand(const std::string& in, const std::string& out, const std::string& notation,
                   std::ostream& error) {
    Notation chosen = Notation::Chinese;
    if (notation == "iccs")
        chosen = Notation::Iccs;
    else if (notation == "wxf")
        chosen = Notation::Wxf;
    else if (notation != "chinese") {
        error << "error: --notation takes chinese, iccs or wxf\n";
        return 2;
    }
    const std::optional<GameFormat> outFormat = formatOfName(out);
    if (!outFormat || !formatWritable(*outFormat)) {
        error << "error: " << out
              << ": cannot write this kind of file (.cnc, .pgn, .ubb or .fen)\n";
        return 2;
    }
    const FormatRead read = readGameTreeFile(in);
    if (!read.tree) {
        error << "error: " << read.problem.message << "\n";
        return 1;
    }
    for (const std::string& w : read.warnings) error << "warning: " << in << ": " << w << "\n";
    std::vector<std::string> warnings;
    std::string why;
    const std::optional<std::string> bytes =
        gameTreeBytes(*read.tree, *outFormat, chosen, warnings, &why);
    if (!bytes) {
        error << "error: " << out << ": " << why << "\n";
        return 1;
    }
    for (const std::string& w : warnings) error << "warning: " << out << ": " << w << "\n";
    if (!writeGameFile(out, *bytes)) {
        error << "error: " << out << ": cannot be written\n";
        return 1;
    }
    return 0;
}

}  // namespace tamsel::library
