#include "driving/CarMotion.h"

#include "core/input/Input.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/scene/Transform.h"

namespace korvex::CarMotion {

void MoveForward(Transform& car, float speed, float dt) {
    car.Translate(Vec3::Forward() * (speed * dt), Space::Self);
}

float SteeringFromPointer(const Input& input, const Screen& screen) {
    if (!input.PointerHeld()) return 0;
    return input.PointerPosition().x > static_cast<float>(screen.width) / 2.0f ? 1.0f : -1.0f;
}

namespace {

// A part turned about one of its axes (0 x, 1 y, 2 z) by Rotate. Its angle is the one Rotate
// wrote while the part still has the rotation written then, else it is read back.
struct AxisPart {
    Transform& part;
    RigMemo::Angle* memo;
    Quat now;
    bool known;
    float degrees;

    AxisPart(Transform& p, RigMemo::Angle* m, int axis)
        : part(p),
          memo(m),
          now(p.LocalRotation()),
          known(m != nullptr && now == m->written),
          degrees(known ? m->degrees : now.EulerAngle(axis)) {}

    // The rotation is made only for an angle that changed; a part that keeps its rotation is not
    // set, so nothing hears of a change that is none. The angle is kept as a read-back gives it,
    // in [0, 360): one approaching 0 from below stops there instead of shrinking on into
    // subnormal floats, which are slow.
    template <class Rotation>
    void TurnTo(float to, Rotation rotation) {
        if (!(known && to == degrees)) {
            const Quat q = rotation(to);
            if (!(q == now)) part.SetLocalRotation(q);
        }
        if (memo != nullptr) *memo = {part.LocalRotation(), Mathf::NormalizeAngle(to)};
    }
};

Quat Yaw(float degrees) {
    return Quat::Euler(0, degrees, 0);
}
Quat Roll(float degrees) {
    return Quat::Euler(0, 0, degrees);
}

}  // namespace

void Rotate(Transform& car, const Rig& rig, const Tuning& tuning, const Variant& variant,
            float direction, float dt) {
    const bool steering = direction != 0;
    if (steering) {
        Vec3 e = car.EulerAngles();
        car.SetEulerAngles({e.x, e.y + direction * tuning.rotateSpeed * dt, e.z});
    }
    RigMemo* memo = rig.memo;

    if (rig.body != nullptr) {
        Transform& body = rig.body->Xform();
        const float target = steering ? tuning.driftAngle * direction : 0;
        const float t = (steering ? variant.steeringDriftRate : 5.0f) * dt;
        const Quat& now = body.LocalRotation();
        if (!(t > 0)) {
            // No time, no drift.
        } else if (now.x == 0 && now.z == 0) {
            // A yaw alone, as the drift always is: the slerp about one axis is a lerp of its
            // angle, which lands on the target once the fraction reaches 1.
            AxisPart drift(body, memo != nullptr ? &memo->drift : nullptr, 1);
            drift.TurnTo(t >= 1 ? target : Mathf::LerpAngle(drift.degrees, target, t), Yaw);
        } else {
            body.SetLocalRotation(Quat::Slerp(now, steering ? Yaw(target) : Quat::Identity(), t));
        }
    }

    if (rig.chassis != nullptr) {
        AxisPart lean(rig.chassis->Xform(), memo != nullptr ? &memo->lean : nullptr, 2);
        lean.TurnTo(Mathf::LerpAngle(lean.degrees, steering ? tuning.leanAngle * direction : 0,
                                     steering ? dt : 5.0f * dt),
                    Roll);
    }

    if (rig.wheels == nullptr) return;
    // Every wheel turns by the same spin about its own axes. The steering front wheels first take
    // the yaw toward their drift angle in place of their rotation, so they show no spin of
    // earlier frames.
    const float spinDegrees = tuning.speed * (steering ? 20.0f : 30.0f) * dt;
    const Quat spin = memo != nullptr && memo->spinDegrees == spinDegrees
                          ? memo->spin
                          : Quat::Euler(spinDegrees, 0, 0);
    if (memo != nullptr) {
        memo->spinDegrees = spinDegrees;
        memo->spin = spin;
    }
    const float steerTarget = steering ? tuning.driftAngle * direction : 0;
    const float steerRate = steering ? 10.0f * dt : 5.0f * dt;
    // Wheels of a kind that stand alike (they start alike and turn alike) come out alike: the
    // last one's result serves the next.
    struct Last {
        bool set = false;
        Quat before, after;
    } front, rear;
    for (std::size_t i = 0; i < rig.wheels->size(); ++i) {
        SceneObject* wheel = (*rig.wheels)[i].Get();
        if (wheel == nullptr) continue;
        Transform& w = wheel->Xform();
        const Quat now = w.LocalRotation();
        const bool steers = variant.frontWheelsSteer && i < 2;
        Last& last = steers ? front : rear;
        if (!(last.set && now == last.before)) {
            last.set = true;
            last.before = now;
            if (!steers) {
                last.after = now * spin;
            } else {
                RigMemo::Angle* steer = memo != nullptr ? &memo->steer : nullptr;
                const bool known = steer != nullptr && now == steer->written;
                const float from = known ? steer->degrees : now.EulerAngle(1);
                const float to = Mathf::LerpAngle(from, steerTarget, steerRate);
                const Quat yaw = known && to == from ? memo->steerYaw : Yaw(to);
                last.after = yaw * spin;
                if (steer != nullptr) {
                    *steer = {last.after, Mathf::NormalizeAngle(to)};
                    memo->steerYaw = yaw;
                }
            }
        }
        if (!(last.after == now)) w.SetLocalRotation(last.after);
    }
}

}  // namespace korvex::CarMotion
