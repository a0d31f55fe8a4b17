#pragma once

// The one bound on a test's wait for something to happen. Waits end as soon as what they wait
// for happens; this bound only stops a hang, so it is minutes: two slow cores under ASan never
// reach it. KORVEX_TEST_PATIENCE multiplies it (under valgrind or an emulator, say).

#include <chrono>
#include <cstdlib>
#include <string>

namespace korvex::test {

inline double HangGuardSeconds() {
    constexpr double kMinutes = 2;
    double scale = 1;
    if (const char* patience = std::getenv("KORVEX_TEST_PATIENCE")) {
        try {
            scale = std::stod(patience);
        } catch (...) {
            scale = 1;
        }
        if (!(scale >= 1)) scale = 1;
    }
    return kMinutes * 60 * scale;
}

// The moment a wait that starts now gives up.
inline std::chrono::steady_clock::time_point HangGuardDeadline() {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(HangGuardSeconds()));
}

}  // namespace korvex::test
