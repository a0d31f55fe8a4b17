/*
 * Finds the pictures folder by reading the user-dirs.dirs file and falls back to a folder under
 * $HOME. Find locates the file and FromUserDirs parses its text; the resulting path is not checked
 * for existence.
 */
#include "platform/desktop/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace korvex {

namespace {
bool Absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}
}  // namespace

std::string PicturesFolder::FromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(start + kKey.size());
        // On an all-blank value the search gives npos, and npos + 1 wraps to 0, so everything is
        // erased and the size test below rejects the line.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        std::string path;
        // Inside the quotes a backslash keeps the next character as it is.
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            // The bound keeps a backslash just before the closing quote from skipping past it.
            if (value[i] == '\\' && i + 2 < value.size()) ++i;
            path += value[i];
        }
        // "$HOME/Pics" with home "/home/u" gives "/home/u/Pics", while "$HOMEDIR" is refused
        // because its sixth character is not a slash.
        if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/')) {
            found = home + path.substr(5);
        } else if (!path.empty() && path[0] == '/') {
            found = path;
        }
        // The last line that sets it wins, as when the file is read by a shell.
    }
    // Trailing slashes go, but a lone "/" stays as the root.
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

Result<std::string> PicturesFolder::Find(const Environment& env) {
    const char* home = env("HOME");
    if (!Absolute(home)) return Fail("no home folder ($HOME is not set)");
    const char* configHome = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as if it were not set.
    const std::string config =
        Absolute(configHome) ? std::string(configHome) : std::string(home) + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        std::string dir = FromUserDirs(text.str(), home);
        if (!dir.empty()) return dir;
    }
    return std::string(home) + "/Pictures";
}

Result<std::string> PicturesFolder::Find() {
    return Find([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace korvex
