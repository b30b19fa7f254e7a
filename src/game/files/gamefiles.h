// The game-file commands: Save and Save As, the question at a game's end,
// continuing a saved game against the computer (续盘), and reading a
// position while setting one up. The file format itself is records/gamefile.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "game/gameview.h"

namespace tamsel {

class GameController;

// The open and save dialogs of game files; `allFormats` offers the formats
// of other programs besides the program's own.
FileChoice gameFileChoice(const char* captionUtf8, bool save = false, bool allFormats = false);
// A game file's text, at most 1,999 characters; nothing when it cannot be read.
std::optional<std::string> readGameFile(const QString& name);

class GameFiles {
public:
    explicit GameFiles(GameController& controller) : c_(controller) {}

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
    void fileError();

private:
    void save(bool askName);
    void continueAgainstComputer();

    GameController& c_;
    QString fileName_ = QStringLiteral(" ");
};

}  // namespace tamsel
