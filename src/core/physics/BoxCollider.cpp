/*
 * Keeps the scene's trigger system in step with a box collider: registered on creation, live while
 * enabled, told of each shape change. Before registration the setters only store their values.
 */
#include "core/physics/BoxCollider.h"

#include "core/scene/Scene.h"

namespace korvex {

BoxCollider::~BoxCollider() {
    Leave();
}

void BoxCollider::SetCenter(const Vec3& c) {
    center_ = c;
    Reshaped();
}

void BoxCollider::SetSize(const Vec3& s) {
    size_ = s;
    Reshaped();
}

void BoxCollider::SetTrigger(bool trigger) {
    trigger_ = trigger;
    Reshaped();
}

void BoxCollider::Reshaped() {
    if (system_ != nullptr) system_->Reshape(*this);
}

void BoxCollider::OnCreate() {
    system_ = &GetScene().Triggers();
    system_->Register(*this);
}

void BoxCollider::OnEnable() {
    if (system_ != nullptr) system_->SetLive(*this, true);
}

void BoxCollider::OnDisable() {
    if (system_ != nullptr) system_->SetLive(*this, false);
}

void BoxCollider::OnDestroy() {
    Leave();
}

void BoxCollider::Leave() {
    if (system_ == nullptr) return;
    TriggerSystem* system = system_;
    // Cleared first, so the destructor's Leave() after OnDestroy() finds null and does not
    // unregister twice.
    system_ = nullptr;
    system->Unregister(*this);
}

}  // namespace korvex
