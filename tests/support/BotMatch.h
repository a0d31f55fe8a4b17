#pragma once

// The game scene with an online match's bots started and driven as the online flow does it,
// around a stand-in for the local player's car; no room service. For the bot tests, the online
// frame benchmark and the window's picture of the arena with bots.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena/ArenaGeometry.h"
#include "arena/Block.h"
#include "arena/CarLayers.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "bots/BotController.h"
#include "content/GameScene.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"
#include "driving/CarMotion.h"
#include "driving/CarRules.h"
#include "driving/PlayerFigures.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex::testing {

// Stands in for a human player's car until the online car comes: tagged "Player", on the player
// cars' layer with its trigger box on, driving ahead at `speed` while turning at `turnRate`
// degrees a second, and offering a bot the figures it reads. It judges nothing itself. With a
// camera rig it carries the rig behind it.
class StandInCar : public Behaviour, public PlayerFigures {
public:
    float speed = 15;
    float totalFuel = 15;
    float turnRate = 0;
    Handle<SceneObject> cameraRig;

    float Speed() const override { return speed; }
    float TotalFuel() const override { return totalFuel; }

    void Tick() override {
        const float dt = GetTime().deltaTime;
        CarMotion::MoveForward(Xform(), speed, dt);
        if (turnRate != 0) Xform().Rotate({0, turnRate * dt, 0}, Space::World);
    }
    void LateTick() override {
        SceneObject* rig = cameraRig.Get();
        if (rig == nullptr) return;
        rig->Xform().SetPosition(Xform().Position() - Xform().Forward() * 4.0f);
        rig->Xform().LookAt(Xform().Position());
    }
};

inline StandInCar& MakeStandInCar(Scene& scene, const std::string& name, const Vec3& at,
                                  float heading = 0) {
    SceneObject& o = scene.CreateObject(name);
    o.tag = CarRules::kPlayerTag;
    o.layer = CarLayers::kCarBody;
    o.Xform().SetPosition(at);
    o.Xform().SetEulerAngles({0, heading, 0});
    o.AddComponent<BoxCollider>(Vec3{0, 0.1f, 0}, Vec3{2, 1.4f, 4.2f}, true);
    return o.AddComponent<StandInCar>();
}

class BotMatch {
public:
    Scene scene;
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};
    // The local player's car, parked at spawn point 150 (the first of the online cars') until a
    // test gives it a speed.
    StandInCar* player = nullptr;
    std::vector<StandInCar*> others;

    explicit BotMatch(std::uint64_t seed = 1) : scene(SceneConfig{nullptr, seed}) {
        BuildGameScene(scene);
        runner.Frames(1);
        // No saved profile: a first launch, which opens on the tutorial.
        if (SceneObject* end = scene.Find("button_endTutorial")) {
            // Nothing of a match can run on the tutorial's screen.
            if (const Result<void> left = runner.Click(*end); !left) {
                std::fprintf(stderr, "BotMatch: %s\n", left.error().c_str());
                std::abort();
            }
            runner.Frames(1);
        }
        player = &MakeStandInCar(scene, "localPlayer", Gm().spawnPositions[kFirstCarSpawn]);
        player->speed = 0;
        GridManager::Instance->Init(player->Object());
    }

    GameManager& Gm() { return *GameManager::Instance; }
    BotController& Bot(int i) { return *Gm().botControllers[static_cast<std::size_t>(i)]; }
    int Bots() const { return GameManager::Instance->numOfBotsInGame; }

    // The online match as the online flow starts it, with `bots` bots (-1: the drawn number):
    // the blocks at their scene places, the bots switched on and started, the game screen shown
    // with the camera behind the local car, and the frame ticks driving the bots.
    void Start(int bots = -1) {
        GameManager& gm = Gm();
        for (const auto& b : gm.blocks)
            b->MultiplayerPosition();
        if (bots < 0) {
            gm.StartBots();
        } else {
            gm.StartBots(bots);
        }
        if (SceneObject* board = gm.panel_LeaderBoard.Get()) board->SetActive(true);
        gm.isMultiplayerGame = true;
        gm.isGameOver = false;
        UIManager& ui = *UIManager::Instance;
        ui.homeView->SetActive(false);
        ui.mainBackground->SetActive(false);
        ui.inGameCamera->SetActive(true);
        ui.gameView->SetActive(true);
        player->cameraRig = Handle<SceneObject>(scene.Find("CameraOrbit"));
    }

    // `count` more players' cars (layer 10 bodies) from spawn point 151 on, driving circles.
    void AddPlayers(int count) {
        for (int i = 0; i < count; ++i) {
            const auto spawn = static_cast<std::size_t>(kFirstCarSpawn + 1 + i);
            StandInCar& car = MakeStandInCar(scene, "player_" + std::to_string(i),
                                             Gm().spawnPositions[spawn], 37.0f * i);
            car.speed = 15 + static_cast<float>(i % 10);
            car.turnRate = i % 2 == 0 ? 20.0f : -25.0f;
            others.push_back(&car);
        }
    }

    // Takes the arena's pickups away, for tests that count what a bot collects.
    void RemovePickups() {
        for (const auto& p : Gm().resetFuelControllersPos)
            p->Object().SetActive(false);
        for (const auto& p : Gm().resetSpeedControllersPos)
            p->Object().SetActive(false);
    }

    // An object of this tag with a solid box, at `at`.
    SceneObject& Prop(const std::string& name, const std::string& tag, const Vec3& at,
                      Vec3 size = {4, 4, 4}, int layer = 0) {
        SceneObject& o = scene.CreateObject(name);
        o.tag = tag;
        o.layer = layer;
        o.Xform().SetPosition(at);
        o.AddComponent<BoxCollider>(Vec3{}, size, false);
        return o;
    }

    static constexpr std::size_t kFirstCarSpawn = GameManager::kBotSpawnPoints;
};

}  // namespace korvex::testing
