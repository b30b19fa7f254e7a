// The game-file commands: Save and Save As, the question at a game's end,
// continuing a saved game against the computer (续盘), and reading a
// position while setting one up. The file format itself is records/gamefile.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "game/gameview.h"

namespace tamsel {

struct GameState;
class GameView;
class GameFlow;
class ComputerTurn;
class Clocks;
class RankedPlay;
class StudyFlow;
class Negotiations;
class NetworkGame;
struct GameTree;

// The open and save dialogs of game files; `allFormats` offers the formats
// of other programs besides the program's own.
FileChoice gameFileChoice(const char* captionUtf8, bool save = false, bool allFormats = false);
// A game file's text, at most 1,999 characters; nothing when it cannot be read.
std::optional<std::string> readGameFile(const QString& name);

class GameFiles {
public:
    GameFiles(GameState& state, GameView& view, GameFlow& flow, ComputerTurn& computer,
              Clocks& clocks, RankedPlay& ranked, StudyFlow& study, Negotiations& negotiations,
              const NetworkGame& network)
        : state_(state),
          view_(view),
          flow_(flow),
          computer_(computer),
          clocks_(clocks),
          ranked_(ranked),
          study_(study),
          negotiations_(negotiations),
          network_(network) {}

    void SaveClick();
    void SaveAsClick();
    // Writes the game, or while studying the position shown, to the current
    // file; asks for a file first when there is none. True when written.
    bool WriteGameFile();
    // Game over: the offer to save a game of at least one move.
    void offerToSave();
    void RestoreQiJuClick();
    // 读入 while setting up a position: the file's position, no moves.
    void BaiJuReadClick();

    // A new game starts without a file.
    void forgetFileName() { fileName_ = QStringLiteral(" "); }
    // " " when no file has been chosen.
    const QString& fileName() const { return fileName_; }

    // "象棋文件错误？", and the board back to the armies of a new game.
    // The file's own reason when one is known (checkGameFile's refusal),
    // the bare "象棋文件错误？" otherwise.
    void fileError(const std::string& refusal = {});

private:
    void save(bool askName);
    void continueAgainstComputer();
    // A game played here, saved in another program's format, names its
    // players and its date (the result is left open: "*").
    void addPlayersAndDate(GameTree& tree) const;

    GameState& state_;
    GameView& view_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    Clocks& clocks_;
    RankedPlay& ranked_;
    StudyFlow& study_;
    Negotiations& negotiations_;
    const NetworkGame& network_;
    QString fileName_ = QStringLiteral(" ");
};

}  // namespace tamsel
