// The program's shipped files (opening book, sounds, help pages, record
// library) as the Qt side names them. Where they are is decided in
// platform/datafolder.h, from the executable's folder as Qt reports it.
#pragma once

#include <QString>

namespace tamsel {

// The data folder of a program in programDir, and of the running program.
QString dataFolderPathFor(const QString& programDir);
QString dataFolderPath();

// A file or folder in the running program's data folder, such as
// "openbook.dat" or "sounds".
QString dataFilePath(const QString& name);

// Whether a program in programDir runs beside its data (a build folder or an
// unpacked copy) rather than from an install tree.
bool runsBesideData(const QString& programDir);

}  // namespace tamsel
