/*
 * Works out which local picture a share carries.
 */
#include "core/services/ShareBridge.h"

namespace korvex {

std::string SendIntent::StreamPath() const {
    const auto stream = extras.find(kExtraStream);
    if (stream == extras.end() || stream->second.rfind(kFileScheme, 0) != 0) return {};
    return stream->second.substr(kFileScheme.size());
}

// A set intent wins: without a file stream the result is empty, even if picturePath is filled.
std::string ShareRequest::Picture() const {
    return intent ? intent->StreamPath() : picturePath;
}

}  // namespace korvex
