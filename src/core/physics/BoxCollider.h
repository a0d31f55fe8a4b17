#pragma once

#include "core/math/Vec3.h"
#include "core/scene/Component.h"

namespace korvex {

// An oriented box in its object's frame. Contacts are reported for overlapping pairs where at
// least one box is a trigger; switching the collider off ends its contacts.
class BoxCollider : public Component {
public:
    BoxCollider() = default;
    BoxCollider(Vec3 center_, Vec3 size_, bool trigger)
        : center(center_), size(size_), isTrigger(trigger) {}

    Vec3 center;
    Vec3 size = Vec3::One();
    bool isTrigger = false;

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace korvex
