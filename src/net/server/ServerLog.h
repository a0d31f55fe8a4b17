#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::net {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

// A detail of a log event: a name and a text, or a JSON literal (a whole number, true or false).
struct LogField {
    std::string name;
    std::string value;
    bool literal = false;
};

// What the server logs: the sentence of the text log, and for structured logs (JSON lines) a
// short fixed name of what happened with its details as fields. A bare sentence is an event
// named "message". Field names are lower case words; "time", "level", "event" and "message"
// are the log's own.
struct LogEvent {
    LogEvent(std::string sentence) : text(std::move(sentence)) {}  // NOLINT: a bare sentence
    LogEvent(const char* sentence) : text(sentence) {}             // NOLINT
    LogEvent(std::string eventName, std::string sentence)
        : event(std::move(eventName)), text(std::move(sentence)) {}

    LogEvent& With(std::string name, std::string value) & {
        fields.push_back({std::move(name), std::move(value), false});
        return *this;
    }
    template <std::integral T>
    LogEvent& With(std::string name, T value) & {
        if constexpr (std::same_as<T, bool>) {
            fields.push_back({std::move(name), value ? "true" : "false", true});
        } else {
            fields.push_back({std::move(name), std::to_string(value), true});
        }
        return *this;
    }
    LogEvent&& With(std::string name, std::string value) && {
        return std::move(With(std::move(name), std::move(value)));
    }
    template <std::integral T>
    LogEvent&& With(std::string name, T value) && {
        return std::move(With(std::move(name), value));
    }

    // A sink that takes the sentence alone (`const std::string&`) gets the text log's line.
    operator const std::string&() const { return text; }  // NOLINT

    std::string event = "message";
    std::string text;
    std::vector<LogField> fields;
};

using LogSink = std::function<void(LogLevel level, const LogEvent& event)>;

// "error", "warn", "info" or "debug".
bool ParseLogLevel(std::string_view text, LogLevel& out);
const char* LogLevelName(LogLevel level);

}  // namespace korvex::net
