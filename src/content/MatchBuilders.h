#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arena/ArenaGeometry.h"
#include "arena/Block.h"
#include "arena/Pickup.h"
#include "bots/BotController.h"
#include "content/CarLooks.h"
#include "core/math/Vec3.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Material.h"
#include "core/scene/Handle.h"
#include "core/scene/Scene.h"
#include "core/scene/Template.h"
#include "core/ui/Widgets.h"
#include "match/GameManager.h"

// The pieces of the match part of the game scene, built by MatchLayout.cpp in this order.
namespace korvex::MatchBuilders {

inline constexpr int kCellsPerRow = ArenaGeometry::kCellsPerRow;
inline constexpr float kCellSize = ArenaGeometry::kCellSize;
inline constexpr int kSpawnPoints = GameManager::kSpawnPoints;

struct Arena {
    std::vector<Handle<SceneObject>> cells;  // row by row
    std::vector<Handle<Block>> blocks;
    std::vector<Handle<FuelController>> fuel;
    std::vector<Handle<SpeedControllers>> speed;  // speed-ups and speed-downs
    std::vector<Vec3> spawnPositions;
};
// Cells with their ground, the walls around the inner cells, the blocks, the pickups and the
// spawn points, all at fixed designer places.
Arena BuildArena(Scene& scene);

struct Hud {
    Handle<SceneObject> panel_LeaderBoard;
    std::array<Handle<Text>, 3> txt_RankNameText;
    std::array<Handle<Text>, 3> txt_RankScoreText;
};
// The heads-up display, the camera toggle and the leaderboard inside gameView.
Hud BuildHud(Scene& scene, SceneObject& gameView);

// "CameraOrbit" with its near view (child 0) and far view (child 1) under the in-game camera.
SceneObject& BuildCameraRig(Scene& scene, SceneObject& inGameCamera);

// The effect pools "FuelExploder", "SpeedIncreaseEffects" and "SpeedDecreaseEffects".
void BuildEffectPools(Scene& scene);
// "MotionEffects": the pooled tyre marks, dust and speed lines of the player's car, and the
// view's shake and widening.
void BuildMotionEffects(Scene& scene);
// The car explosion: a short animated effect that removes itself.
Template ExplosionTemplate();
// The same explosion for the many cars whose explosions may play at once: each one is named
// `stem` and its number ("botExplosion_4", its parts "botExplosion_4_fireball"), and it is
// heard only near the player's car unless `heardEverywhere`.
Template NumberedExplosionTemplate(const std::string& stem, bool heardEverywhere = false);

struct CarCatalog {
    std::vector<Template> cars;              // by car index
    std::vector<MaterialPtr> bodyMaterials;  // the shared body material of each car
    std::shared_ptr<const CarLooks> looks;   // what the cars look like, for other cars to reuse
};
// The 46 solo cars; every one explodes with `explosion`. Car i takes entry i of
// `bodyMaterials` (the garage's shared materials) as its body material.
CarCatalog BuildSoloCars(const Template& explosion, const std::vector<MaterialPtr>& bodyMaterials);

// The 46 online cars, by car index, in the solo cars' looks (`looks` from BuildSoloCars): a
// network view, the online driver and the name label "txt_PlayerName" above the car. The
// trigger box on the root (tag "Player") is off until spawn protection ends on the owner's
// game and on from the start on the other games. Every one explodes with `explosion`.
std::vector<Template> BuildOnlineCars(std::shared_ptr<const CarLooks> looks,
                                      const Template& explosion);

// The parts of a built car that its driver component refers to. The trigger box is on.
struct CarRig {
    Handle<SceneObject> carBase;
    Handle<SceneObject> chassis;
    std::vector<Handle<SceneObject>> wheels;
    Handle<BoxCollider> collider;
};
// Puts the driving component on a built car.
using CarDriver = std::function<void(SceneObject& root, CarRig rig)>;
// A template of car `index` of the catalog's look (its body drawn with `body`, a paint of its own
// when null), driven by what `drive` adds: the tutorial's car.
Template CarTemplate(int index, std::string name, MaterialPtr body, CarDriver drive);

// The pickups' materials; one set serves every pickup of a scene.
struct PickupLooks;
std::shared_ptr<const PickupLooks> MakePickupLooks();
// A pickup's tag, trigger box and look, by its tag ("Fuel", "SpeedIncrease", "SpeedDecrease"):
// the arena's pickups and the tutorial's props are made alike.
void DressPickup(SceneObject& pickup, const std::string& tag, const PickupLooks& looks);

// The scene's bots, kBotCount of them, each standing at its spawn point (bot i at entry i),
// switched off, in the looks of the game's cars.
inline constexpr int kBotCount = 149;
std::vector<Handle<BotController>> BuildBots(Scene& scene, std::shared_ptr<const CarLooks> looks,
                                             const std::vector<Vec3>& spawnPositions);

}  // namespace korvex::MatchBuilders
