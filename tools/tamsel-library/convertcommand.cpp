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
        error << "错误：--notation 只能是 chinese、iccs 或 wxf\n";
        return 2;
    }
    const std::optional<GameFormat> outFormat = formatOfName(out);
    if (!outFormat || !formatWritable(*outFormat)) {
        error << "错误：" << out << "：不能写这种文件（只能写 .cnc、.pgn、.ubb 或 .fen）\n";
        return 2;
    }
    const FormatRead read = readGameTreeFile(in);
    if (!read.tree) {
        error << "错误：" << read.problem.message << "\n";
        return 1;
    }
    for (const std::string& w : read.warnings) error << "警告：" << in << "：" << w << "\n";
    std::vector<std::string> warnings;
    std::string why;
    const std::optional<std::string> bytes =
        gameTreeBytes(*read.tree, *outFormat, chosen, warnings, &why);
    if (!bytes) {
        error << "错误：" << out << "：" << why << "\n";
        return 1;
    }
    for (const std::string& w : warnings) error << "警告：" << out << "：" << w << "\n";
    if (!writeGameFile(out, *bytes)) {
        error << "错误：" << out << "：无法写入\n";
        return 1;
    }
    return 0;
}

}  // namespace tamsel::library
