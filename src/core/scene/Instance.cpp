/*
 * Keeps a per-thread pointer to the running scene and resolves manager slots through it; slot
 * numbers come from one process-wide counter.
 */
#include "core/scene/Instance.h"

#include <atomic>

#include "core/scene/Scene.h"

namespace korvex {

namespace {
thread_local Scene* running = nullptr;
std::atomic<std::size_t> nextSlot{0};
}  // namespace

Scene* RunningScene() {
    return running;
}

RunningSceneScope::RunningSceneScope(Scene& scene) : previous_(running) {
    running = &scene;
}

// Restores the previous scene, not null, so nested scopes unwind correctly.
RunningSceneScope::~RunningSceneScope() {
    running = previous_;
}

namespace detail {
std::size_t NewInstanceSlotId() {
    return nextSlot.fetch_add(1);
}

void* InstanceInRunningScene(std::size_t slot) {
    return running != nullptr ? running->InstanceAt(slot) : nullptr;
}
}  // namespace detail

}  // namespace korvex
