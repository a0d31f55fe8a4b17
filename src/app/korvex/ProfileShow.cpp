#include <iostream>
#include <string>

#include "core/services/FileStore.h"
#include "profile/ProfileReport.h"

// Prints the three saved records as JSON lines.
int ProfileShow(const std::string& dataDir) {
    const korvex::FileStore files(dataDir);
    return korvex::ProfileReport(files, std::cout, std::cerr);
}
