// tamsel-library: the program's record data from the command line.
//
//   tamsel-library read 棋谱.cnc    prints the game as a UCI position line
//   tamsel-library write 棋谱.cnc   writes the UCI position line on standard
//                                   input as a game file
//   tamsel-library list | verify | export ID [--library DIR]
//                                   the shipped record library
//   tamsel-library convert IN OUT   converts between .cnc, .pgn, .ubb, .xqf
//                                   and .fen by the files' extensions
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "convertcommand.h"
#include "gamefilecommands.h"
#include "librarycommands.h"
#include "platform/datafolder.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage =
    "用法：tamsel-library read 棋谱.cnc\n"
    "      tamsel-library write 棋谱.cnc < \"position fen FEN [moves 着法...]\"\n"
    "      tamsel-library list [--library 目录]\n"
    "      tamsel-library verify [--library 目录]\n"
    "      tamsel-library export 编号 [--library 目录]\n"
    "      tamsel-library convert [--notation chinese|iccs|wxf] 输入文件 输出文件\n"
    "      tamsel-library --help | --version\n"
    "\n"
    "按 tamsel-engine 的写法读写 Tamsel 的棋谱文件：局面用标准的象棋 FEN（红方大写，\n"
    "在下方）；着法是列字母 a-i 加从红方数起的行数字 0-9，例如 h2e2。\n"
    "\n"
    "  read     把文件里的对局输出为一行：position fen ... moves ...\n"
    "  write    把标准输入的一行局面（也可以是 position startpos ...）写成棋谱文件；\n"
    "           每步着法都必须依次合法\n"
    "  list     列出棋谱库的每个棋谱：编号、棋谱集和标题，以制表符分隔\n"
    "  verify   读出棋谱库的每个棋谱，检查每路着法以及杀局、战术题的结局；\n"
    "           有任何错误时退出状态不为 0\n"
    "  export   把编号为“编号”的棋谱的每一路（先主线，再各个变着）输出为：\n"
    "           FEN moves 着法...\n"
    "  convert  按文件扩展名在各种格式间转换对局：.cnc、.pgn、.ubb（DhtmlXQ）、\n"
    "           .xqf（只读）和 .fen；PGN 用中文着法书写，除非 --notation 指定\n"
    "           iccs 或 wxf。输出格式容纳不了的内容（.cnc 里的变着和注释）会略去，\n"
    "           并在标准错误上给出警告\n"
    "\n"
    "  --library 目录   棋谱库所在的目录（默认是程序数据目录里的 library）\n"
    "  --notation 记法  convert 写 PGN 时用的记法：chinese（默认）、iccs 或 wxf\n"
    "  -h, --help       显示本说明\n"
    "  --version        显示版本\n"
    "\n"
    "详见 tamsel-library(6)。\n";

int usage() {
    std::cerr << "用法：tamsel-library read 棋谱.cnc\n"
                 "      tamsel-library write 棋谱.cnc < \"position fen ... moves ...\"\n"
                 "      tamsel-library list | verify | export 编号 [--library 目录]\n"
                 "      tamsel-library convert [--notation chinese|iccs|wxf] 输入文件 输出文件\n"
                 "请看 tamsel-library --help。\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tamsel::answerHelpOrVersion(argc, argv, "tamsel-library", kUsage))
        return *status;
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) {
        if (argc == 4)
            return tamsel::library::convertCommand(argv[2], argv[3], "chinese", std::cerr);
        if (argc == 6 && std::strcmp(argv[2], "--notation") == 0)
            return tamsel::library::convertCommand(argv[4], argv[5], argv[3], std::cerr);
        return usage();
    }
    if (argc < 2) return usage();
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string folder = (tamsel::dataFolder() / "library").string();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "--library") continue;
        if (i + 1 >= words.size()) return usage();
        folder = words[i + 1];
        words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
        break;
    }
    if (words.empty()) return usage();
    const std::string& command = words[0];
    if (command == "list" && words.size() == 1) {
        return tamsel::library::listCommand(folder, std::cout, std::cerr);
    }
    if (command == "verify" && words.size() == 1) {
        return tamsel::library::verifyCommand(folder, std::cout, std::cerr);
    }
    if (command == "export" && words.size() == 2) {
        return tamsel::library::exportCommand(folder, words[1], std::cout, std::cerr);
    }
    if (argc != 3) return usage();
    if (std::strcmp(argv[1], "read") == 0) {
        return tamsel::library::readCommand(argv[2], std::cout, std::cerr);
    }
    if (std::strcmp(argv[1], "write") == 0) {
        return tamsel::library::writeCommand(argv[2], std::cin, std::cerr);
    }
    return usage();
}
