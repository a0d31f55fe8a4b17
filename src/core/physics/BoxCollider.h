#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"

namespace korvex {

class TriggerSystem;

// An oriented box in its object's frame. Contacts are reported for overlapping pairs where at
// least one box is a trigger; switching the collider off ends its contacts.
class BoxCollider : public Component {
public:
    BoxCollider() = default;
    BoxCollider(Vec3 center, Vec3 size, bool trigger)
        : center_(center), size_(size), trigger_(trigger) {}
    ~BoxCollider() override;

    // The shape, read-only: the trigger pass keeps its own copy, which the setters update.
    const Vec3& center = center_;
    const Vec3& size = size_;
    const bool& isTrigger = trigger_;
    void SetCenter(const Vec3& c);
    void SetSize(const Vec3& s);
    void SetTrigger(bool trigger);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TriggerSystem;
    void Reshaped();
    void Leave();

    Vec3 center_;
    Vec3 size_ = Vec3::One();
    bool trigger_ = false;
    TriggerSystem* system_ = nullptr;  // set while registered
    std::uint32_t slot_ = 0xffffffffu;
};

}  // namespace korvex
