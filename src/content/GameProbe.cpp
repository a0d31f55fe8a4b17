#include "content/GameProbe.h"

#include "achievements/AchievementManager.h"
#include "achievements/AchievementView.h"
#include "core/scene/Scene.h"
#include "core/services/Json.h"
#include "driving/SinglePlayerController.h"
#include "garage/CarMenuCameraController.h"
#include "match/UIManager.h"
#include "tutorial/TutorialController.h"

namespace korvex {

namespace {
std::string ScreenEntry(const char* name, const Handle<SceneObject>& h, bool first = false) {
    std::string s = first ? "" : ",";
    s += Json::Quote(name) + ":";
    s += h ? Json::Bool(h->ActiveInHierarchy()) : "null";
    return s;
}

std::string Field(const char* name, float v, bool first = false) {
    return std::string(first ? "" : ",") + Json::Quote(name) + ":" + Json::Number(v);
}

std::string CarJson(const PlayerCar& car, int score) {
    const Transform& t = car.Xform();
    const Vec3 p = t.Position();
    std::string s = "{";
    s += Field("x", p.x, true);
    s += Field("y", p.y);
    s += Field("z", p.z);
    s += Field("heading", t.EulerAngles().y);
    s += Field("speed", car.speed);
    s += Field("fuel", car.totalFuel);
    s += ",\"score\":" + std::to_string(score);
    return s + "}";
}

// The live solo car, else the tutorial's car (which scores nothing); the online car joins here
// with the online match.
std::string PlayerJson(Scene& scene) {
    if (const auto* car = scene.FindComponent<SinglePlayerController>())
        return car->IsDead() ? "null" : CarJson(*car, car->playerScore);
    if (const auto* car = scene.FindComponent<TutorialController>()) return CarJson(*car, 0);
    return "null";
}

// What the garage shows, or null when the scene has none.
std::string GarageJson() {
    const CarMenuCameraController* g = CarMenuCameraController::Instance;
    if (g == nullptr) return "null";
    std::string s = "{\"open\":" + Json::Bool(g->Object().ActiveInHierarchy());
    s += ",\"category\":" + std::to_string(g->CategoryNumber());
    s += ",\"position\":" + std::to_string(g->SelectNumber());
    s += ",\"car\":" + std::to_string(g->CurrentCar());
    s += ",\"unlocking\":" + Json::Bool(g->IsUnlocking());
    s += ",\"paintMode\":" + Json::Bool(g->InPaintMode());
    return s + "}";
}
}  // namespace

std::string DescribeGameState(Scene& scene) {
    RunningSceneScope running(scene);  // called by the script between frames
    std::string s = "\"screens\":{";
    if (const UIManager* ui = UIManager::Instance) {
        s += ScreenEntry("homeView", ui->homeView, true);
        s += ScreenEntry("mainBackground", ui->mainBackground);
        s += ScreenEntry("gameView", ui->gameView);
        s += ScreenEntry("inGameCamera", ui->inGameCamera);
        s += ScreenEntry("connectingPanel", ui->connectingPanel);
        s += ScreenEntry("tutorialScreen", ui->tutorialScreen);
    }
    if (const AchievementManager* a = AchievementManager::Instance) {
        const AchievementView* view = a->achievementView.Get();
        s += ScreenEntry(
            "achievementView",
            view != nullptr ? Handle<SceneObject>(view->Object()) : Handle<SceneObject>(),
            UIManager::Instance == nullptr);
    }
    s += "},\"player\":" + PlayerJson(scene);
    s += ",\"garage\":" + GarageJson();
    return s;
}

}  // namespace korvex
