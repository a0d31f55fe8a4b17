#include <iostream>
#include <string>

// Prints the three saved records as JSON lines.
int ProfileShow(const std::string& dataDir) {
    std::cerr << "korvex: profile show is not available yet (" << dataDir << ")\n";
    return 1;
}
