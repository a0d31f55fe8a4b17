#pragma once

#include <cstdint>
#include <optional>

namespace korvex::loadgen {

// The process that owns the UDP socket bound to this port on this machine, if it can be seen.
std::optional<int> FindUdpPortOwner(std::uint16_t port);
// CPU seconds (user and system) the process has used so far.
std::optional<double> ProcessCpuSeconds(int pid);
// Resident memory of the process in megabytes.
std::optional<double> ProcessRssMb(int pid);

}  // namespace korvex::loadgen
