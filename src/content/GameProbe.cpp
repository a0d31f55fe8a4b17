/*
 * Writes the state of the running game as JSON text for automation. DescribeGameState joins the
 * parts: which screens are active, the player's car, the garage, the online room, the last online
 * run and whether the game is paused. Each part has its own helper, which reads live objects
 * through their managers or the scene and gives null when there is nothing to report. The helpers
 * place commas by hand, so the order of entries and the `first` flags matter.
 */
#include "content/GameProbe.h"

#include <utility>
#include "achievements/AchievementManager.h"
#include "achievements/AchievementView.h"

#include "core/network/RoomService.h"
#include "core/scene/Scene.h"
#include "core/services/Json.h"
#include "driving/PlayerController.h"
#include "driving/SinglePlayerController.h"
#include "frontend/PauseView.h"
#include "garage/CarMenuCameraController.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "online/NetworkManager.h"
#include "tutorial/TutorialController.h"

namespace korvex {

namespace {
// Gives true or false for an existing object and null for an empty handle. `first` drops the
// leading comma, so just the opening entry of an object may set it.
std::string ScreenEntry(const char* name, const Handle<SceneObject>& h, bool first = false) {
    std::string s = first ? "" : ",";
    s += Json::Quote(name) + ":";
    s += h ? Json::Bool(h->ActiveInHierarchy()) : "null";
    return s;
}

std::string Field(const char* name, float v, bool first = false) {
    return std::string(first ? "" : ",") + Json::Quote(name) + ":" + Json::Number(v);
}

// Takes the common PlayerCar, so online, solo and tutorial cars share one format. The score comes
// separately because the tutorial car has none and passes 0.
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

// The local online car this game made in its room.
const PlayerController* OnlineCar() {
    const NetworkManager* network = NetworkManager::Instance;
    const PlayerController* car = network != nullptr ? network->LocalCar() : nullptr;
    // A car already marked for destruction counts as gone, which lets PlayerJson go on to the
    // other kinds of car.
    return car != nullptr && !car->Object().IsDestroyRequested() ? car : nullptr;
}

// The live online or solo car, else the tutorial's car (which scores nothing).
std::string PlayerJson(Scene& scene) {
    // The first car found decides: a dead online car gives null at once, without a look for a solo
    // or tutorial car.
    if (const PlayerController* car = OnlineCar())
        return car->IsDead() ? "null" : CarJson(*car, car->playerScore);
    if (const auto* car = scene.FindComponent<SinglePlayerController>())
        return car->IsDead() ? "null" : CarJson(*car, car->playerScore);
    if (const auto* car = scene.FindComponent<TutorialController>()) return CarJson(*car, 0);
    return "null";
}

// The room this game is in and the match in it, or null outside a room.
std::string OnlineJson(Scene& scene) {
    const RoomService* room = scene.FindService<RoomService>();
    const GameManager* gm = GameManager::Instance;
    if (room == nullptr || !room->InRoom() || gm == nullptr) return "null";
    const PlayerController* car = OnlineCar();
    std::string s = "{\"room\":" + Json::Quote(room->RoomName());
    s += ",\"players\":" + std::to_string(gm->list_playerControllers.size());
    s += ",\"bots\":" + std::to_string(gm->numOfBotsInGame);
    // The rank can be null while the room is not, as when the player's own car has been destroyed
    // but the game is still in the room.
    s += ",\"rank\":" + (car != nullptr ? std::to_string(car->myRank) : std::string("null"));
    return s + "}";
}

// The eight figures of the last online run, as the achievement rules had them.
std::string LastRunJson() {
    const GameManager* gm = GameManager::Instance;
    if (gm == nullptr || !gm->LastOnlineRun()) return "null";
    const GameManager::OnlineRun& r = *gm->LastOnlineRun();
    const std::pair<const char*, int> figures[] = {
        {"score", r.score}, {"kills", r.kills}, {"speed", r.speed},     {"survive", r.survive},
        {"rank", r.rank},   {"fuel", r.fuel},   {"speedUp", r.speedUp}, {"speedDown", r.speedDown}};
    std::string s = "{";
    for (const auto& [name, value] : figures) {
        // The text starts as a single brace, so a length above 1 means a figure has already been
        // written and a comma is due.
        if (s.size() > 1) s += ",";
        s += Json::Quote(name) + ":" + std::to_string(value);
    }
    return s + "}";
}

// What the garage shows, or null when the scene has none.
std::string GarageJson() {
    const CarMenuCameraController* g = CarMenuCameraController::Instance;
    if (g == nullptr) return "null";
    // Counts parents too: a garage that is itself active under a hidden parent reads as closed.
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
    // Has to stay a named variable: it lasts until the function returns and so covers every lookup
    // below.
    RunningSceneScope running(scene);  // called by the script between frames
    // The result is a run of members without outer braces, which the caller has to supply.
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
        // Comes after the UIManager's entries, or opens the list itself when there is no
        // UIManager; only then is the comma left out.
        s += ScreenEntry(
            "achievementView",
            view != nullptr ? Handle<SceneObject>(view->Object()) : Handle<SceneObject>(),
            UIManager::Instance == nullptr);
    }
    // Closes the screens object even when neither manager exists, which leaves it empty but valid.
    s += "},\"player\":" + PlayerJson(scene);
    s += ",\"garage\":" + GarageJson();
    s += ",\"online\":" + OnlineJson(scene);
    s += ",\"lastRun\":" + LastRunJson();
    const PauseView* pause = scene.FindComponent<PauseView>(true);
    // A scene without a pause view reports false, not null.
    s += ",\"paused\":" + Json::Bool(pause != nullptr && pause->IsPaused());
    return s;
}

}  // namespace korvex
