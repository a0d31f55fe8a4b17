#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"

namespace korvex {

// Reads a whole regular file (through symbolic links) of at most maxBytes. Anything else at
// the path is refused without being opened for long: a pipe or a device never blocks or
// streams, a directory is reported as in the way. Failures carry a FileStore::ReadProblem.
Result<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace korvex
