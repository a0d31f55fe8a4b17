/*
 * Reports the service's state to systemd; without KORVEX_HAS_SYSTEMD the reports do nothing. Alive
 * is for calling often, as it limits its own pings.
 */
#include "app/korvex-server/SystemdNotifier.h"

#ifdef KORVEX_HAS_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace korvex::serverapp {

namespace {

void Notify([[maybe_unused]] const std::string& state) {
#ifdef KORVEX_HAS_SYSTEMD
    sd_notify(0, state.c_str());
#endif
}

}  // namespace

SystemdNotifier::SystemdNotifier() {
#ifdef KORVEX_HAS_SYSTEMD
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) watchdog_ = std::chrono::microseconds(usec);
#endif
    nextPing_ = std::chrono::steady_clock::now();
}

void SystemdNotifier::Ready(const std::string& status) {
    std::string clean;
    // A newline separates assignments in the message, so one inside the status would start
    // another.
    for (const char c : status)
        clean += c == '\n' ? ' ' : c;
    Notify("READY=1\nSTATUS=" + clean);
}

void SystemdNotifier::Alive() {
    if (watchdog_.count() == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPing_) return;
    Notify("WATCHDOG=1");
    // Half the watchdog's period leaves room for a late call: 30 s means a ping every 15 s.
    nextPing_ = now + watchdog_ / 2;
}

void SystemdNotifier::Stopping() {
    Notify("STOPPING=1");
}

}  // namespace korvex::serverapp
