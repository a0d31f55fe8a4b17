#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "net/server/ServerLog.h"

namespace korvex::net {

// Rule breakers in aggregate, so that a flood cannot fill the log: the first offence of an
// address and kind is logged at once, the ones after it are counted and told in one line when
// the interval ends. A steady offender therefore costs one line per interval.
class OffenceLog {
public:
    static constexpr std::int64_t kIntervalUs = 10'000'000;
    // Addresses followed at once; offences of any more are counted under one entry.
    static constexpr std::size_t kMaxAddresses = 1024;

    void SetSink(LogSink sink, LogLevel level) {
        sink_ = std::move(sink);
        level_ = level;
    }
    // `who` offended (the connection), `what` it did; `kind` groups offences (an error code).
    void Note(const std::string& address, int kind, LogLevel level, const std::string& who,
              const std::string& what, std::int64_t nowUs);
    // The counts of the intervals that have ended.
    void Flush(std::int64_t nowUs);

private:
    struct Entry {
        std::int64_t sinceUs = 0;
        std::uint64_t more = 0;  // offences after the one logged in this interval
        LogLevel level = LogLevel::Warn;
        std::string what;  // the first offence's, for the count
    };
    void Emit(LogLevel level, const LogEvent& event) const;

    LogSink sink_;
    LogLevel level_ = LogLevel::Info;
    std::map<std::pair<std::string, int>, Entry> entries_;
};

}  // namespace korvex::net
