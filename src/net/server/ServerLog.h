/*
 * Sets the severity levels of log lines, the callback that receives them, and conversions between
 * a level and its text.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korvex::net {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

using LogSink = std::function<void(LogLevel level, const std::string& line)>;

// "error", "warn", "info" or "debug".
bool ParseLogLevel(std::string_view text, LogLevel& out);
const char* LogLevelName(LogLevel level);

}  // namespace korvex::net
