// Where the program's shipped files are: the opening book, the record
// library, the sounds and the help pages. A program run from its build folder
// (or any folder it was unpacked into) finds them beside itself; an installed
// program finds them in the install tree's data folder, located from the
// executable's own folder so that a moved install tree keeps working.
#pragma once

#include <filesystem>

namespace tamsel {

// The folder of the running executable with symbolic links resolved; the
// current folder when the system cannot tell.
std::filesystem::path programFolder();

// Whether programDir holds the data itself (openbook.dat, which no program
// can do without, stands for all of it).
bool dataBesideProgram(const std::filesystem::path& programDir);

// programDir when the data is beside it; otherwise the install tree's data
// folder relative to it (<prefix>/share/tamsel for <prefix>/bin), also when
// that folder is missing, so a complaint names where the file was expected.
std::filesystem::path dataFolderFor(const std::filesystem::path& programDir);

// dataFolderFor(programFolder()).
std::filesystem::path dataFolder();

}  // namespace tamsel
