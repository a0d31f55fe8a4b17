#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex::MatchBuilders {

// The visible parts of a built car that its driver moves and paints.
struct CarParts {
    SceneObject* base = nullptr;     // carries the drift yaw (carBase; a bot's carBody)
    SceneObject* chassis = nullptr;  // carries the lean
    SceneObject* paint = nullptr;    // the painted body: its renderer's last material, or the
                                     // one before a last "Cars_D"
    std::vector<Handle<SceneObject>> wheels;  // front left, front right, rear left, rear right
    Vec3 footprint;                           // width, height and length of its trigger box
};

// How a car's parts are named: after `owner` ("botController_12_chassis"), or as they stand
// when `owner` is empty, with the drifting and the painted part named by their fields. Every
// part is on `layer`.
struct RigNames {
    std::string owner;
    std::string base = "carBase";
    std::string paint = "body";
    int layer = 0;
};

// The looks of the game's 46 cars, shared by the player's cars and the bots: one body material
// per car (the garage's, when it gives them), trim, lights and wheels.
class CarLooks {
public:
    // `bodyMaterials` by car index; a car without one gets a material of its own.
    explicit CarLooks(const std::vector<MaterialPtr>& bodyMaterials);
    ~CarLooks();

    // Builds car `carIndex` under `root`: the drifting base, the chassis under it with the
    // painted body as its first child, and the wheels.
    CarParts Build(SceneObject& root, int carIndex, const RigNames& names) const;
    const MaterialPtr& BodyMaterial(int carIndex) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace korvex::MatchBuilders
