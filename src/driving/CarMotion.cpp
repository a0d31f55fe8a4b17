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

void Rotate(Transform& car, const Rig& rig, const Tuning& tuning, const Variant& variant,
            float direction, float dt) {
    const bool steering = direction != 0;
    if (steering) {
        Vec3 e = car.EulerAngles();
        car.SetEulerAngles({e.x, e.y + direction * tuning.rotateSpeed * dt, e.z});
    }

    if (rig.body != nullptr) {
        Transform& body = rig.body->Xform();
        Quat target =
            steering ? Quat::Euler(0, tuning.driftAngle * direction, 0) : Quat::Identity();
        float rate = steering ? variant.steeringDriftRate : 5.0f;
        body.SetLocalRotation(Quat::Slerp(body.LocalRotation(), target, rate * dt));
    }

    if (rig.chassis != nullptr) {
        Transform& chassis = rig.chassis->Xform();
        float a = Mathf::LerpAngle(chassis.LocalRotation().EulerAngle(2),
                                   steering ? tuning.leanAngle * direction : 0,
                                   steering ? dt : 5.0f * dt);
        chassis.SetLocalEulerAngles({0, 0, a});
    }

    if (rig.wheels == nullptr) return;
    // Every wheel turns by the same spin about its own axes. The steering front wheels first take
    // the yaw toward their drift angle in place of their rotation, so they show no spin of
    // earlier frames.
    const Quat spin = Quat::Euler(tuning.speed * (steering ? 20.0f : 30.0f) * dt, 0, 0);
    for (std::size_t i = 0; i < rig.wheels->size(); ++i) {
        SceneObject* wheel = (*rig.wheels)[i].Get();
        if (wheel == nullptr) continue;
        Transform& w = wheel->Xform();
        if (variant.frontWheelsSteer && i < 2) {
            float a = Mathf::LerpAngle(w.LocalRotation().EulerAngle(1),
                                       steering ? tuning.driftAngle * direction : 0,
                                       steering ? 10.0f * dt : 5.0f * dt);
            w.SetLocalRotation(Quat::Euler(0, a, 0) * spin);
        } else {
            w.SetLocalRotation(w.LocalRotation() * spin);
        }
    }
}

}  // namespace korvex::CarMotion
