#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math/Mat4.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/TransformWatcher.h"

namespace korvex {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object, relative to its parent.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    Transform& Root();
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Child by index, or nullptr when out of range.
    Transform* Child(int index) const;
    // Direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform& ancestor) const;
    const std::vector<Transform*>& Children() const { return children_; }

    // Local space.
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return localRotation_; }
    // Stored normalised; a quaternion with no direction (all zero) is stored as identity.
    void SetLocalRotation(const Quat& q);
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    // Both at once: one change for watchers and children instead of two.
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }

    // World space.
    // A root's world pose is its local one: read without building the matrix.
    Vec3 Position() const {
        return parent_ == nullptr ? localPosition_ : WorldMatrix().Translation();
    }
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 LossyScale() const;
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    const Mat4& WorldMatrix() const;

    // Moves by delta; in Self space delta is along the object's own axes (not scaled).
    void Translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler angles about the object's own axes (Self) or the world axes.
    void Rotate(const Vec3& eulerDeg, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& target, const Vec3& up = Vec3::Up());

    Vec3 TransformPoint(const Vec3& local) const { return WorldMatrix().MultiplyPoint(local); }
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    // A world point expressed in this object's own frame.
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 InverseTransformDirection(const Vec3& world) const { return Rotation().Inverse() * world; }

    // The watcher hears of pose changes, with this tag, until it calls Unwatch (before it goes).
    void Watch(TransformWatcher& watcher, std::uint32_t tag);
    void Unwatch(TransformWatcher& watcher, std::uint32_t tag);

private:
    friend class Scene;
    void MarkDirty();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    struct Watching {
        TransformWatcher* watcher = nullptr;
        std::uint32_t tag = 0;
    };
    // The first inline: most watched transforms have one, and it is told on every move.
    Watching watch_;
    std::vector<Watching> moreWatches_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    mutable bool dirty_ = true;
    mutable Mat4 world_;
    mutable Quat worldRotation_;
};

}  // namespace korvex
