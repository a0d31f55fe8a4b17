/*
 * Refuses empty or overlong names and those that could lead out of the directory.
 */
#include "core/services/FileStore.h"

namespace korvex {

bool FileStore::IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

}  // namespace korvex
