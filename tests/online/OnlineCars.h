#pragma once

// Online cars made the way the room service makes them (the view's identity given before the
// car is created), in a game scene without a room: for the rules a single game judges.

#include <string>

#include "core/network/NetworkView.h"
#include "core/scene/Scene.h"
#include "driving/PlayerController.h"
#include "online/NetworkManager.h"

namespace korvex::testing {

inline PlayerController& MakeOnlineCar(Scene& scene, int carIndex, int viewId, bool mine,
                                       const Vec3& at = {}) {
    RunningSceneScope running(scene);
    const NetworkManager& network = *NetworkManager::Instance;
    scene.BeginBuild();
    SceneObject& root =
        scene.Instantiate(network.onlineCars[static_cast<std::size_t>(carIndex)], at, {});
    root.GetComponent<NetworkView>()->AssignNetworkIdentity(viewId, mine ? 1 : 2, mine,
                                                            std::to_string(carIndex), 0);
    scene.EndBuild();
    return *root.GetComponent<PlayerController>();
}

}  // namespace korvex::testing
