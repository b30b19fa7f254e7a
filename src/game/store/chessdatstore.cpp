#include "game/store/chessdatstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "game/files/datafiles.h"

namespace tamsel {

namespace {

const QString kFileName = QStringLiteral("chess.dat");

// Write permission is judged by the owner's bit as well as by access(): a
// file marked read-only stays untouched even for a user (root) whom the
// system would let write it anyway.
bool isReadOnly(const QFileInfo& file) {
    return !file.permission(QFileDevice::WriteOwner) || !file.isWritable();
}

}  // namespace

ChessDatPaths locateChessDat(const QString& programDir, bool programDirWritable,
                             const QString& dataDir) {
    const QString besideProgram = QDir(programDir).filePath(kFileName);
    if (programDirWritable) return {besideProgram, besideProgram};
    const QString inDataDir = QDir(dataDir).filePath(kFileName);
    if (!QFileInfo::exists(inDataDir) && QFileInfo::exists(besideProgram)) {
        return {besideProgram, inDataDir};
    }
    return {inDataDir, inDataDir};
}

bool folderWritable(const QString& dir) {
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".tamsel-probe-XXXXXX")));
    return probe.open();
}

ChessDatPaths chessDatPathsFor(const QString& programDir, const QString& userDataDir) {
    // An installed program's folders belong to the system: even a user who
    // may write there (root) keeps his file in his own data folder, and
    // removing the package leaves no stray file behind.
    if (!runsBesideData(programDir)) {
        return locateChessDat(dataFolderPathFor(programDir), false, userDataDir);
    }
    return locateChessDat(programDir, folderWritable(programDir), userDataDir);
}

ChessDatPaths standardChessDatPaths() {
    return chessDatPathsFor(QCoreApplication::applicationDirPath(),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

ChessDatLoad ChessDatStore::load(PlayerProfiles& profiles, InterfaceSettings& settings) {
    profiles = PlayerProfiles{};
    settings = InterfaceSettings{};
    keepUnreadable_ = false;
    droppedGames_.clear();
    // The file's own board colour is only the starting value until
    // adjustAfterLoading; a file without a settings block leaves this one.
    settings.boardColour = kDefaultBoardColour;

    QFile file(paths_.readPath);
    if (!file.exists()) return ChessDatLoad::kMissing;
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        keepUnreadable_ = paths_.readPath == paths_.writePath;
        return ChessDatLoad::kUnreadable;
    }
    const QByteArray bytes = file.read(kChessDatSize);
    const ChessDatReading reading = decodeChessDat(bytes, profiles, settings);
    droppedGames_ = reading.droppedGames;
    return reading.complete() ? ChessDatLoad::kComplete : ChessDatLoad::kPartial;
}

ChessDatSave ChessDatStore::save(const PlayerProfiles& profiles, const InterfaceSettings& settings,
                                 const FillerSource& filler) {
    if (keepUnreadable_) return ChessDatSave::kKeptUnreadable;
    const QFileInfo target(paths_.writePath);
    if (target.exists() && isReadOnly(target)) return ChessDatSave::kReadOnly;
    if (!QDir().mkpath(target.absolutePath())) return ChessDatSave::kFailed;

    const QByteArray bytes = encodeChessDat(profiles, settings, filler);
    QSaveFile file(paths_.writePath);
    if (!file.open(QIODevice::WriteOnly)) return ChessDatSave::kFailed;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return ChessDatSave::kFailed;
    }
    return file.commit() ? ChessDatSave::kWritten : ChessDatSave::kFailed;
}

}  // namespace tamsel
