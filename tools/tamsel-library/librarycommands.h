// The record-library commands of tamsel-library: list the shipped records,
// verify them, and export one record's lines for another engine to check.
#pragma once

#include <iosfwd>
#include <string>

namespace tamsel::library {

// One line per record: id, collection caption and title, tab-separated.
int listCommand(const std::string& folder, std::ostream& out, std::ostream& error);

// Reads every record and checks it; prints the faults and a summary. Non-zero
// on any fault, also a library that does not load cleanly.
int verifyCommand(const std::string& folder, std::ostream& out, std::ostream& error);

// One line per line of the record (main line first, then every variation):
// the starting FEN, "moves", then the moves as file letter and rank 0-9.
int exportCommand(const std::string& folder, const std::string& id, std::ostream& out,
                  std::ostream& error);

}  // namespace tamsel::library
