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
        float a = Mathf::LerpAngle(chassis.LocalEulerAngles().z,
                                   steering ? tuning.leanAngle * direction : 0,
                                   steering ? dt : 5.0f * dt);
        chassis.SetLocalEulerAngles({0, 0, a});
    }

    if (rig.wheels == nullptr) return;
    if (variant.frontWheelsSteer) {
        for (std::size_t i = 0; i < 2 && i < rig.wheels->size(); ++i) {
            SceneObject* wheel = (*rig.wheels)[i].Get();
            if (wheel == nullptr) continue;
            Transform& w = wheel->Xform();
            float a = Mathf::LerpAngle(w.LocalEulerAngles().y,
                                       steering ? tuning.driftAngle * direction : 0,
                                       steering ? 10.0f * dt : 5.0f * dt);
            w.SetLocalEulerAngles({0, a, 0});
        }
    }
    const float spin = tuning.speed * (steering ? 20.0f : 30.0f) * dt;
    for (const auto& h : *rig.wheels) {
        if (SceneObject* wheel = h.Get()) wheel->Xform().Rotate({spin, 0, 0}, Space::Self);
    }
}

}  // namespace korvex::CarMotion
