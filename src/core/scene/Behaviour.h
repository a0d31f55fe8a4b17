#pragma once

#include "core/scene/Component.h"
#include "core/time/Routine.h"

namespace korvex {

class BoxCollider;
struct Time;

// A component that takes part in the frame: first frame, tick, late tick, trigger contacts and
// timed routines. Ticks run only while it is enabled and its object is active.
class Behaviour : public Component {
public:
    // Once, at the start of the first frame after the behaviour became active and enabled.
    virtual void OnFirstFrame() {}
    virtual void Tick() {}
    virtual void LateTick() {}
    // A trigger overlap with `other` began / ended (reported to behaviours on the collider's
    // object).
    virtual void OnTriggerContact(BoxCollider& /*other*/) {}
    virtual void OnTriggerEnd(BoxCollider& /*other*/) {}

    // Runs the routine at once up to its first suspension; it stops when this behaviour's
    // object is deactivated or destroyed, or by StopRoutine.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    // Awaitable that resumes once the given routine has ended, in the step it ends in.
    WaitForAwaiter WaitFor(RoutineHandle handle) const;
    // Starts a routine and awaits its end: one step of a longer sequence.
    WaitForAwaiter Run(Routine routine) { return WaitFor(StartRoutine(std::move(routine))); }

    const Time& GetTime() const;
    bool HasStarted() const { return started_; }

private:
    friend class Scene;
    bool started_ = false;
    bool firstFrameQueued_ = false;
};

}  // namespace korvex
