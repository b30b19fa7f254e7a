// Where chess.dat lives, and reading and writing it. The file is written to a
// temporary file next to it and renamed into place, so a crash or a full disk
// while saving leaves the old file whole. A read-only file, and a file that
// exists but could not be read, are never overwritten.
#pragma once

#include <QString>
#include <vector>

#include "game/store/chessdat.h"
#include "game/store/chessdatlayout.h"
#include "game/interfacesettings.h"
#include "game/store/userprofile.h"

namespace tamsel {

struct ChessDatPaths {
    QString readPath;   // where start-up reads the file
    QString writePath;  // where shut-down writes it
};

// chess.dat sits next to the program when that folder is writable. Otherwise
// it is kept in the user's data folder, and until one has been written there
// a chess.dat next to the program (from an install, or from before the folder
// became read-only) is read as the starting point.
ChessDatPaths locateChessDat(const QString& programDir, bool programDirWritable,
                             const QString& dataDir);

// Whether a file can be created in dir (tried, then removed).
bool folderWritable(const QString& dir);

// locateChessDat for a program in programDir. A program that runs beside
// its data (its build folder, an unpacked copy) keeps chess.dat there when it
// may write the folder. An installed program keeps it in the user's data
// folder, and reads a chess.dat in the install tree's data folder as the
// starting point.
ChessDatPaths chessDatPathsFor(const QString& programDir, const QString& userDataDir);

// chessDatPathsFor the running program and the application's data folder
// (QStandardPaths::AppDataLocation, which follows the application and
// organisation names set on the application object).
ChessDatPaths standardChessDatPaths();

enum class ChessDatLoad {
    kMissing,     // no file: the defaults
    kComplete,    // the whole file was read
    kPartial,     // a short file: what it held in full was read, the rest is the defaults
    kUnreadable,  // the file exists but could not be opened: the defaults
};

enum class ChessDatSave {
    kWritten,
    kReadOnly,        // the file is read-only and was left as it is
    kKeptUnreadable,  // the file could not be read at start-up and was left as it is
    kFailed,          // the file could not be written; the old one is unchanged
};

class ChessDatStore {
public:
    explicit ChessDatStore(ChessDatPaths paths) : paths_(std::move(paths)) {}

    const ChessDatPaths& paths() const { return paths_; }

    // Fills profiles and settings with the defaults of a first start, then
    // with what the file holds. The caller applies adjustAfterLoading.
    ChessDatLoad load(PlayerProfiles& profiles, InterfaceSettings& settings);
    // The users whose unfinished game the last load left out as damaged.
    const std::vector<int>& droppedGames() const { return droppedGames_; }

    ChessDatSave save(const PlayerProfiles& profiles, const InterfaceSettings& settings,
                      const FillerSource& filler = timeSeededFiller());

private:
    ChessDatPaths paths_;
    bool keepUnreadable_ = false;
    std::vector<int> droppedGames_;
};

}  // namespace tamsel
