/*
 * Works out whether an object is active from its own flag and its ancestors', and tells the scene
 * when that result changes.
 */
#include "core/scene/SceneObject.h"

#include "core/scene/Scene.h"

namespace korvex {

SceneObject::SceneObject(Scene& scene, std::string name_, std::uint64_t id)
    : name(std::move(name_)), scene_(&scene), id_(id), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
        if (!t->Object().activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Compared before and after: switching on a child of an inactive parent gives false both
    // times, so no handlers run.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    bool now = ActiveInHierarchy();
    if (was != now) scene_->ApplyActiveChange(*this, now);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    scene_->AttachComponent(*this, std::move(component));
}

// The caller passes the state from before the move, since the old ancestors can no longer be
// walked here.
void SceneObject::OnParentChanged(bool wasActiveInHierarchy) {
    bool now = ActiveInHierarchy();
    if (now != wasActiveInHierarchy) scene_->ApplyActiveChange(*this, now);
}

}  // namespace korvex
