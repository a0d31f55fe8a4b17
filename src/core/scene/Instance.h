#pragma once

#include <cstddef>

namespace korvex {

class Scene;

// The scene whose code runs on this thread: set by the scene itself at each entry point (build,
// frame, queued events, activation changes, teardown) and by RunningSceneScope. Several scenes
// can live in one process (two players' games and a room server in one test); each manager
// belongs to exactly one of them.
Scene* RunningScene();

// Makes `scene` the running scene until the scope ends; scopes nest.
class RunningSceneScope {
public:
    explicit RunningSceneScope(Scene& scene);
    ~RunningSceneScope();
    RunningSceneScope(const RunningSceneScope&) = delete;
    RunningSceneScope& operator=(const RunningSceneScope&) = delete;

private:
    Scene* previous_;
};

namespace detail {
std::size_t NewInstanceSlotId();
void* InstanceInRunningScene(std::size_t slot);
}  // namespace detail

// A dense id per manager class, the index of its slot in every scene.
template <class T>
std::size_t InstanceSlotId() {
    static const std::size_t id = detail::NewInstanceSlotId();
    return id;
}

// The static `Instance` of a manager class: reads as the manager of the running scene, or null
// when that scene has none (or no scene is running).
//
//     class GameManager : public Behaviour {
//     public:
//         static constexpr InstanceSlot<GameManager> Instance{};
//         void OnCreate() override { PublishInstance(this); }
//         void OnDestroy() override { RetractInstance(this); }
//     };
template <class T>
class InstanceSlot {
public:
    T* Get() const { return static_cast<T*>(detail::InstanceInRunningScene(InstanceSlotId<T>())); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
};

}  // namespace korvex
