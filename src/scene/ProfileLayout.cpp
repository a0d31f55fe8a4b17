/*
 * Creates the object that holds StaticItems and DataManager and passes on the tutorial handles, so
 * the screens must have been built first.
 */
#include "core/scene/Scene.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"
#include "scene/GameScene.h"

namespace korvex {

void BuildProfile(Scene& scene, const ScreenRefs& screens) {
    SceneObject& obj = scene.CreateObject("DataManager");
    auto& items = obj.AddComponent<StaticItems>();
    (void)items;
    auto& data = obj.AddComponent<DataManager>();
    data.tutorialScreen = screens.tutorialScreen;
    data.tutorialUI = screens.tutorialUI;
}

}  // namespace korvex
