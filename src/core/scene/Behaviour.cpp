/*
 * Forwards a behaviour's routine and time requests to its scene. Each routine is started with this
 * behaviour as its owner, which is what StopAllRoutines goes by, while stopping or awaiting a
 * single one goes by its handle.
 */
#include "core/scene/Behaviour.h"

#include "core/scene/Scene.h"

namespace korvex {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return GetScene().Routines().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    GetScene().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    GetScene().Routines().StopOwnedBy(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return GetScene().Routines().IsRunning(handle);
}

WaitForAwaiter Behaviour::WaitFor(RoutineHandle handle) const {
    return GetScene().Routines().WaitFor(handle);
}

const Time& Behaviour::GetTime() const {
    return GetScene().GetTime();
}

}  // namespace korvex
