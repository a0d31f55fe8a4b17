#include "content/GameScene.h"

#include "core/scene/Scene.h"

namespace korvex {

void BuildGameScene(Scene& scene) {
    scene.BeginBuild();
    // The screens manager comes first: the profile manager's set-up already switches screens.
    ScreenRefs screens = BuildScreens(scene);
    BuildProfile(scene, screens);
    BuildOnline(scene, screens, BuildMatch(scene, screens));
    BuildAchievements(scene, screens);
    BuildAdvertising(scene);
    BuildGarage(scene, screens);
    BuildTutorial(scene, screens);
    BuildFrontEnd(scene, screens);
    BuildOverlays(scene, screens);
    scene.EndBuild();
}

}  // namespace korvex
