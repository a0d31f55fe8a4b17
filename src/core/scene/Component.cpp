/*
 * Passes a component's requests on to its object and scene, and runs the scene's enable or disable
 * step when the component is switched. The scene is reached through object_, which must be set
 * before such a call.
 */
#include "core/scene/Component.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace korvex {

Transform& Component::Xform() const {
    return object_->Xform();
}

Scene& Component::GetScene() const {
    return object_->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is kept even when no hook runs here, as before creation or under an inactive
    // object.
    if (!created_ || inBuildBatch_ || !object_->ActiveInHierarchy()) return;
    RunningSceneScope running(GetScene());
    if (enabled) {
        GetScene().EnableComponent(*this);
    } else {
        GetScene().DisableComponent(*this);
    }
}

void Component::PublishAt(std::size_t slot, void* self) {
    GetScene().PublishInstance(slot, self);
}

void Component::RetractAt(std::size_t slot, const void* self) {
    GetScene().RetractInstance(slot, self);
}

}  // namespace korvex
