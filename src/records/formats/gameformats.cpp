#include "records/formats/gameformats.h"

#include <fstream>
#include <iterator>

#include "records/formats/dhtmlxq.h"
#include "records/formats/pgn.h"
#include "records/formats/textencoding.h"
#include "records/formats/xqf.h"
#include "records/gamefile.h"
#include "records/recordtext.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"

namespace tamsel {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    }
    return out;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

FormatRead failed(std::string message, int line = 0, long long byte = -1) {
    FormatRead r;
    r.problem.message = std::move(message);
    r.problem.line = line;
    r.problem.byte = byte;
    return r;
}

FormatRead readCnc(std::string_view bytes) {
    // The program reads no more of a game file than this, and no line break.
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), kMaxGameFileChars);
    const std::string_view text = bytes.substr(0, std::min(end, bytes.size()));
    // The same judgement as the program's.
    const GameFileCheck check = checkGameFile(text);
    if (!check.content) return failed(check.refusal(), 0, check.byte);
    const GameFileContent& content = *check.content;
    FormatRead r;
    GameTree tree;
    tree.start = content.board;
    transformBoard(tree.start, content.transform);
    if (content.transform != kIdentity) tree.tags.emplace_back(kOrientationTag, "Black");
    tree.toMove = content.moves.empty() ? Colour{kRed} : tree.start.colours[content.moves[0].from];
    for (const StoredMove& m : content.moves) tree.main.nodes.push_back({m.from, m.to, {}, {}});
    r.tree = std::move(tree);
    return r;
}

FormatRead readFen(std::string_view utf8) {
    std::string firstLine;
    int line = 1;
    std::size_t p = 0;
    while (p < utf8.size()) {
        const std::size_t e = std::min(utf8.find('\n', p), utf8.size());
        std::string_view l = utf8.substr(p, e - p);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.remove_suffix(1);
        if (!l.empty()) {
            firstLine = std::string(l);
            break;
        }
        p = e + 1;
        ++line;
    }
    if (firstLine.empty()) return failed("文件里没有 FEN", 1);
    GameTree tree;
    if (!parseFen(firstLine, tree.start, tree.toMove))
        return failed("“" + firstLine + "”不是正确的 FEN", line);
    if (!positionCanArise(tree.start, tree.toMove)) return failed("局面在对局中不可能出现", line);
    FormatRead r;
    r.tree = std::move(tree);
    return r;
}

std::optional<std::string> cncBytes(const GameTree& tree, std::vector<std::string>& warnings,
                                    std::string* why) {
    EngineBoard shown = tree.start;
    bool turned = false;
    for (const auto& [name, value] : tree.tags)
        turned |= name == kOrientationTag && value == "Black";
    if (turned) transformBoard(shown, kHalfTurn);
    std::string bytes = boardString(shown);
    bool variations = false;
    for (const GameNode& node : tree.main.nodes) {
        bytes += static_cast<char>(node.from + kSquareOffset);
        bytes += static_cast<char>(node.to + kSquareOffset);
        variations |= !node.alternatives.empty();
    }
    bytes += kGameFileTrailer;
    if (tree.main.nodes.size() > kMaxGameFileMoves) {
        if (why) *why = "着法太多：.cnc 文件最多 " + std::to_string(kMaxGameFileMoves) + " 步";
        return std::nullopt;
    }
    if (variations) warnings.push_back(".cnc 文件不能保存变着，已略去");
    bool comments = !tree.comment.empty();
    for (const GameNode& node : tree.main.nodes) comments |= !node.comment.empty();
    if (comments) warnings.push_back(".cnc 文件不能保存注释，已略去");
    bool tags = false;
    for (const auto& [name, value] : tree.tags) tags |= name != kOrientationTag;
    if (tags) warnings.push_back(".cnc 文件不能保存标签，已略去");
    if (tree.toMove == kBlack && tree.main.nodes.empty())
        warnings.push_back("没有着法的 .cnc 文件无法表明黑方先走");
    return bytes;
}

}  // namespace

std::optional<GameFormat> formatOfName(std::string_view name) {
    const std::string n = lower(name);
    if (endsWith(n, ".cnc")) return GameFormat::Cnc;
    if (endsWith(n, ".txt")) return GameFormat::DhtmlXq;
    if (endsWith(n, ".pgn")) return GameFormat::Pgn;
    if (endsWith(n, ".ubb")) return GameFormat::DhtmlXq;
    if (endsWith(n, ".xqf")) return GameFormat::Xqf;
    if (endsWith(n, ".fen")) return GameFormat::Fen;
    return std::nullopt;
}

bool formatWritable(GameFormat format) {
    return format != GameFormat::Xqf;
}

FormatRead readGameBytes(std::string_view bytes, GameFormat format) {
    if (bytes.size() > kMaxInterchangeFileBytes)
        return failed("文件大于 " + std::to_string(kMaxInterchangeFileBytes) + " 字节", 0,
                      static_cast<long long>(kMaxInterchangeFileBytes));
    if (format == GameFormat::Cnc) return readCnc(bytes);
    if (format == GameFormat::Xqf) return readXqf(bytes);
    long long bad = 0;
    const std::optional<DecodedText> text = decodeText(bytes, &bad);
    if (!text) return failed("不是 UTF-8、GBK 或 Big5 文本", 0, bad);
    if (text->utf8.find('\0') != std::string::npos) {
        return failed("文本文件里不能有零字节", 0,
                      static_cast<long long>(std::string_view(bytes).find('\0')));
    }
    if (format == GameFormat::Fen) return readFen(text->utf8);
    // An empty file is not an empty game: nothing says it was one.
    if (text->utf8.find_first_not_of(" \t\r\n") == std::string::npos)
        return failed("文件是空的，没有对局");
    // A .txt file may hold either kind of text.
    if (format == GameFormat::DhtmlXq && lower(text->utf8).find("[dhtmlxq") != std::string::npos)
        return readDhtmlXq(text->utf8);
    return readPgn(text->utf8);
}

FormatRead readGameTreeFile(const std::string& path) {
    // The message names the file and the line or byte where it went wrong.
    auto named = [&](FormatRead r) {
        if (!r.tree) {
            r.problem.message = path + "：" + r.problem.where();
            r.problem.line = 0;
            r.problem.byte = -1;
        }
        return r;
    };
    const std::optional<GameFormat> format = formatOfName(path);
    if (!format) return named(failed("不是棋谱文件（.cnc、.pgn、.ubb、.xqf 或 .fen）"));
    std::ifstream in(path, std::ios::binary);
    if (!in) return named(failed("打不开文件"));
    std::string bytes;
    bytes.resize(kMaxInterchangeFileBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return named(readGameBytes(bytes, *format));
}

std::optional<std::string> gameTreeBytes(const GameTree& tree, GameFormat format, Notation notation,
                                         std::vector<std::string>& warnings, std::string* why) {
    std::string illegal;
    if (!treeIsLegal(tree, &illegal)) {
        if (why) *why = illegal;
        return std::nullopt;
    }
    switch (format) {
        case GameFormat::Cnc:
            return cncBytes(tree, warnings, why);
        case GameFormat::Pgn:
            return writePgn(tree, notation, &warnings);
        case GameFormat::DhtmlXq:
            return writeDhtmlXq(tree, &warnings);
        case GameFormat::Fen:
            if (!tree.main.nodes.empty() || !tree.comment.empty())
                warnings.push_back(".fen 文件只保存开始的局面");
            return toFen(tree.start, tree.toMove) + "\n";
        default:
            if (why) *why = "不能写成这种格式";
            return std::nullopt;
    }
}

}  // namespace tamsel
