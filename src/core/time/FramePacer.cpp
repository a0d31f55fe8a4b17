#include "core/time/FramePacer.h"

#include <thread>

namespace korvex {

double FramePacer::BeginFrame() {
    Clock::time_point now = Clock::now();
    double dt =
        frames_ == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - frameStart_).count();
    frameStart_ = now;
    ++frames_;
    return dt;
}

void FramePacer::EndFrame(int targetRate) {
    if (targetRate > 0) EndFrameAfter(1.0 / targetRate);
}

void FramePacer::EndFrameAfter(double seconds) {
    if (!(seconds > 0)) return;
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Deadlines follow each other so the average rate holds even when sleeps overshoot, but a
    // frame that ran late does not make the next ones rush to catch up.
    Clock::time_point now = Clock::now();
    deadline_ = (deadline_ + period < now || deadline_ > now + period) ? frameStart_ + period
                                                                       : deadline_ + period;
    if (deadline_ <= now) return;
    // Sleep most of the way, then spin the last moment: sleeps wake late by up to a millisecond.
    auto spinFrom = deadline_ - std::chrono::microseconds(1500);
    if (now < spinFrom) std::this_thread::sleep_until(spinFrom);
    while (Clock::now() < deadline_)
        std::this_thread::yield();
}

}  // namespace korvex
