#pragma once

#include <chrono>

namespace korvex {

// Measures frame times and holds frames to a target rate by sleeping out the rest of each one:
// the window's frame-rate target, and a headless run paced to the wall clock (--realtime).
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    FramePacer() : start_(Clock::now()), frameStart_(start_) {}
    // Starts a frame; returns the real seconds since the previous one began.
    double BeginFrame();
    // Sleeps until 1/targetRate after the frame began (nothing when the rate is <= 0).
    void EndFrame(int targetRate);
    // Sleeps until `seconds` after the frame began (nothing when it is <= 0).
    void EndFrameAfter(double seconds);

    long Frames() const { return frames_; }
    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    Clock::time_point start_;
    Clock::time_point frameStart_;
    Clock::time_point deadline_;
    long frames_ = 0;
};

}  // namespace korvex
