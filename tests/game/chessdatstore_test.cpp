/*
 * Tests the chess.dat store, a fixed-size file of per-user profile records followed by a settings
 * block, which is loaded into PlayerProfiles and InterfaceSettings and saved back. Each fixture
 * test works in a fresh temporary folder, where the store reads and writes the same path. Tests
 * check the load result (missing, partial, complete, unreadable) and the save result against the
 * bytes actually on disk. Saves can take a filler source, so two saved files can be compared byte
 * for byte. The last tests check how locateChessDat, chessDatPathsFor and folderWritable choose
 * where the file is read and written.
 */
#include "game/store/chessdatstore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "game/store/chessdatlayout.h"

namespace tamsel {
namespace {

// Returns a filler that yields the same byte on every call, so two saves given the same value fill
// identically and their files can be compared whole.
FillerSource constantFiller(std::uint8_t value) {
    return [value] { return value; };
}

// A file that cannot be opened gives an empty array, so a comparison against saved bytes fails
// instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros here return only from this helper; a failure is still recorded, but the
// calling test carries on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class ChessDatStoreTest : public ::testing::Test {
protected:
    // User 2 gets non-default values, including a non-ASCII name and two saved moves, and the
    // settings are moved off their defaults. A round trip that dropped any field or mangled the
    // name's encoding then shows up as a mismatch.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        profiles_.users[2].name = QStringLiteral("象棋迷");
        profiles_.users[2].points = 185;
        profiles_.users[2].takeBackCount = 7;
        profiles_.users[2].savedLevel = 1;
        profiles_.users[2].savedMoves = {{64, 67, kEmpty}, {1, 20, kEmpty}};
        profiles_.currentUser = 2;
        settings_.soundOn = false;
        settings_.boardSize = kMiddleBoard;
        settings_.ponder = true;
        settings_.windowTop = 40;
        settings_.windowLeft = 60;
    }

    QString path() const { return dir_.filePath("chess.dat"); }
    // Each call builds a fresh store, so a load here can only see what is on disk, not state kept
    // in an earlier store object.
    ChessDatStore store() const { return ChessDatStore({path(), path()}); }

    QTemporaryDir dir_;
    PlayerProfiles profiles_;
    InterfaceSettings settings_;
};

TEST_F(ChessDatStoreTest, MissingFileGivesFirstStartDefaultsAndIsCreatedOnSave) {
    ChessDatStore s = store();
    PlayerProfiles p = profiles_;
    InterfaceSettings set = settings_;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kMissing);
    EXPECT_EQ(p, PlayerProfiles{});
    EXPECT_EQ(set.boardColour, kDefaultBoardColour);  // until adjustAfterLoading
    // The missing-file load leaves boardColour at kDefaultBoardColour rather than the
    // value-initialised colour, so that field is copied over before the whole struct is compared
    // with defaults.
    set.boardColour = InterfaceSettings{}.boardColour;
    EXPECT_EQ(set, InterfaceSettings{});

    EXPECT_EQ(s.save(profiles_, settings_), ChessDatSave::kWritten);
    // Saving where no file existed writes the full kChessDatSize bytes, not just the filled
    // records.
    EXPECT_EQ(QFileInfo(path()).size(), kChessDatSize);
}

TEST_F(ChessDatStoreTest, WhatIsSavedIsLoadedBack) {
    ASSERT_EQ(store().save(profiles_, settings_), ChessDatSave::kWritten);
    PlayerProfiles p;
    InterfaceSettings set;
    ChessDatStore s = store();
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kComplete);
    EXPECT_EQ(p, profiles_);
    EXPECT_EQ(set, settings_);

    // A second save over the existing file gives the same values again.
    p.users[0].points = 90;
    ASSERT_EQ(s.save(p, set), ChessDatSave::kWritten);
    PlayerProfiles again;
    EXPECT_EQ(store().load(again, set), ChessDatLoad::kComplete);
    EXPECT_EQ(again, p);
}

TEST_F(ChessDatStoreTest, AFileLoadedAndSavedAgainIsTheSameByteForByte) {
    ASSERT_EQ(store().save(profiles_, settings_, constantFiller(77)), ChessDatSave::kWritten);
    const QByteArray first = readAll(path());
    PlayerProfiles p;
    InterfaceSettings set;
    ChessDatStore s = store();
    ASSERT_EQ(s.load(p, set), ChessDatLoad::kComplete);
    // No saved game was dropped on load; with the same filler, the second save must reproduce the
    // first file exactly.
    EXPECT_TRUE(s.droppedGames().empty());
    ASSERT_EQ(s.save(p, set, constantFiller(77)), ChessDatSave::kWritten);
    EXPECT_EQ(readAll(path()), first);
}

TEST_F(ChessDatStoreTest, TheLoadNamesTheUsersWhoseUnfinishedGameWasDamaged) {
    ASSERT_EQ(store().save(profiles_, settings_), ChessDatSave::kWritten);
    QByteArray bytes = readAll(path());
    // Record 2 starts at 2 * kProfileRecordSize. Writing 0x90 into its saved-move count makes the
    // loader drop only that user's game: the load still reports complete, and the user's points
    // and name survive.
    bytes[2 * kProfileRecordSize + record::kSavedMoveCount] = static_cast<char>(0x90);
    writeAll(path(), bytes);
    PlayerProfiles p;
    InterfaceSettings set;
    ChessDatStore s = store();
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kComplete);
    EXPECT_EQ(s.droppedGames(), std::vector<int>{2});
    EXPECT_FALSE(p.users[2].hasSavedGame());
    EXPECT_EQ(p.users[2].points, 185);
    EXPECT_EQ(p.users[2].name, QStringLiteral("象棋迷"));
}

TEST_F(ChessDatStoreTest, AShortFileIsReadAsFarAsItGoesAndMadeWholeOnSave) {
    ASSERT_EQ(store().save(profiles_, settings_), ChessDatSave::kWritten);
    // Keeps records 0 to 2 whole plus 10 bytes of record 3. User 2 loads intact, user 4 comes back
    // default, and the cut-off settings keep their defaults, such as boardSize kBigBoard.
    writeAll(path(), readAll(path()).left(3 * kProfileRecordSize + 10));

    ChessDatStore s = store();
    PlayerProfiles p;
    InterfaceSettings set;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kPartial);
    EXPECT_EQ(p.users[2], profiles_.users[2]);
    EXPECT_EQ(p.users[4], UserProfile{});
    EXPECT_EQ(set.boardSize, kBigBoard);  // the settings block was cut off

    // Saving after a partial load pads the file back to kChessDatSize, and the next load is
    // complete and equal to what was saved.
    ASSERT_EQ(s.save(p, set), ChessDatSave::kWritten);
    EXPECT_EQ(QFileInfo(path()).size(), kChessDatSize);
    PlayerProfiles again;
    EXPECT_EQ(store().load(again, set), ChessDatLoad::kComplete);
    EXPECT_EQ(again, p);
}

TEST_F(ChessDatStoreTest, AReadOnlyFileIsReadButNeverWritten) {
    ASSERT_EQ(store().save(profiles_, settings_), ChessDatSave::kWritten);
    const QByteArray before = readAll(path());
    // With owner write permission removed, the store reads normally but save reports kReadOnly and
    // leaves both the bytes and the permissions untouched.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);

    ChessDatStore s = store();
    PlayerProfiles p;
    InterfaceSettings set;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kComplete);
    EXPECT_EQ(p, profiles_);
    p.users[0].points = 1;
    EXPECT_EQ(s.save(p, set), ChessDatSave::kReadOnly);
    EXPECT_EQ(readAll(path()), before);
    EXPECT_FALSE(QFileInfo(path()).permission(QFileDevice::WriteOwner));
}

TEST_F(ChessDatStoreTest, AFileThatCannotBeReadIsLeftAlone) {
    // A folder in the file's place cannot be opened for reading, even by root.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("chess.dat"));
    // The inner folder is a marker: if it still exists after the save, the store neither deleted
    // nor replaced the folder.
    ASSERT_TRUE(QDir(path()).mkdir("keep"));
    ChessDatStore s = store();
    PlayerProfiles p = profiles_;
    InterfaceSettings set;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kUnreadable);
    // The failed load still resets the profiles it was given, so stale values from before the call
    // do not survive.
    EXPECT_EQ(p, PlayerProfiles{});
    EXPECT_EQ(s.save(profiles_, settings_), ChessDatSave::kKeptUnreadable);
    EXPECT_TRUE(QFileInfo(path() + "/keep").isDir());
}

TEST_F(ChessDatStoreTest, AFifoInTheFilesPlaceIsLeftAloneWithoutWaiting) {
    // Opening a FIFO for reading would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    ChessDatStore s = store();
    PlayerProfiles p = profiles_;
    InterfaceSettings set;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kUnreadable);
    EXPECT_EQ(p, PlayerProfiles{});
    EXPECT_EQ(s.save(profiles_, settings_), ChessDatSave::kKeptUnreadable);
    // Checking the file type after the save shows the FIFO was neither replaced nor removed.
    struct stat kept {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &kept), 0);
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
}

TEST_F(ChessDatStoreTest, GarbageOfTheRightSizeLoadsAndSavesWithoutHarm) {
    QByteArray garbage(kChessDatSize, '\xC7');
    // Every seventh byte becomes i * 31 cut to a char (i = 7 gives 217) and the rest stay 0xC7.
    // Whatever the load makes of these bytes must save and load back unchanged.
    for (int i = 0; i < garbage.size(); i += 7) garbage[i] = static_cast<char>(i * 31);
    writeAll(path(), garbage);
    ChessDatStore s = store();
    PlayerProfiles p;
    InterfaceSettings set;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kComplete);
    ASSERT_EQ(s.save(p, set), ChessDatSave::kWritten);
    PlayerProfiles again;
    InterfaceSettings againSettings;
    EXPECT_EQ(store().load(again, againSettings), ChessDatLoad::kComplete);
    EXPECT_EQ(again, p);
    EXPECT_EQ(againSettings, set);
}

// The new file is written beside the old one and renamed over it: the old
// file's bytes are never opened for writing, so a crash at any moment leaves
// either the whole old file or the whole new one. A second name for the old
// file shows it: had the save truncated and rewritten the file in place, the
// second name would see the new bytes.
TEST_F(ChessDatStoreTest, SavingReplacesTheFileInsteadOfRewritingIt) {
    ASSERT_EQ(store().save(profiles_, settings_, constantFiller(1)), ChessDatSave::kWritten);
    const QByteArray before = readAll(path());
    // Sets a distinctive mode so the test can see that the replacement file takes its permissions
    // from the old one.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    const QString oldName = dir_.filePath("old-link");
    // The hard link gives the old file's inode a second name, which must still hold the old bytes
    // after the save.
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(oldName).constData()),
              0);

    PlayerProfiles changed = profiles_;
    changed.users[0].name = QStringLiteral("新名字");
    ASSERT_EQ(store().save(changed, settings_, constantFiller(2)), ChessDatSave::kWritten);

    EXPECT_EQ(readAll(oldName), before);
    EXPECT_NE(readAll(path()), before);
    EXPECT_EQ(QFileInfo(path()).size(), kChessDatSize);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
    // Nothing is left beside it but the two names.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ChessDatStoreTest, AFolderThatCannotBeMadeFailsQuietly) {
    writeAll(dir_.filePath("plain-file"), "x");
    // Folders can never be made under a plain file, so the load finds nothing and the save reports
    // kFailed.
    const QString impossible = dir_.filePath("plain-file/sub/chess.dat");
    ChessDatStore s({impossible, impossible});
    PlayerProfiles p;
    InterfaceSettings set;
    EXPECT_EQ(s.load(p, set), ChessDatLoad::kMissing);
    EXPECT_EQ(s.save(p, set), ChessDatSave::kFailed);
}

TEST_F(ChessDatStoreTest, TheDataFolderIsMadeWhenNeeded) {
    const QString inData = dir_.filePath("data/tamsel/chess.dat");
    ChessDatStore s({inData, inData});
    // The save creates the missing data/tamsel folders before writing the file.
    EXPECT_EQ(s.save(profiles_, settings_), ChessDatSave::kWritten);
    EXPECT_EQ(QFileInfo(inData).size(), kChessDatSize);
}

TEST(ChessDatLocation, BesideTheProgramWhenItsFolderIsWritableElseInTheDataFolder) {
    QTemporaryDir root;
    const QString program = root.filePath("bin");
    const QString data = root.filePath("data");
    QDir().mkpath(program);
    QDir().mkpath(data);
    const QString beside = program + "/chess.dat";
    const QString inData = data + "/chess.dat";

    struct Case {
        const char* what;
        bool writable;
        bool besideExists;
        bool inDataExists;
        QString read;
        QString write;
    };
    // In a writable program folder, the file is read and written beside the program. In a
    // read-only one, it is written in the data folder and read from there, unless only the file
    // beside the program exists; that file is still read.
    const Case cases[] = {
        {"writable, no file", true, false, false, beside, beside},
        {"writable, both files", true, true, true, beside, beside},
        {"read-only, no file", false, false, false, inData, inData},
        {"read-only, only beside", false, true, false, beside, inData},
        {"read-only, both files", false, true, true, inData, inData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are removed before each case, so a file left by the previous case cannot sway
        // the choice.
        QFile::remove(beside);
        QFile::remove(inData);
        if (c.besideExists) writeAll(beside, "b");
        if (c.inDataExists) writeAll(inData, "d");
        const ChessDatPaths paths = locateChessDat(program, c.writable, data);
        EXPECT_EQ(paths.readPath, c.read);
        EXPECT_EQ(paths.writePath, c.write);
    }
}

// A program run from a build folder keeps the file beside itself; an
// installed one never writes into the install tree, even where it could (the
// temporary folders here are writable, as /usr is for root).
TEST(ChessDatLocation, AnInstalledProgramKeepsTheFileInTheUsersFolder) {
    QTemporaryDir root;
    const QString user = root.filePath("home/.local/share/Tamsel/Tamsel");
    QDir().mkpath(root.filePath("build/bin"));
    // The build layout has openbook.dat beside its binary folder, while the installed layout has
    // it only under usr/share/tamsel.
    writeAll(root.filePath("build/bin/openbook.dat"), "");
    QDir().mkpath(root.filePath("usr/bin"));
    QDir().mkpath(root.filePath("usr/share/tamsel"));
    writeAll(root.filePath("usr/share/tamsel/openbook.dat"), "");
    const QString shipped = root.filePath("usr/share/tamsel/chess.dat");

    struct Case {
        const char* what;
        const char* program;
        bool shippedExists;
        QString read;
        QString write;
    };
    // An installed program reads a starting chess.dat from the share folder when one is there, but
    // it always writes to the user folder.
    const Case cases[] = {
        {"build folder", "build/bin", false, root.filePath("build/bin/chess.dat"),
         root.filePath("build/bin/chess.dat")},
        {"installed", "usr/bin", false, user + "/chess.dat", user + "/chess.dat"},
        {"installed with a starting file", "usr/bin", true, shipped, user + "/chess.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(shipped);
        if (c.shippedExists) writeAll(shipped, "s");
        const ChessDatPaths paths = chessDatPathsFor(root.filePath(c.program), user);
        // Paths are compared after cleanPath, so equal paths spelled with redundant segments still
        // match.
        EXPECT_EQ(QDir::cleanPath(paths.readPath), c.read);
        EXPECT_EQ(QDir::cleanPath(paths.writePath), c.write);
    }
}

TEST(ChessDatLocation, AFolderIsWritableWhenAFileCanBeMadeInIt) {
    QTemporaryDir root;
    EXPECT_TRUE(folderWritable(root.path()));
    // The probe leaves no file behind in the folder, and a folder that does not exist counts as
    // not writable.
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(folderWritable(root.filePath("missing")));
}

}  // namespace
}  // namespace tamsel
