#pragma once

#include <cstdint>

#include "core/scene/Handle.h"
#include "core/scene/Instance.h"

namespace korvex {

class Scene;
class SceneObject;
class Transform;

// Something attached to a scene object. The hooks are called by the scene on the main thread:
// OnCreate once (when created active, or when first activated), OnEnable/OnDisable whenever the
// component becomes active-and-enabled or stops being so, OnDestroy once before deletion.
class Component : public Trackable {
public:
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Transform& Xform() const;
    Scene& GetScene() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // May be called back by the engine (trigger contacts): switched on (OnEnable has run and
    // OnDisable has not since) and not being destroyed. False throughout a scene's teardown.
    bool ReceivesCallbacks() const { return enabledState_ && !destroyRequested_; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Creation order within the scene; stable and unique.
    std::uint64_t Order() const { return order_; }

protected:
    // A manager makes itself its scene's `T::Instance` (in OnCreate) and gives the slot up (in
    // OnDestroy). A later manager of the same class in the same scene takes the slot over.
    template <class T>
    void PublishInstance(T* self) {
        PublishAt(InstanceSlotId<T>(), self);
    }
    template <class T>
    void RetractInstance(T* self) {
        RetractAt(InstanceSlotId<T>(), self);
    }

private:
    void PublishAt(std::size_t slot, void* self);
    void RetractAt(std::size_t slot, const void* self);

    friend class SceneObject;
    friend class Scene;

    SceneObject* object_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledState_ = false;  // OnEnable called and not yet matched by OnDisable
    bool destroyRequested_ = false;
    bool inBuildBatch_ = false;  // created inside BeginBuild/EndBuild, hooks not run yet
    bool isBehaviour_ = false;
};

}  // namespace korvex
