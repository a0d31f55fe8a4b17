#include "core/services/Log.h"

#include <algorithm>

namespace korvex {

void Log::Info(const std::string& line) {
    // Bounded so that a long session cannot grow without end.
    if (lines_.size() >= 10000) lines_.erase(lines_.begin(), lines_.begin() + 5000);
    lines_.push_back(line);
    if (sink_) sink_(line);
}

bool Log::Contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace korvex
