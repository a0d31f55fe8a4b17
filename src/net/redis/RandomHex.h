#pragma once

#include <cstddef>
#include <string>

namespace korvex::net {

// `bytes` bytes from the system's random source, as lowercase hex: names and tickets nobody
// can guess.
std::string RandomHex(std::size_t bytes);

}  // namespace korvex::net
