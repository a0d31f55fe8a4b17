/*
 * Spins a tutorial pickup and moves it to a random spot at a fixed height when a car body touches
 * it.
 */
#include "tutorial/TutorialObjects.h"

#include "arena/CarLayers.h"
#include "arena/Pickup.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"

namespace korvex {

void TutorialObjects::OnFirstFrame() {
    // Drawn once, so that each Tick spins with the same vector.
    randomAxis = {0, GetScene().Rng().Range(0.0f, 360.0f), 0};
}

void TutorialObjects::Tick() {
    Pickup::Spin(Xform(), randomAxis, GetTime().deltaTime);
}

void TutorialObjects::OnTriggerContact(BoxCollider& other) {
    // Contacts on other layers leave the pickup where it is.
    if (!CarLayers::IsCarBody(other.Object().layer)) return;
    Random& rng = GetScene().Rng();
    const float x = rng.Range(Pickup::kMinPlace, Pickup::kMaxPlace);
    const float z = rng.Range(Pickup::kMinPlace, Pickup::kMaxPlace);
    Xform().SetPosition({x, Pickup::kHeight, z});
}

}  // namespace korvex
