#include "core/physics/BoxCollider.h"

#include "core/scene/Scene.h"

namespace korvex {

BoxCollider::~BoxCollider() {
    Leave();
}

void BoxCollider::SetCenter(const Vec3& c) {
    center = c;
    if (system_ != nullptr) system_->Changed(slot_);
}

void BoxCollider::SetSize(const Vec3& s) {
    size = s;
    if (system_ != nullptr) system_->Changed(slot_);
}

void BoxCollider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    if (system_ != nullptr) system_->Changed(slot_);
}

void BoxCollider::OnCreate() {
    system_ = &GetScene().Triggers();
    system_->Register(*this);
    Xform().Watch(*this);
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

void BoxCollider::OnTransformChanged() {
    system_->Changed(slot_);
}

void BoxCollider::Leave() {
    if (system_ == nullptr) return;
    Xform().Unwatch(*this);
    TriggerSystem* system = system_;
    system_ = nullptr;
    system->Unregister(*this);
}

}  // namespace korvex
