/*
 * Converts between log levels and their lowercase names through one table, so the table order must
 * match the numeric values of LogLevel.
 */
#include "net/server/ServerLog.h"

namespace korvex::net {

namespace {
constexpr const char* kNames[] = {"error", "warn", "info", "debug"};
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    for (int i = 0; i < 4; ++i) {
        if (text == kNames[i]) {
            out = static_cast<LogLevel>(i);
            return true;
        }
    }
    return false;
}

const char* LogLevelName(LogLevel level) {
    return kNames[static_cast<int>(level)];
}

}  // namespace korvex::net
