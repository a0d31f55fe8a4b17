#pragma once

#include <chrono>
#include <string>

namespace korvex::serverapp {

// Tells systemd how the service stands (sd_notify): ready once it listens, alive while its loop
// turns (the watchdog, when the unit sets WatchdogSec=), stopping. Without systemd ($NOTIFY_SOCKET
// unset), or in a build without libsystemd, every call does nothing.
class SystemdNotifier {
public:
    SystemdNotifier();

    void Ready(const std::string& status);
    // Each turn of the service loop: pings the watchdog at half its interval, so a loop that
    // hangs is restarted.
    void Alive();
    void Stopping();

private:
    std::chrono::microseconds watchdog_{0};
    std::chrono::steady_clock::time_point nextPing_;
};

}  // namespace korvex::serverapp
