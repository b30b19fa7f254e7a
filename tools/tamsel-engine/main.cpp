// tamsel-engine: the program's engine behind the UCI protocol, so it can be
// checked against other xiangqi engines and used by other programs.
#include <iostream>
#include <string>

#include "platform/version.h"
#include "uci/server/ucisession.h"

namespace {

constexpr const char* kUsage =
    "用法：tamsel-engine [--help | --version]\n"
    "\n"
    "Tamsel 的象棋引擎。从标准输入读 UCI 命令，在标准输出回答。局面用标准的\n"
    "象棋 FEN（红方大写，在下方）；着法是列字母 a-i 加从红方数起的行数字 0-9，\n"
    "例如 h2e2。\n"
    "\n"
    "  uci, isready, ucinewgame, quit\n"
    "  position startpos|fen FEN [moves 着法...]\n"
    "  go [depth 层数 | movetime 毫秒 | nodes 节点数 | wtime/btime/winc/binc/movestogo ...\n"
    "     | infinite | ponder | perft 层数], stop, ponderhit\n"
    "  setoption name 选项 value 值：\n"
    "     Level（入门级 初级 中级 高级 自由级）, EvalStyle（complex | simple）,\n"
    "     Hash（兆字节）, MultiPV（同时报告的着法数，1-10）, OwnBook（true | false）,\n"
    "     BookFile（开局库文件）\n"
    "  d（显示棋盘）, book（开局库的着法）, bench（基准测试）\n"
    "\n"
    "  -h, --help     显示本说明\n"
    "  --version      显示版本\n"
    "\n"
    "开局库是程序数据目录里的 openbook.dat。详见 tamsel-engine(6)。\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = tamsel::answerStandardOptions(argc, argv, "tamsel-engine", kUsage))
        return *status;
    std::ios::sync_with_stdio(false);
    // Reading must not flush the output: the search thread writes it under
    // the session's lock, and a flush from here would race with that.
    std::cin.tie(nullptr);
    tamsel::UciSession session(std::cout);
    for (std::string line; std::getline(std::cin, line);)
        if (!session.handle(line)) return 0;
    // The other program has gone: a search ends at once, a count is finished.
    session.endOfInput();
    return 0;
}
