#pragma once

#include <iosfwd>

namespace korvex {

class FileStore;

// `korvex profile show`: the three saved records as JSON lines (myData, myStats, then
// myAchievements). Each file that is missing or cannot be read is named on `err` with the
// reason instead. Returns 0 when all three were printed, 1 otherwise. Reads only.
int ProfileReport(const FileStore& files, std::ostream& out, std::ostream& err);

}  // namespace korvex
