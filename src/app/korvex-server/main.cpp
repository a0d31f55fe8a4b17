// korvex-server: the room server as a program of its own.

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/services/ParseNumber.h"
#include "net/server/RoomServer.h"

using namespace korvex;
using namespace korvex::net;

namespace {

// Reads the options into ServerSettings, starts a RoomServer and then services it on the main
// thread until a signal asks it to stop. Settings are complete before the server is made, and the
// log sink is set before Start so that messages from starting up are printed too. The signal
// handler and the main loop share this one flag. The exit code is 2 for a wrong option, 1 when the
// server cannot start and 0 after a requested stop.
volatile std::sig_atomic_t stopRequested = 0;

// Does no more than set the flag, since very little else is allowed in a signal handler; the
// shutdown itself happens in main.
void RequestStop(int) {
    stopRequested = 1;
}

// Goes to stdout for --help and to stderr after a wrong option. The defaults are written out by
// hand, so a changed default has to be changed here too.
const char* kUsage =
    "korvex-server, the Korvex room server.\n"
    "\n"
    "usage:\n"
    "  korvex-server [--port P] [--bind ADDR] [--max-rooms N] [--log-level L]\n"
    "                [--send-rate HZ] [--stream-delay MS]\n"
    "  korvex-server --help | --version\n"
    "\n"
    "  --port P          UDP port (default 47800; 0 picks a free one)\n"
    "  --bind ADDR       IPv4 address to listen on (default 0.0.0.0, every interface)\n"
    "  --max-rooms N     rooms held at once (default 100); creating more is refused\n"
    "  --log-level L     error, warn, info (default) or debug\n"
    "  --send-rate HZ    state messages per second of each object, told to clients (default 20)\n"
    "  --stream-delay MS longest wait of a state message for others to share its datagram\n"
    "                    (default 15)\n"
    "\n"
    "It prints \"listening on ADDR:PORT\" once it is ready and stops on SIGINT or SIGTERM.\n";

// Logs go to stderr, which leaves stdout to the "listening on" line. The stamp is in local time
// and its 19 characters fit the buffer.
void PrintLog(LogLevel level, const std::string& line) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(stderr, "%s %s %s\n", stamp, LogLevelName(level), line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    ServerSettings settings;
    LogLevel level = LogLevel::Info;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvex-server " << KORVEX_VERSION << " (protocol "
                      << int{kProtocolVersion} << ")\n";
            return 0;
        }
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        std::string error;
        // An integer option from low to high.
        auto number = [&](int low, int high, auto& target) {
            // The target is a generic reference because the settings differ in type. The cast does
            // not check anything, so the range passed in has to fit the field. On failure the
            // field is left as it was and `error` is set.
            Result<int> n = ParseNumber(value, low, high);
            if (n) {
                target = static_cast<std::remove_reference_t<decltype(target)>>(*n);
            } else {
                error = a + " needs " + std::to_string(low) + " to " + std::to_string(high);
            }
        };
        if (a == "--port") {
            number(0, 65535, settings.port);
        } else if (a == "--max-rooms") {
            number(1, 100000, settings.maxRooms);
        } else if (a == "--send-rate") {
            number(1, 60, settings.sendRate);
        } else if (a == "--stream-delay") {
            number(0, 1000, settings.streamDelayMs);
        } else if (a == "--bind") {
            if (!hasValue || value.empty()) error = "--bind needs an IPv4 address";
            settings.bindAddress = value;
        } else if (a == "--log-level") {
            if (!ParseLogLevel(value, level))
                error = "--log-level needs error, warn, info or debug";
        } else {
            error = "unknown option \"" + a + "\"";
        }
        if (!error.empty()) {
            std::cerr << "korvex-server: " << error << "\n\n" << kUsage;
            return 2;
        }
        // Skips the value as well; --help and --version take none and have returned before this.
        ++i;
    }

    RoomServer server(settings);
    server.SetLogSink(PrintLog, level);
    if (Result<void> started = server.Start(); !started) {
        std::cerr << "korvex-server: " << started.error() << "\n";
        return 1;
    }
    // Prints the port the server reports, not the one asked for, since port 0 lets the system
    // choose.
    std::printf("korvex-server: listening on %s:%u\n", settings.bindAddress.c_str(),
                static_cast<unsigned>(server.Port()));
    // A stdout that is a pipe or a file is buffered in full, so without the flush a program
    // waiting for this line would not see it while the server runs.
    std::fflush(stdout);

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    // The flag is looked at once a round, so a stop takes effect after the current Service and
    // Wait have returned.
    while (stopRequested == 0) {
        server.Service();
        server.Wait(100);
    }
    server.Shutdown();
    return 0;
}
