/*
 * Converts between Qt strings and std::filesystem paths so that the folder rules of
 * platform/datafolder.h can be applied to the executable's folder as Qt reports it. Every path
 * goes through QFile's file-name encoding in both directions.
 */
#include "game/files/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/datafolder.h"

namespace tamsel {

namespace {

// encodeName gives the bytes in the file system's own name encoding, and dataFolderPathFor undoes
// it with decodeName, so non-ASCII folder names come through unchanged.
std::filesystem::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

QString dataFolderPathFor(const QString& programDir) {
    return QFile::decodeName(
        QByteArray::fromStdString(dataFolderFor(nativePath(programDir)).native()));
}

QString dataFolderPath() {
    return dataFolderPathFor(QCoreApplication::applicationDirPath());
}

QString dataFilePath(const QString& name) {
    return QDir(dataFolderPath()).filePath(name);
}

bool runsBesideData(const QString& programDir) {
    return dataBesideProgram(nativePath(programDir));
}

}  // namespace tamsel
