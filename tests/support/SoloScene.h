#pragma once

// Small scenes for the solo car and the arena parts: only the objects the part under test looks
// up, driven through the engine's frame loop at a fixed frame time.

#include <memory>
#include <string>
#include <vector>

#include "arena/CarLayers.h"
#include "arena/FuelExplode.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Mesh.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "core/ui/Widgets.h"
#include "driving/SinglePlayerController.h"
#include "match/GameManager.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex::testing {

// The named scene objects a solo car looks up on its first frame, a bare match manager and a car
// template with the rig of the real cars (root -> carBase -> chassis -> body, four wheels).
class SoloCarScene {
public:
    Scene scene;
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene, 1.0 / 60.0};
    int explosions = 0;
    GameManager* manager = nullptr;

    SoloCarScene() {
        scene.BeginBuild();
        SceneObject& gm = scene.CreateObject("GameManager");
        manager = &gm.AddComponent<GameManager>();

        SceneObject& rig = scene.CreateObject("CameraOrbit");
        scene.CreateObject("cameraNearView", &rig);
        scene.CreateObject("cameraFarView", &rig).SetActive(false);

        SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        for (const char* name : {"txt-Speed", "txt-Score", "txt-Rank", "txt-fuelValue"}) {
            scene.CreateObject(name, &canvas).AddComponent<Text>();
        }
        scene.CreateObject("img_fuelFill", &canvas).AddComponent<Image>().filled = true;
        scene.CreateObject("CameraToggleButton", &canvas).AddComponent<Button>();

        Pool("FuelExploder", 10);
        Pool("SpeedIncreaseEffects", 5);
        Pool("SpeedDecreaseEffects", 5);
        scene.EndBuild();
    }

    Template CarTemplate(bool withChassis = true) {
        return Template{
            "TestCar", [this, withChassis](SceneObject& root) {
                Scene& s = root.GetScene();
                root.tag = "Player";
                root.layer = CarLayers::kCarBody;
                SceneObject& base = s.CreateObject("carBase", &root);
                SceneObject* bodyParent = &base;
                SceneObject* chassis = nullptr;
                if (withChassis) {
                    chassis = &s.CreateObject("chassis", &base);
                    bodyParent = chassis;
                }
                SceneObject& body = s.CreateObject("body", bodyParent);
                body.AddComponent<Renderer>(
                    Mesh::Box(), std::vector<MaterialPtr>{std::make_shared<Material>("Body")});
                auto& collider = root.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 1.4f, 4}, true);
                collider.SetEnabled(false);
                auto& car = root.AddComponent<SinglePlayerController>();
                car.carBase = Handle<SceneObject>(base);
                car.chassis = Handle<SceneObject>(chassis);
                for (const char* w : {"wheelFL", "wheelFR", "wheelRL", "wheelRR"}) {
                    car.wheels.emplace_back(s.CreateObject(w, &base));
                }
                car.playerCollider = Handle<BoxCollider>(collider);
                car.carExplode = Template{"Explosion", [this](SceneObject&) { ++explosions; }};
            }};
    }

    // Creates the car and runs its first frame.
    SinglePlayerController& SpawnCar(Vec3 at = {500, 0.6f, 500}, bool withChassis = true) {
        SceneObject& root = scene.Instantiate(CarTemplate(withChassis), at, Quat::Identity());
        auto* car = root.GetComponent<SinglePlayerController>();
        runner.Frames(1);
        return *car;
    }

    // Runs until the blinking is over and the car's trigger box is on.
    void PassSpawnProtection() { runner.Seconds(2.1); }

    // A tagged trigger box, the way the arena's pickups and obstacles present themselves to a car.
    SceneObject& Prop(const std::string& tag, Vec3 at, int layer = 0, bool trigger = true) {
        SceneObject& o = scene.CreateObject(tag + "Prop");
        o.tag = tag;
        o.layer = layer;
        o.Xform().SetPosition(at);
        o.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 2, 2}, trigger);
        return o;
    }

    SceneObject& Named(const char* name) { return *scene.FindIncludingInactive(name); }
    std::string TextOf(const char* name) { return Named(name).GetComponent<Text>()->text; }

private:
    void Pool(const char* name, int count) {
        SceneObject& pool = scene.CreateObject(name);
        for (int i = 0; i < count; ++i) {
            SceneObject& e = scene.CreateObject(std::string(name) + std::to_string(i), &pool);
            e.AddComponent<FuelExplode>();
            e.SetActive(false);
        }
    }
};

}  // namespace korvex::testing
