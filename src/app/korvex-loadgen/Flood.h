#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/network/ServerAddress.h"

namespace korvex::loadgen {

// The lock-out check: one process floods the server from one address with connections that
// greet and then ask for nothing (reconnecting whatever the server closes), while a real
// player from another address connects and gets into a room, again and again.
struct FloodPlan {
    ServerAddress server;
    std::string from = "127.0.0.2";  // the flood's address; the player's is 127.0.0.1
    int connections = 4095;
    // Seconds into the flood at which the player tries.
    std::vector<double> joinsAt{2, 13, 29, 45};
    // Longest a join may take before it counts as kept out.
    double joinLimitSeconds = 10;
};

// Runs the flood and prints one JSON line; the exit code is 0 when every join got in.
int RunFlood(const FloodPlan& plan);

}  // namespace korvex::loadgen
