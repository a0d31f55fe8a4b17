#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace korvex::test {

// A UDP relay on the loopback address that loses and delays datagrams in both directions:
// each is dropped with probability `loss`, the others are held for a uniform
// delay in [delayMs - jitterMs, delayMs + jitterMs] (so they also overtake each other).
// Every client address gets its own socket towards the server, as behind a NAT.
class LossyRelay {
public:
    LossyRelay(std::uint16_t serverPort, double loss, int delayMs, int jitterMs, unsigned seed = 1);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    std::uint16_t Port() const { return port_; }
    std::uint64_t Forwarded() const { return forwarded_; }
    std::uint64_t Dropped() const { return dropped_; }

private:
    void Run(std::uint16_t serverPort, double loss, int delayMs, int jitterMs, unsigned seed);

    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> forwarded_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::thread thread_;
};

}  // namespace korvex::test
