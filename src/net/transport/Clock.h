#pragma once

#include <cstdint>

namespace korvex::net {

// Microseconds on the steady clock of this machine.
std::int64_t SteadyMicros();
void SleepMicros(std::int64_t micros);

}  // namespace korvex::net
