/*
 * Describes which screens are active as a piece of JSON text. The result has no outer braces, so
 * the caller has to place it inside an object.
 */
#include "scene/GameProbe.h"

#include "core/scene/Scene.h"
#include "core/services/Json.h"
#include "match/UIManager.h"

namespace korvex {

namespace {
// An empty handle gives null, which differs from false for a screen that exists but is switched
// off, itself or through a parent.
std::string ScreenEntry(const char* name, const Handle<SceneObject>& h, bool first = false) {
    std::string s = first ? "" : ",";
    s += Json::Quote(name) + ":";
    s += h ? Json::Bool(h->ActiveInHierarchy()) : "null";
    return s;
}

std::string PlayerJson(Scene& /*scene*/) { return "null"; }
}  // namespace

std::string DescribeGameState(Scene& scene) {
    std::string s = "\"screens\":{";
    // Without a UIManager the screens object stays empty but the text remains well formed.
    if (const UIManager* ui = UIManager::Instance) {
        s += ScreenEntry("homeView", ui->homeView, true);
        s += ScreenEntry("mainBackground", ui->mainBackground);
        s += ScreenEntry("gameView", ui->gameView);
        s += ScreenEntry("inGameCamera", ui->inGameCamera);
        s += ScreenEntry("connectingPanel", ui->connectingPanel);
        s += ScreenEntry("tutorialScreen", ui->tutorialScreen);
    }
    s += "},\"player\":" + PlayerJson(scene);
    return s;
}

}  // namespace korvex
