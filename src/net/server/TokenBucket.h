#pragma once

#include <algorithm>
#include <cstdint>

#include "net/server/ServerSettings.h"

namespace korvex::net {

// A rate limit: holds up to `burst` tokens, refilled at `perSecond`; each message takes one.
class TokenBucket {
public:
    void Reset(const RateLimit& limit, std::int64_t nowUs) {
        limit_ = limit;
        tokens_ = limit.burst;
        lastUs_ = nowUs;
    }
    bool Take(std::int64_t nowUs) {
        if (nowUs > lastUs_) {
            tokens_ =
                std::min(limit_.burst,
                         tokens_ + limit_.perSecond * static_cast<double>(nowUs - lastUs_) / 1e6);
            lastUs_ = nowUs;
        }
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

private:
    RateLimit limit_;
    double tokens_ = 0;
    std::int64_t lastUs_ = 0;
};

}  // namespace korvex::net
