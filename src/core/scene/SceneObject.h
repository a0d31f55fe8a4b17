#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Handle.h"
#include "core/scene/Transform.h"

namespace korvex {

class Scene;

// A node of the scene: name, tag, layer, active flag, transform and components.
class SceneObject : public Trackable {
public:
    SceneObject(Scene& scene, std::string name, std::uint64_t id);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // The components of this object are created (OnCreate) with the build or when added, even
    // while the object is switched off: a screen that starts hidden can still hold a manager that
    // others reach through its Instance. OnEnable still waits until the object is active.
    bool createWhileInactive = false;

    Transform& Xform() { return transform_; }
    const Transform& Xform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }
    std::uint64_t Id() const { return id_; }

    bool ActiveSelf() const { return activeSelf_; }
    // Own flag and every ancestor's.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // Destroy was called on this object or an ancestor; it goes at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyRequested_)
                return t;
        }
        return nullptr;
    }

    // First T on this object or a descendant (depth first), active ones only unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children()) {
            if (T* t = c->Object().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (Transform* c : transform_.Children())
            c->Object().GetComponentsInChildren(out, includeInactive);
    }

    // First T on this object or an ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
            if (T* c = t->Object().GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged(bool wasActiveInHierarchy);

    Scene* scene_;
    std::uint64_t id_;
    Transform transform_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace korvex
