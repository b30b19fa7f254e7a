/*
 * Finds the folder of shipped data from the executable's own location: the program's folder when
 * openbook.dat is there, otherwise TAMSEL_DATA_FROM_PROGRAM taken relative to it.
 */
#include "platform/datafolder.h"

#include <system_error>

// Set by the build from the install layout (bin and data folders).
#ifndef TAMSEL_DATA_FROM_PROGRAM
#define TAMSEL_DATA_FROM_PROGRAM "../share/tamsel"
#endif

namespace tamsel {

namespace fs = std::filesystem;

fs::path programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // If /proc/self/exe cannot be read, the current folder is used instead.
    return ec || self.empty() ? fs::current_path(ec) : self.parent_path();
}

bool dataBesideProgram(const fs::path& programDir) {
    std::error_code ec;
    return fs::is_regular_file(programDir / "openbook.dat", ec);
}

fs::path dataFolderFor(const fs::path& programDir) {
    if (dataBesideProgram(programDir)) return programDir;
    // lexically_normal folds away the "..": with the default layout, /usr/bin gives
    // /usr/share/tamsel.
    return (programDir / TAMSEL_DATA_FROM_PROGRAM).lexically_normal();
}

fs::path dataFolder() {
    return dataFolderFor(programFolder());
}

}  // namespace tamsel
