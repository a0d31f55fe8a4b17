#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace korvex::nrbf {

// A stream that cannot be read; the message says what is wrong and at which byte. Thrown
// inside the reader and caught at the codec boundary.
class NrbfError : public std::runtime_error {
public:
    explicit NrbfError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void FailAt(std::size_t at, const std::string& message) {
    throw NrbfError(message + " at byte " + std::to_string(at));
}

}  // namespace korvex::nrbf
