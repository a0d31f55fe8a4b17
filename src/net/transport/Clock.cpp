/*
 * Reads the steady clock and puts the calling thread to sleep, both in microseconds.
 */
#include "net/transport/Clock.h"

#include <time.h>

#include <chrono>

namespace korvex::net {

std::int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMicros(std::int64_t micros) {
    if (micros <= 0) return;
    // nanosleep takes under a second of nanoseconds, so 2,500,000 splits into 2 s and 500,000,000
    // ns.
    timespec ts{static_cast<time_t>(micros / 1'000'000),
                static_cast<long>((micros % 1'000'000) * 1000)};
    nanosleep(&ts, nullptr);
}

}  // namespace korvex::net
