#include "app/korvex-server/LogWriter.h"

#include <cstdio>
#include <ctime>

#include "core/services/Json.h"

namespace korvex::serverapp {

namespace {

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string FormatLogLine(LogFormat format, net::LogLevel level, const net::LogEvent& event,
                          std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    char stamp[40];
    if (format == LogFormat::Text) {
        localtime_r(&seconds, &parts);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
        return std::string(stamp) + " " + net::LogLevelName(level) + " " + Printable(event.text) +
               "\n";
    }
    gmtime_r(&seconds, &parts);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &parts);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() %
        1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>((millis + 1000) % 1000));
    std::string out = "{\"time\":\"" + std::string(stamp) + fraction + "\",\"level\":\"" +
                      net::LogLevelName(level) + "\",\"event\":" + Json::Quote(event.event) +
                      ",\"message\":" + Json::Quote(event.text);
    for (const net::LogField& field : event.fields) {
        out += "," + Json::Quote(field.name) + ":";
        out += field.literal ? field.value : Json::Quote(field.value);
    }
    out += "}\n";
    return out;
}

}  // namespace korvex::serverapp
