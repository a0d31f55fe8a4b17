#include <memory>
#include <string>

#include "arena/CarLayers.h"
#include "bots/BotBody.h"
#include "bots/BotController.h"
#include "content/CarLooks.h"
#include "content/MatchBuilders.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Camera.h"
#include "core/ui/Widgets.h"
#include "driving/CarRules.h"
#include "driving/SceneNames.h"
#include "profile/CarIndex.h"

namespace korvex::MatchBuilders {

namespace {

// The obstacle sensor: a box ahead of the car, a little wider than it, reaching this far
// beyond its nose.
constexpr float kSensorReach = 12;
constexpr float kSensorWidth = 4;
constexpr float kSensorHeight = 2;
// World units of the name's line above the car.
constexpr float kNameHeight = 0.9f;

// A bot named `name` in the looks of car `carIndex`. Its object is on the default layer, since
// the sensor on it must not move the pickups it sees; its first child, the body, is on the
// bots' layer and collects them.
Template BotTemplate(const std::string& name, std::shared_ptr<const CarLooks> looks, int carIndex,
                     const Template& explosion) {
    return Template{
        name, [looks, carIndex, explosion](SceneObject& root) {
            Scene& scene = root.GetScene();
            root.tag = CarRules::kBotTag;
            auto& bot = root.AddComponent<BotController>();

            SceneObject& body =
                scene.CreateObject(SceneNames::Part(root.name, "botBodyCollider"), &root);
            body.tag = CarRules::kBotTag;
            body.layer = CarLayers::kBotBody;

            RigNames names;
            names.owner = root.name;
            names.base = "carBody";
            names.paint = "bodyColourPart";
            names.layer = CarLayers::kBotBody;
            CarParts rig = looks->Build(root, carIndex, names);

            auto& collider = body.AddComponent<BoxCollider>(Vec3{0, 0.1f, 0}, rig.footprint, true);
            auto& botBody = body.AddComponent<BotBody>();
            botBody.botController = Handle<BotController>(bot);
            botBody.botCollider = Handle<BoxCollider>(collider);

            const float nose = rig.footprint.z / 2;
            root.AddComponent<BoxCollider>(Vec3{0, 0.1f, nose + kSensorReach / 2},
                                           Vec3{kSensorWidth, kSensorHeight, kSensorReach}, true);

            SceneObject& label =
                scene.CreateObject(SceneNames::Part(root.name, "txt_BotName"), &root);
            auto& text = label.AddComponent<Label3D>();
            // Smaller than a player's name: bots often drive in bunches.
            text.height = kNameHeight;

            auto& shadow = root.AddComponent<BlobShadow>();
            shadow.radius = rig.footprint.x * 0.8f;
            shadow.length = rig.footprint.z * 0.75f;

            bot.carBody = Handle<SceneObject>(rig.base);
            bot.chassis = Handle<SceneObject>(rig.chassis);
            bot.wheels = std::move(rig.wheels);
            bot.bodyColourPart = Handle<SceneObject>(rig.paint);
            bot.carExplode = explosion;
            bot.txt_BotName = Handle<Label3D>(text);
            bot.botBodyCollider = Handle<BoxCollider>(collider);
        }};
}

}  // namespace

std::vector<Handle<BotController>> BuildBots(Scene& scene, std::shared_ptr<const CarLooks> looks,
                                             const std::vector<Vec3>& spawnPositions) {
    const Template explosion = NumberedExplosionTemplate("botExplosion");
    std::vector<Handle<BotController>> bots;
    for (int i = 0; i < kBotCount; ++i) {
        // The cars of the garage in turn.
        const Template bot = BotTemplate(SceneNames::Numbered("botController", i), looks,
                                         i % CarIndex::kCount, explosion);
        const auto spawn = static_cast<std::size_t>(i);
        const Vec3 at = spawn < spawnPositions.size() ? spawnPositions[spawn] : Vec3{};
        // Each a root of its own: colliders under one root never meet.
        SceneObject& root = scene.Instantiate(bot, at, Quat::Identity());
        // Switched on by the online match: its first switch-on names it.
        root.SetActive(false);
        bots.emplace_back(root.GetComponent<BotController>());
    }
    return bots;
}

}  // namespace korvex::MatchBuilders
