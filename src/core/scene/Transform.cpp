/*
 * Keeps the parent and child links and local poses of scene objects, and derives world poses from
 * them on demand. The setters store local values and call MarkDirty, which tells watchers and
 * invalidates the subtree; WorldMatrix later rebuilds the cached matrix and rotation, bringing the
 * ancestors up to date on the way. World-space setters convert into the parent's frame and end in
 * the local setters. A dirty transform never has a clean descendant, and both MarkDirty and
 * WorldMatrix keep it so.
 */
#include "core/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "core/scene/SceneObject.h"

namespace korvex {

namespace {
// Normalising a rotation that is a unit one to float precision already (the common case: it
// came from another transform or from Euler angles) only costs a square root and divisions.
Quat Unit(const Quat& q) {
    const float d = Quat::Dot(q, q);
    return d > 1 - 1e-6f && d < 1 + 1e-6f ? q : q.Normalized();
}
}  // namespace

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent != nullptr && parent->IsChildOf(*this)) return;  // would make a cycle
    Vec3 pos;
    Quat rot;
    Vec3 scale;
    // The world pose has to be read while parent_ is still the old parent.
    if (worldPositionStays) {
        pos = Position();
        rot = Rotation();
        scale = LossyScale();
    }
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    // Taken before the link changes, so that OnParentChanged can compare the old state with the
    // new one.
    bool wasActive = owner_->ActiveInHierarchy();
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // parent_ is the new parent by now, so these setters convert the saved pose into its
        // frame.
        SetPosition(pos);
        SetRotation(rot);
        // World scale 2 under a parent of scale 4 gives local scale 0.5. On an axis where the
        // parent is flat no quotient exists, and the world value is stored as it is.
        Vec3 ps = parent_ != nullptr ? parent_->LossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        SetLocalScale({safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)});
    }
    // Without worldPositionStays no setter has run, yet the world pose moved with the new parent.
    MarkDirty();
    owner_->OnParentChanged(wasActive);
}

Transform* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// With duplicate names the first in sibling order wins.
Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->owner_->name == name) return c;
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the size is that of the other siblings: with three children a
    // huge index becomes 2, the end. The pose doesn't depend on the order, so nothing is marked
    // dirty.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::MarkDirty() {
    // watch_ is filled first and refilled by Unwatch, so when it is empty moreWatches_ is empty
    // too.
    if (watch_.watcher != nullptr) {
        watch_.watcher->OnTransformChanged(watch_.tag);
        for (const Watching& w : moreWatches_)
            w.watcher->OnTransformChanged(w.tag);
    }
    // Invariant: a dirty transform has only dirty descendants, whose watchers were told when
    // they became dirty.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::Watch(TransformWatcher& watcher, std::uint32_t tag) {
    if (watch_.watcher == nullptr) {
        watch_ = {&watcher, tag};
    } else {
        moreWatches_.push_back({&watcher, tag});
    }
}

void Transform::Unwatch(TransformWatcher& watcher, std::uint32_t tag) {
    auto same = [&](const Watching& w) { return w.watcher == &watcher && w.tag == tag; };
    if (same(watch_)) {
        if (moreWatches_.empty()) {
            watch_ = {};
        } else {
            // The last extra watch moves into the inline slot, so watchers aren't told in a fixed
            // order.
            watch_ = moreWatches_.back();
            moreWatches_.pop_back();
        }
    } else {
        std::erase_if(moreWatches_, same);
    }
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = Unit(q);
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = Unit(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::WorldMatrix() const {
    if (dirty_) {
        Mat4 local = Mat4::Trs(localPosition_, localRotation_, localScale_);
        if (parent_ != nullptr) {
            // The parent is rebuilt first if it is dirty, so a transform never becomes clean under
            // a dirty ancestor.
            world_ = parent_->WorldMatrix() * local;
            // Multiplied up separately because the matrix columns also carry scale; normalising
            // stops rounding errors from growing with depth.
            worldRotation_ = (parent_->Rotation() * localRotation_).Normalized();
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Quat Transform::Rotation() const {
    if (parent_ == nullptr) return localRotation_;
    // Called for its side effect: it refreshes worldRotation_.
    WorldMatrix();
    return worldRotation_;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so local is the parent's inverse * world.
    SetLocalRotation(parent_ != nullptr ? parent_->Rotation().Inverse() * q : q);
}

Vec3 Transform::LossyScale() const {
    const Mat4& w = WorldMatrix();
    auto sign = [](float v) { return v < 0 ? -1.0f : 1.0f; };
    Vec3 s{w.Column(0).Magnitude(), w.Column(1).Magnitude(), w.Column(2).Magnitude()};
    // Keep the sign of a mirrored local scale.
    return {s.x * sign(localScale_.x), s.y * sign(localScale_.y), s.z * sign(localScale_.z)};
}

// Works down from the root, undoing position, rotation and scale in the reverse order of Trs. With
// position 10, no rotation and scale 2, world 14 becomes 2; an axis with zero scale gives 0.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    Vec3 q = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {safeDiv(q.x, localScale_.x), safeDiv(q.y, localScale_.y), safeDiv(q.z, localScale_.z)};
}

void Transform::Translate(const Vec3& delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDeg, Space space) {
    Quat r = Quat::Euler(eulerDeg);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    // Swings the offset from the point: at x = 3, turning 180 degrees about the y axis through x =
    // 1 ends at x = -1.
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - Position();
    // Closer than about 1e-6 there is no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

}  // namespace korvex
