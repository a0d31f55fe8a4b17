/*
 * Runs coroutines in step with a frame clock. Suspending on an awaiter records in the coroutine's
 * promise what it waits for and the first frame in which it may go on; ResumeTimed and
 * ResumeEndOfFrame compare those records with the clock, which must be set beforehand, and resume
 * what is due. While a routine is on the call stack, stopped entries are only marked, and they are
 * erased after it has unwound.
 */
#include "core/time/Routine.h"

#include <algorithm>

namespace korvex {

namespace {
// Waits resume within a microsecond of their target so that a whole number of fixed frames
// reaches a wait exactly despite floating-point accumulation.
constexpr double kWaitTolerance = 1e-6;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void NextFrameAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    p.kind = Routine::WaitKind::NextFrame;
    p.eligibleFrame = p.scheduler->Frame() + 1;
}

void WaitAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    p.kind = realtime ? Routine::WaitKind::Realtime : Routine::WaitKind::Scaled;
    // The frame limit applies besides the time, so even a wait of 0 seconds lets the current frame
    // pass.
    p.eligibleFrame = p.scheduler->Frame() + 1;
    p.since = realtime ? p.scheduler->RealTime() : p.scheduler->ScaledTime();
    p.duration = seconds;
}

void EndOfFrameAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    p.kind = Routine::WaitKind::EndOfFrame;
    // Asked for before the end-of-frame pass, it resumes in that same frame. Asked for during the
    // pass it moves on by one frame; otherwise a routine started in the pass, appended behind the
    // loop's index, would be resumed again in it.
    p.eligibleFrame = p.scheduler->Frame() + (p.scheduler->InEndOfFramePass() ? 1 : 0);
}

bool WaitForAwaiter::await_ready() const noexcept {
    // An empty handle or an ended routine does not suspend the caller at all.
    return !scheduler->IsRunning(other);
}

void WaitForAwaiter::await_suspend(Routine::CoHandle h) const {
    auto& p = h.promise();
    p.kind = Routine::WaitKind::Other;
    p.eligibleFrame = p.scheduler->Frame() + 1;
    p.waitFor = other.id;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Behaviour* owner) {
    // Ownership moves to the entry; otherwise the destructor of `routine` would destroy the
    // coroutine too.
    Routine::CoHandle h = routine.Release();
    if (!h) return {};
    // Must precede the first resume, because the awaiters find the scheduler through the promise.
    h.promise().scheduler = this;
    entries_.push_back(std::make_unique<Entry>(Entry{nextId_++, h, owner}));
    Entry* e = entries_.back().get();
    RoutineHandle result{e->id};
    ResumeEntry(*e);
    Compact();
    return result;
}

void RoutineScheduler::ResumeEntry(Entry& e) {
    e.running = true;
    ++depth_;
    e.handle.resume();
    --depth_;
    e.running = false;
    // A routine stopped during its own step was only marked, as a coroutine must not be destroyed
    // while it runs; its frame is released here.
    if (e.handle.done() || e.stopped) {
        e.handle.destroy();
        e.handle = nullptr;
        e.stopped = true;
        // Comes after the entry is marked stopped, so IsRunning already answers false to the
        // waiters.
        ResumeWaitersOf(e.id);
    }
}

// Works through chains: if A waits for B and B for C, the end of C resumes B, and if B then ends,
// A follows in the same step. A waiter that began waiting in this frame is left to a later
// ResumeTimed.
void RoutineScheduler::ResumeWaitersOf(std::uint64_t id) {
    // Index loop: resuming a waiter may start routines and grow the list.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* w = entries_[i].get();
        if (w->stopped || w->running || w->handle.promise().kind != Routine::WaitKind::Other ||
            w->handle.promise().waitFor != id || w->handle.promise().eligibleFrame > frame_)
            continue;
        ResumeEntry(*w);
    }
}

// Waiters are not resumed from here; ResumeTimed picks them up once Ready sees that their target
// no longer runs.
void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id && !e->stopped) {
            e->stopped = true;
            if (!e->running) {
                e->handle.destroy();
                e->handle = nullptr;
            }
        }
    }
    Compact();
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner) {
    for (auto& e : entries_) {
        if (e->owner == owner && !e->stopped) {
            e->stopped = true;
            if (!e->running) {
                e->handle.destroy();
                e->handle = nullptr;
            }
        }
    }
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& e : entries_) {
        // Ids are not reused, so the first match decides; an entry already erased counts as ended.
        if (e->id == handle.id) return !e->stopped;
    }
    return false;
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFramePass) const {
    if (e.stopped || e.running) return false;
    const auto& p = e.handle.promise();
    if (p.eligibleFrame > frame_) return false;
    switch (p.kind) {
        case Routine::WaitKind::EndOfFrame:
            return endOfFramePass;
        case Routine::WaitKind::NextFrame:
            return !endOfFramePass;
        case Routine::WaitKind::Scaled:
            return !endOfFramePass && scaledTime_ - p.since >= p.duration - kWaitTolerance;
        case Routine::WaitKind::Realtime:
            return !endOfFramePass && realTime_ - p.since >= p.duration - kWaitTolerance;
        case Routine::WaitKind::Other:
            return !endOfFramePass && !IsRunning(RoutineHandle{p.waitFor});
        case Routine::WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeTimed() {
    // Index loop: routines started during the pass are appended and are not yet eligible.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (Ready(*e, false)) ResumeEntry(*e);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    // EndOfFrameAwaiter reads this flag to choose between this frame and the next.
    inEndOfFrame_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (Ready(*e, true)) ResumeEntry(*e);
    }
    inEndOfFrame_ = false;
    Compact();
}

void RoutineScheduler::Compact() {
    if (depth_ > 0) return;  // an entry may still be on the call stack
    std::erase_if(entries_, [](const auto& e) { return e->stopped && !e->running; });
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        if (e->handle) e->handle.destroy();
        e->handle = nullptr;
        e->stopped = true;
    }
    entries_.clear();
}

}  // namespace korvex
