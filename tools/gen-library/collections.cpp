#include "collections.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "engineline.h"
#include "records/libraryplan.h"
#include "records/libraryverify.h"
#include "selfplay.h"

namespace tamsel::gen {

namespace {

const PlannedCollection& plan(int book) {
    return kLibraryPlan[static_cast<std::size_t>(book - 1)];
}

// Ids 1593 and 1609 of collection 12 hold an empty board.
constexpr int kEmptyIds[] = {1593, 1609};

std::size_t emptySlots(int book) {
    std::size_t n = 0;
    for (int id : kEmptyIds) n += id >= plan(book).firstId && id <= plan(book).lastId ? 1 : 0;
    return n;
}

std::size_t slots(int book) {
    return static_cast<std::size_t>(plan(book).size()) - emptySlots(book);
}

std::size_t slotsOfKind(CollectionKind kind) {
    std::size_t n = 0;
    for (const PlannedCollection& c : kLibraryPlan) n += c.kind == kind ? slots(c.book) : 0;
    return n;
}

const char* const kStepNames[] = {"",       "一步杀", "二步杀", "三步杀",
                                  "四步杀", "五步杀", "六步杀", "七步杀"};

std::string piecesOfMate(const Puzzle& p) {
    const bool red = p.tree.toMove == kRed;
    std::string s;
    if (p.kinds & (1u << kChariot)) s += "车";
    if (p.kinds & (1u << kHorse)) s += "马";
    if (p.kinds & (1u << kCannon)) s += "炮";
    if (p.kinds & (1u << kSoldier)) s += red ? "兵" : "卒";
    if (s.empty()) s = red ? "帅" : "将";
    return s;
}

std::string sideWord(Colour c) {
    return c == kRed ? "红先" : "黑先";
}

// Record titles numbered per name within a collection: "三步杀 第12局（车马）".
class Titler {
public:
    std::string next(const std::string& name, const std::string& suffix, const char* unit) {
        const int n = ++counts_[name];
        return name + " 第" + std::to_string(n) + unit + suffix;
    }

private:
    std::map<std::string, int> counts_;
};

OutCollection collectionFor(int book, const std::string& caption, const std::string& about) {
    OutCollection c;
    c.book = book;
    c.firstId = plan(book).firstId;
    c.lastId = plan(book).lastId;
    c.caption = caption;
    c.about = about;
    return c;
}

bool easierPuzzle(const Puzzle& a, const Puzzle& b) {
    if (a.moves != b.moves) return a.moves < b.moves;
    if (a.lines != b.lines) return a.lines < b.lines;
    return a.text < b.text;
}

void addMates(OutCollection& c, std::vector<Puzzle> chosen) {
    std::sort(chosen.begin(), chosen.end(), easierPuzzle);
    Titler titler;
    for (const Puzzle& p : chosen) {
        const std::string title =
            titler.next(kStepNames[p.moves], "（" + piecesOfMate(p) + "）", "局");
        c.records.push_back({title, p.text});
    }
}

// Takes up to n puzzles from the pool that satisfy `want`, in the order
// `better` prefers, and removes them from the pool.
template <class Want, class Better>
std::vector<Puzzle> take(std::vector<Puzzle>& pool, std::size_t n, Want want, Better better) {
    std::stable_sort(pool.begin(), pool.end(), better);
    std::vector<Puzzle> chosen, rest;
    for (Puzzle& p : pool) {
        if (chosen.size() < n && want(p)) {
            chosen.push_back(std::move(p));
        } else {
            rest.push_back(std::move(p));
        }
    }
    pool = std::move(rest);
    return chosen;
}

// Spread over the attacking pieces: round robin over the piece sets.
std::vector<Puzzle> takeVaried(std::vector<Puzzle>& pool, std::size_t n, int maxMoves) {
    std::map<unsigned, std::vector<std::size_t>> bySet;
    std::stable_sort(pool.begin(), pool.end(), easierPuzzle);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i].moves <= maxMoves) bySet[pool[i].kinds].push_back(i);
    }
    std::vector<bool> taken(pool.size(), false);
    std::vector<Puzzle> chosen;
    // Each move count in turn, then each piece set.
    for (std::size_t round = 0; chosen.size() < n; ++round) {
        bool any = false;
        for (auto& [set, indices] : bySet) {
            if (round < indices.size() && chosen.size() < n) {
                taken[indices[round]] = true;
                chosen.push_back(pool[indices[round]]);
                any = true;
            }
        }
        if (!any) break;
    }
    std::vector<Puzzle> rest;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (!taken[i]) rest.push_back(std::move(pool[i]));
    }
    pool = std::move(rest);
    return chosen;
}

std::string describeMoves(const std::vector<Puzzle>& chosen) {
    int lo = 99, hi = 0;
    for (const Puzzle& p : chosen) {
        lo = std::min(lo, p.moves);
        hi = std::max(hi, p.moves);
    }
    if (chosen.empty()) return "";
    return lo == hi ? std::string(kStepNames[lo])
                    : std::string(kStepNames[lo]).substr(0, 3) + "至" + kStepNames[hi];
}

void addEngineRecords(OutCollection& c, std::vector<EngineRecord> chosen, const char* unit) {
    std::stable_sort(
        chosen.begin(), chosen.end(),
        [](const EngineRecord& a, const EngineRecord& b) { return a.difficulty < b.difficulty; });
    Titler titler;
    for (const EngineRecord& r : chosen) {
        c.records.push_back({titler.next(r.name, r.result, unit), r.text});
    }
}

// Opening lines chosen to differ: each next line shares the shortest start
// with those already chosen, the longer line first among equals.
std::vector<OpeningLine> takeOpenings(std::vector<OpeningLine>& pool, std::size_t n,
                                      const std::function<bool(const OpeningLine&)>& want) {
    std::vector<std::size_t> shared(pool.size(), 0);
    std::vector<bool> taken(pool.size(), false);
    std::vector<OpeningLine> chosen;
    while (chosen.size() < n) {
        std::size_t best = pool.size();
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (taken[i] || !want(pool[i])) continue;
            if (best == pool.size() || shared[i] < shared[best] ||
                (shared[i] == shared[best] && pool[i].moves.size() > pool[best].moves.size())) {
                best = i;
            }
        }
        if (best == pool.size()) break;
        taken[best] = true;
        chosen.push_back(pool[best]);
        for (std::size_t i = 0; i < pool.size(); ++i) {
            std::size_t k = 0;
            while (k < pool[i].moves.size() && k < pool[best].moves.size() &&
                   pool[i].moves[k] == pool[best].moves[k]) {
                ++k;
            }
            shared[i] = std::max(shared[i], k);
        }
    }
    std::vector<OpeningLine> rest;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (!taken[i]) rest.push_back(std::move(pool[i]));
    }
    pool = std::move(rest);
    return chosen;
}

void addOpenings(OutCollection& c, std::vector<OpeningLine> chosen) {
    std::stable_sort(chosen.begin(), chosen.end(), [](const OpeningLine& a, const OpeningLine& b) {
        if (a.family != b.family) return a.family < b.family;
        return a.moves.size() < b.moves.size();
    });
    Titler titler;
    for (const OpeningLine& l : chosen)
        c.records.push_back({titler.next(l.family, "", "变"), l.text});
}

bool familyStarts(const OpeningLine& l, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes) {
        if (l.family.rfind(p, 0) == 0) return true;
    }
    return false;
}

}  // namespace

bool isEndgame(const EngineBoard& board) {
    int attackers = 0, majors[2] = {0, 0};
    for (Square s = 0; s < kSquares; ++s) {
        if (board.isEmpty(s)) continue;
        const PieceKind k = board.kinds[s];
        if (k == kChariot || k == kHorse || k == kCannon) ++majors[board.colours[s]];
        if (k == kChariot || k == kHorse || k == kCannon || k == kSoldier) ++attackers;
    }
    return attackers <= 6 && majors[0] <= 3 && majors[1] <= 3;
}

Needs neededCounts() {
    Needs n;
    // Endgames are forced mates too, from positions with few pieces.
    n.mates = slotsOfKind(CollectionKind::Mates) + slotsOfKind(CollectionKind::Endgames);
    n.tactics = slotsOfKind(CollectionKind::Tactics);
    n.endgames = slotsOfKind(CollectionKind::Endgames);
    n.games = slotsOfKind(CollectionKind::Games);
    n.openings = slotsOfKind(CollectionKind::Openings);
    return n;
}

bool Pools::enough(const Needs& n) const {
    std::size_t endgames = 0;
    for (const Puzzle& p : mates) endgames += isEndgame(p.tree.start) ? 1 : 0;
    return mates.size() >= n.mates * 3 / 2 && endgames >= n.endgames * 3 / 2 &&
           tactics.size() >= n.tactics && games.size() >= n.games;
}

void collectEngineRecords(const PlayedGame& game, const Needs& needs, Pools& pools,
                          std::set<std::uint64_t>& seen) {
    const int plies = static_cast<int>(game.moves.size());
    EngineBoard board;
    auto history = std::make_unique<GameHistory>();
    if (pools.tactics.size() < needs.tactics) {
        std::vector<int> balance;
        Position walk(game.start, kRed);
        for (const auto& [from, to] : game.moves) {
            balance.push_back(materialOf(walk.board, kRed) - materialOf(walk.board, kBlack));
            walk.play(from, to);
        }
        balance.push_back(materialOf(walk.board, kRed) - materialOf(walk.board, kBlack));
        int tried = 0;
        for (int p = 12; p + 6 <= plies && tried < 3; ++p) {
            const int sign = p % 2 == 0 ? 1 : -1;
            if (sign * (balance[p + 6] - balance[p]) < kTacticGain) continue;
            replay(game, p, board, *history);
            if (piecesOn(board) < 16) continue;
            ++tried;
            EngineRecord r;
            if (!tacticAt(board, p % 2 == 0 ? kRed : kBlack, r)) continue;
            if (!seen.insert(r.key).second) continue;
            pools.tactics.push_back(std::move(r));
            break;
        }
    }
    if (pools.games.size() < needs.games) {
        EngineRecord r;
        if (annotatedGame(game, r)) pools.games.push_back(std::move(r));
    }
}

LibraryContent assemble(Pools& pools) {
    LibraryContent content;
    auto report = [&](const OutCollection& c) {
        const std::size_t want = slots(c.book);
        char line[160];
        std::snprintf(line, sizeof line, "collection %2d: %zu of %zu records%s", c.book,
                      c.records.size(), want, c.records.size() == want ? "" : " (not shipped)");
        content.summary.push_back(line);
        if (c.records.size() == want) {
            content.collections.push_back(c);
        } else {
            content.complete = false;
        }
    };
    auto& mates = pools.mates;
    const char* matesAbout =
        "Forced mates by checks from positions of the program's engine games (or one\n"
        "# reply aside from them). Every defence is in the record, each ending in mate;\n"
        "# the longest is the main line. The attacking move is the only check that mates\n"
        "# as fast at every step (the only move of all where two moves or fewer remain).";

    // The long mates first, where they are scarce.
    auto longest = [](const Puzzle& a, const Puzzle& b) { return a.moves > b.moves; };
    auto busiest = [](const Puzzle& a, const Puzzle& b) { return a.pieces > b.pieces; };
    auto barest = [](const Puzzle& a, const Puzzle& b) { return a.pieces < b.pieces; };
    const std::size_t endgameCount = slots(6) + slots(12);
    std::vector<Puzzle> endgamePuzzles = take(
        mates, endgameCount, [](const Puzzle& p) { return isEndgame(p.tree.start); }, longest);
    std::vector<EngineRecord> endgames;
    for (Puzzle& p : endgamePuzzles) {
        EngineRecord r;
        r.tree = std::move(p.tree);
        r.text = std::move(p.text);
        r.name = materialName(r.tree.start, r.tree.toMove, false) + "对" +
                 materialName(r.tree.start, opponent(r.tree.toMove), true);
        r.difficulty = p.moves * 1000 + p.lines;
        r.result = "（" + sideWord(r.tree.toMove) + "胜）";
        endgames.push_back(std::move(r));
    }
    // Both endgame collections go from easy to hard; the second takes every
    // other record so that each spans the whole range.
    std::stable_sort(
        endgames.begin(), endgames.end(),
        [](const EngineRecord& a, const EngineRecord& b) { return a.difficulty < b.difficulty; });
    std::vector<EngineRecord> endgames6, endgames12;
    for (std::size_t i = 0; i < endgames.size(); ++i) {
        const bool second =
            endgames12.size() < slots(12) && (endgames6.size() >= slots(6) || i % 9 >= 5);
        (second ? endgames12 : endgames6).push_back(std::move(endgames[i]));
    }
    std::vector<Puzzle> long10 = take(
        mates, slots(10), [](const Puzzle& p) { return p.moves >= 3; }, longest);
    std::vector<Puzzle> basic1 = takeVaried(mates, slots(1), 3);
    std::vector<Puzzle> middle4 = take(
        mates, slots(4), [](const Puzzle& p) { return p.pieces >= 20; }, busiest);
    std::vector<Puzzle> bare11 = take(
        mates, slots(11), [](const Puzzle& p) { return p.pieces <= 14; }, barest);
    std::vector<Puzzle> end7 = take(
        mates, slots(7), [](const Puzzle& p) { return p.pieces < 24; }, barest);
    std::vector<Puzzle> rest13 = take(
        mates, slots(13), [](const Puzzle&) { return true; }, longest);

    auto mateCollection = [&](int book, const std::string& caption, std::vector<Puzzle>& chosen) {
        OutCollection c = collectionFor(book, caption, matesAbout);
        addMates(c, chosen);
        report(c);
    };
    mateCollection(1, "中国象棋基本杀法", basic1);
    {
        OutCollection c = collectionFor(
            2, "中国象棋基本战术",
            "Tactics from positions of the program's engine games: one move wins material\n"
            "# by force. The line runs until the gain stands; the defender's other captures\n"
            "# and checks lose as much; captures that fail are shown with their refutation.");
        addEngineRecords(c,
                         std::vector<EngineRecord>(
                             pools.tactics.begin(),
                             pools.tactics.begin() + std::min(pools.tactics.size(), slots(2))),
                         "题");
        report(c);
    }
    auto& openings = pools.openings;
    const char* openingsAbout =
        "Lines of the program's opening book (tools/gen-book, analysed by Fairy-Stockfish)\n"
        "# from the start to where the book ends; at each move the book's other moves are\n"
        "# offered as variations. Named by opening family from the first moves.";
    {
        auto central = [](const OpeningLine& l) {
            return familyStarts(l, {"中炮", "顺炮", "列炮"});
        };
        auto pawnOrBishop = [](const OpeningLine& l) {
            return familyStarts(l, {"仙人指路", "飞相局"});
        };
        std::vector<OpeningLine> o8 = takeOpenings(openings, slots(8), central);
        std::vector<OpeningLine> o9 = takeOpenings(openings, slots(9), pawnOrBishop);
        std::vector<OpeningLine> o3 =
            takeOpenings(openings, slots(3), [](const OpeningLine&) { return true; });
        OutCollection c3 = collectionFor(3, "中国象棋布局选", openingsAbout);
        addOpenings(c3, o3);
        report(c3);
        mateCollection(4, "中局杀法", middle4);
        OutCollection c5 = collectionFor(
            5, "引擎对局选(全局篇)",
            "Whole games of the program's engine against itself at unequal depths, from a\n"
            "# random line of the opening book; at up to three moves that lost material the\n"
            "# engine's better move is offered with its continuation.");
        addEngineRecords(
            c5,
            std::vector<EngineRecord>(pools.games.begin(),
                                      pools.games.begin() + std::min(pools.games.size(), slots(5))),
            "局");
        report(c5);
        const char* endgamesAbout =
            "Endgames (few chariots, horses, cannons and soldiers left) from positions of the\n"
            "# program's engine games, won by force with checks: every defence is in the\n"
            "# record, each ending in mate, the longest as the main line.";
        OutCollection c6 = collectionFor(6, "残局连将杀(上)", endgamesAbout);
        addEngineRecords(c6, endgames6, "局");
        report(c6);
        mateCollection(7, "残局杀法练习(一至三步杀)", end7);
        OutCollection c8 = collectionFor(8, "中炮布局选", openingsAbout);
        addOpenings(c8, o8);
        report(c8);
        OutCollection c9 = collectionFor(9, "仙人指路与飞相局", openingsAbout);
        addOpenings(c9, o9);
        report(c9);
        mateCollection(10, "多步连将杀(" + describeMoves(long10) + ")", long10);
        mateCollection(11, "少子残局杀法", bare11);
        OutCollection c12 = collectionFor(
            12, "残局连将杀(下)",
            std::string(endgamesAbout) + "\n# Ids 1593 and 1609 hold an empty board.");
        addEngineRecords(c12, endgames12, "局");
        const std::string emptyBoard(90, 'N');
        if (c12.records.size() == slots(12)) {
            int k = 0;
            for (int id : kEmptyIds) {
                c12.records.insert(
                    c12.records.begin() + (id - c12.firstId),
                    {std::string("空白棋盘（无着法之") + (k++ == 0 ? "一" : "二") + "）",
                     emptyBoard});
            }
        }
        // Counted without the empty boards.
        OutCollection counted = c12;
        counted.records.resize(std::min(c12.records.size(), slots(12)));
        if (c12.records.size() == slots(12) + emptySlots(12)) {
            content.summary.push_back("collection 12: " + std::to_string(slots(12)) +
                                      " endgames and 2 empty boards");
            content.collections.push_back(c12);
        } else {
            report(counted);
        }
        mateCollection(13, "实战杀局选", rest13);
    }
    return content;
}

bool writeCollections(const std::string& folder, const LibraryContent& content) {
    std::filesystem::create_directories(folder);
    for (const OutCollection& c : content.collections) {
        char name[32];
        std::snprintf(name, sizeof name, "book%02d.txt", c.book);
        std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
        out << "# " << c.about << "\n# Made by tools/gen-library; do not edit by hand.\n";
        out << "book\t" << c.book << '\t' << c.firstId << '\t' << c.lastId << '\t' << c.caption
            << '\n';
        int id = c.firstId;
        for (const OutRecord& r : c.records)
            out << id++ << '\t' << r.title << '\t' << r.text << '\n';
        if (!out) return false;
    }
    return true;
}

}  // namespace tamsel::gen
