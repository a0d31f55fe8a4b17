#pragma once

namespace korvex {

// The clock of an animation that runs for a fixed time: a glide, a fade, a shrink. Each frame,
// Step(frame time) first tests for the end and only then advances, so the last step always
// reports a fraction of 1 and the animated value lands exactly on its target:
//
//     for (Tween t(0.5f); t.Step(GetTime().deltaTime); co_await NextFrame())
//         camera.SetLocalPosition(t.Between(start, target));
class Tween {
public:
    explicit Tween(float duration) : duration_(duration) {}

    // False once the elapsed time has reached the duration; otherwise adds the frame time. The
    // first step always runs, so even a tween of no duration sets its target once.
    bool Step(float deltaTime) {
        if (stepped_ && elapsed_ >= duration_) return false;
        stepped_ = true;
        elapsed_ += deltaTime;
        return true;
    }
    // Elapsed time over the duration, clamped to 0..1 (1 for a duration of 0 or less).
    float Fraction() const {
        if (duration_ <= 0) return 1;
        const double f = elapsed_ / duration_;
        return f < 0 ? 0.0f : (f > 1 ? 1.0f : static_cast<float>(f));
    }
    // The value at this fraction between two of a kind with a static Lerp (Vec3, Color), and
    // exactly `to` once the fraction is 1.
    template <class T>
    T Between(const T& from, const T& to) const {
        return Fraction() >= 1 ? to : T::Lerp(from, to, Fraction());
    }
    float Elapsed() const { return static_cast<float>(elapsed_); }
    float Duration() const { return duration_; }

private:
    float duration_;
    // Summed in double: sixty frames of 1/60 s make a whole second, not a hair less.
    double elapsed_ = 0;
    bool stepped_ = false;
};

}  // namespace korvex
