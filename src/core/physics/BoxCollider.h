#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/TransformWatcher.h"

namespace korvex {

class TriggerSystem;

// An oriented box in its object's frame. Contacts are reported for overlapping pairs where at
// least one box is a trigger; switching the collider off ends its contacts.
class BoxCollider : public Component, private TransformWatcher {
public:
    BoxCollider() = default;
    BoxCollider(Vec3 center_, Vec3 size_, bool trigger)
        : center(center_), size(size_), isTrigger(trigger) {}
    ~BoxCollider() override;

    // Given at construction; later changes go through the setters, which tell the trigger pass.
    Vec3 center;
    Vec3 size = Vec3::One();
    bool isTrigger = false;
    void SetCenter(const Vec3& c);
    void SetSize(const Vec3& s);
    void SetTrigger(bool trigger);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TriggerSystem;
    void OnTransformChanged() override;
    void Leave();

    TriggerSystem* system_ = nullptr;  // set while registered
    std::uint32_t slot_ = 0xffffffffu;
};

}  // namespace korvex
