#include "core/physics/BoxCollider.h"

#include "core/scene/Scene.h"

namespace korvex {

void BoxCollider::OnCreate() {
    GetScene().Triggers().Register(*this);
}

void BoxCollider::OnDestroy() {
    GetScene().Triggers().Unregister(*this);
}

}  // namespace korvex
