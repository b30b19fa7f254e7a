// The program's engine behind the interface the computer's turn uses.
#pragma once

#include "engine/engine.h"
#include "game/players/searchengine.h"

namespace tamsel {

// Forwards each SearchEngine call to one Engine. The game history and the pondering side are kept
// here and reach the engine only when think or ponder runs, so they must be set before those
// calls.
class EngineAdapter : public SearchEngine {
public:
    explicit EngineAdapter(Engine& engine) : engine_(engine) {}

    int thinkState() const override { return engine_.thinkState.load(); }
    void setThinkState(int state) override { engine_.thinkState.store(state); }
    void requestStop() override { engine_.stopSearch.store(true); }
    void clearStop() override { engine_.stopSearch.store(false); }

    // The board is assigned into the engine's search board; the caller passes it in canonical
    // orientation.
    void setSearchBoard(const EngineBoard& canonical) override { engine_.searchBoard() = canonical; }
    void setGameHistory(const GameHistory& history) override { history_ = history; }
    void setLimits(const SearchLimits& limits) override;
    void setPonderInput(Square replyOrigin, Square replyDestination,
                        Colour gameSideToMove) override;

    // think passes the history stored by setGameHistory, not anything the engine keeps itself.
    void think(Colour side) override { engine_.think(side, history_); }
    // The side comes from the last setPonderInput call and is kRed until one is made.
    void ponder() override { engine_.ponder(ponderSide_, history_); }

    int engineMove() const override;
    int searchVerdict() const override { return engine_.searchVerdict; }
    bool lastScoreLow() const override { return engine_.lastScoreLow; }
    void setLastScoreLow(bool low) override { engine_.lastScoreLow = low; }
    std::vector<int> displayLine() const override;
    std::vector<int> bookMoves(const EngineBoard& canonical, int ply) const override {
        return engine_.book().list(canonical, ply);
    }

private:
    Engine& engine_;
    GameHistory history_;
    Colour ponderSide_ = kRed;
};

}  // namespace tamsel
