// An engine for the controller tests whose searches answer with the first
// legal move, either at once or only when the test releases them (or the
// controller stops them), so every order of events can be produced on
// purpose. It also notices two searches running at the same time.
#pragma once

#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "game/players/searchengine.h"
#include "rules/movegen.h"

namespace tamsel::test {

class ScriptedEngine : public SearchEngine {
public:
    int thinkState() const override { return thinkState_; }
    void setThinkState(int state) override { thinkState_ = state; }
    void requestStop() override { stop_ = true; }
    void clearStop() override { stop_ = false; }

    void setSearchBoard(const EngineBoard& canonical) override { board_ = canonical; }
    void setGameHistory(const GameHistory& history) override { history_ = history; }
    void setLimits(const SearchLimits& limits) override { limits_ = limits; }
    void setPonderInput(Square origin, Square destination, Colour gameSideToMove) override {
        ponderOrigin_ = origin;
        ponderDestination_ = destination;
        ponderSide_ = gameSideToMove;
    }

    void think(Colour side) override { run(side, false); }
    void ponder() override {
        playMove(board_, history_, ponderOrigin_, ponderDestination_);
        run(opponent(ponderSide_), true);
    }

    int engineMove() const override { return engineMove_; }
    int searchVerdict() const override { return verdict_; }
    bool lastScoreLow() const override { return lastScoreLow_; }
    void setLastScoreLow(bool low) override { lastScoreLow_ = low; }
    std::vector<int> displayLine() const override { return line_; }
    std::vector<int> bookMoves(const EngineBoard&, int) const override { return book; }

    // Lets a gated search finish.
    void release() { released_ = true; }
    bool running() const { return running_ > 0; }

    // Settings of the test.
    std::atomic<bool> gateThinks{false};
    std::atomic<bool> gatePonders{false};
    std::vector<int> book;            // the book listing
    bool answerFromBook = false;      // empty principal variation
    int forcedVerdict = 0;            // verdict of the next searches
    // Chooses the move; default: the first legal move.
    std::function<int(EngineBoard&, const GameHistory&, Colour)> chooser;

    // What happened.
    std::atomic<int> thinks{0}, ponders{0}, maxRunning{0};
    std::vector<QThread*> threads;
    std::mutex threadsMutex;
    SearchLimits limits_;

private:
    static int firstLegal(EngineBoard& board, const GameHistory& history, Colour side) {
        MoveList list;
        generateLegalMoves(board, history, side, list);
        if (list.count == 0) return 0;
        return list.moves[0].origin * 100 + list.moves[0].destination;
    }

    void run(Colour side, bool pondering) {
        const int now = ++running_;
        int seen = maxRunning;
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        {
            std::lock_guard lock(threadsMutex);
            threads.push_back(QThread::currentThread());
        }
        (pondering ? ponders : thinks)++;
        released_ = false;
        engineMove_ = -1;
        const int move = chooser ? chooser(board_, history_, side) : firstLegal(board_, history_, side);
        // The move is known at once, as after a first iteration.
        engineMove_ = move;
        line_.clear();
        if (move > 0 && !answerFromBook) {
            line_.push_back(move);
            EngineBoard after = board_;
            GameHistory h = history_;
            playMove(after, h, move / 100, move % 100);
            const int reply = firstLegal(after, h, opponent(side));
            if (reply > 0) line_.push_back(reply);
        }
        verdict_ = forcedVerdict;
        if (move <= 0 && verdict_ == 0) verdict_ = 2;
        while ((pondering ? gatePonders : gateThinks) && !released_ && !stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        --running_;
    }

    std::atomic<int> thinkState_{3};
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<int> running_{0};
    std::atomic<int> engineMove_{-1};
    int verdict_ = 0;
    bool lastScoreLow_ = true;
    std::vector<int> line_;
    EngineBoard board_;
    GameHistory history_;
    Square ponderOrigin_ = 0, ponderDestination_ = 0;
    Colour ponderSide_ = kRed;
};

}  // namespace tamsel::test
