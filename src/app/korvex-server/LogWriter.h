#pragma once

#include <chrono>
#include <string>

#include "app/korvex-server/ServerOptions.h"
#include "net/server/ServerLog.h"

namespace korvex::serverapp {

// One line of the server's log, with its newline. Text: local time, level and the sentence,
// control characters shown as \xNN so that nothing a peer sent can start a line of its own.
// JSON: one object with "time" (UTC, RFC 3339 with milliseconds), "level", "event", "message"
// and the event's fields, valid whatever the texts hold.
std::string FormatLogLine(LogFormat format, net::LogLevel level, const net::LogEvent& event,
                          std::chrono::system_clock::time_point when);

}  // namespace korvex::serverapp
