/*
 * Keeps repeated offences from flooding the log. Note writes the first offence of an address and
 * kind at once and only counts the ones after it; Flush, which has to be called regularly, turns
 * each count into one line per interval. Five offences in a row give one line from Note and one
 * from Flush saying 4 more.
 */
#include "net/server/OffenceLog.h"

namespace korvex::net {

namespace {
constexpr const char* kOtherAddresses = "other addresses";
}  // namespace

void OffenceLog::Emit(LogLevel level, const LogEvent& event) const {
    if (sink_ && level <= level_) sink_(level, event);
}

void OffenceLog::Note(const std::string& address, int kind, LogLevel level, const std::string& who,
                      const std::string& what, std::int64_t nowUs) {
    std::pair<std::string, int> key{address, kind};
    // Once the table is full, new addresses share one entry for each kind, which bounds its
    // growth. Addresses already in it keep their own count.
    if (!entries_.contains(key) && entries_.size() >= kMaxAddresses) key.first = kOtherAddresses;
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (fresh) {
        e.sinceUs = nowUs;
        // The level and text of the first offence also serve for the later summary.
        e.level = level;
        e.what = what;
        Emit(level, LogEvent("offence", who + " " + what +
                                            (key.first == kOtherAddresses
                                                 ? " (more addresses are counted together)"
                                                 : ""))
                        .With("who", who)
                        .With("address", address)
                        .With("code", kind)
                        .With("what", what));
        return;
    }
    ++e.more;
}

void OffenceLog::Flush(std::int64_t nowUs) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        if (nowUs - e.sinceUs < kIntervalUs) {
            ++it;
            continue;
        }
        if (e.more == 0) {
            // A quiet interval forgets the entry, which makes room and lets the next offence be
            // logged at once again.
            it = entries_.erase(it);
            continue;
        }
        Emit(e.level, LogEvent("offences_counted",
                               it->first.first + ": " + std::to_string(e.more) + " more times in " +
                                   std::to_string(kIntervalUs / 1'000'000) + " s: " + e.what)
                          .With("address", it->first.first)
                          .With("code", it->first.second)
                          .With("count", e.more)
                          .With("seconds", kIntervalUs / 1'000'000)
                          .With("what", e.what));
        // The entry stays and starts a new interval, so an address that goes on offending is only
        // counted.
        e.more = 0;
        e.sinceUs = nowUs;
        ++it;
    }
}

}  // namespace korvex::net
