/*
 * Moves another player's car each frame toward the position and rotation its PlayerController last
 * took from the stream.
 */
#include "driving/PlayerCopy.h"

#include <algorithm>

#include "core/scene/Scene.h"
#include "driving/PlayerController.h"

namespace korvex {

void PlayerCopy::Tick() {
    const PlayerController* c = car.Get();
    if (c == nullptr) return;
    const float dt = GetTime().deltaTime;
    Transform& t = Xform();
    // At speed 15 and a 0.02 s frame the step is 0.3; a negative speed gives 0.
    t.SetPosition(
        Vec3::MoveTowards(t.Position(), c->networkPosition, std::max(0.0f, c->speed * dt)));
    t.SetRotation(Quat::RotateTowards(t.Rotation(), c->networkRotation,
                                      PlayerController::kCopyTurnRate * dt));
}

}  // namespace korvex
