#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "core/time/Coroutine.h"

namespace korvex {

class Behaviour;
class RoutineScheduler;

// Identifies a started routine; empty (0) when nothing was started.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a coroutine that runs a step per frame or waits, owned by a behaviour.
// Write it as a member returning Routine and co_await NextFrame(), Wait(s), WaitRealtime(s),
// EndOfFrame() or WaitFor(handle).
class Routine {
public:
    enum class WaitKind { None, NextFrame, Scaled, Realtime, EndOfFrame, Other };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        WaitKind kind = WaitKind::None;
        int eligibleFrame = 0;
        double since = 0;
        double duration = 0;
        std::uint64_t waitFor = 0;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using CoHandle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(CoHandle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    CoHandle Release() {
        CoHandle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    CoHandle handle_ = nullptr;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

struct WaitAwaiter {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

struct WaitForAwaiter {
    RoutineHandle other;
    bool await_ready() const noexcept;
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
    RoutineScheduler* scheduler;
};

// Resume at the next frame's routine step.
inline NextFrameAwaiter NextFrame() {
    return {};
}
// Resume once at least `seconds` of scaled time have passed (never while time is paused).
inline WaitAwaiter Wait(double seconds) {
    return {seconds, false};
}
// Resume once at least `seconds` of real time have passed, whatever the time scale.
inline WaitAwaiter WaitRealtime(double seconds) {
    return {seconds, true};
}
// Resume after this frame has been rendered.
inline EndOfFrameAwaiter EndOfFrame() {
    return {};
}

// Runs routines at the routine step (5) and the end-of-frame step (8) of each frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first suspension.
    RoutineHandle Start(Routine routine, const Behaviour* owner);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    WaitForAwaiter WaitFor(RoutineHandle handle) { return {handle, this}; }
    std::size_t Count() const;

    // Frame clock, set by the scene before each step.
    void SetClock(int frame, double scaledTime, double realTime) {
        frame_ = frame;
        scaledTime_ = scaledTime;
        realTime_ = realTime;
    }
    void ResumeTimed();
    void ResumeEndOfFrame();
    void Clear();

    int Frame() const { return frame_; }
    double ScaledTime() const { return scaledTime_; }
    double RealTime() const { return realTime_; }
    bool InEndOfFramePass() const { return inEndOfFrame_; }

private:
    struct Entry {
        std::uint64_t id;
        Routine::CoHandle handle;
        const Behaviour* owner;
        bool stopped = false;
        bool running = false;
    };
    bool Ready(const Entry& e, bool endOfFramePass) const;
    void ResumeEntry(Entry& e);
    // A routine that waits for another goes on in the step in which the other ends, whichever
    // of the two was started first.
    void ResumeWaitersOf(std::uint64_t id);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int frame_ = 0;
    double scaledTime_ = 0;
    double realTime_ = 0;
    bool inEndOfFrame_ = false;
    int depth_ = 0;
};

}  // namespace korvex
