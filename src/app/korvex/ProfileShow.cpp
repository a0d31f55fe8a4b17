#include <iostream>
#include <string>

#include "platform/posix/PosixFileStore.h"
#include "profile/ProfileReport.h"

// Prints the three saved records as JSON lines.
int ProfileShow(const std::string& dataDir) {
    const korvex::PosixFileStore files(dataDir);
    return korvex::ProfileReport(files, std::cout, std::cerr);
}
