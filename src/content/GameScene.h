#pragma once

#include <memory>

#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Widgets.h"

namespace korvex {

class Scene;
class UIManager;
namespace MatchBuilders {
class CarLooks;
}

// The screen objects that several parts of the scene builder hang their content on.
struct ScreenRefs {
    Handle<SceneObject> canvas;
    Handle<SceneObject> mainBackground;
    Handle<SceneObject> homeView;
    Handle<SceneObject> gameView;
    Handle<SceneObject> inGameCamera;
    Handle<SceneObject> connectingPanel;
    Handle<SceneObject> tutorialScreen;
    Handle<SceneObject> tutorialUI;
    // The home screen's notice about profile files that had to be reset.
    Handle<SceneObject> profileNotice;
    Handle<Text> txt_ProfileNotice;
};

// Builds the whole game scene: managers, screens, arena and templates, wired together.
void BuildGameScene(Scene& scene);

// The parts, in the order BuildGameScene calls them.
ScreenRefs BuildScreens(Scene& scene);
void BuildProfile(Scene& scene, const ScreenRefs& screens);
// Returns the looks of the game's cars, for the other cars to take theirs from.
std::shared_ptr<const MatchBuilders::CarLooks> BuildMatch(Scene& scene, const ScreenRefs& screens);
// The connection manager, the online car templates and the online button.
void BuildOnline(Scene& scene, const ScreenRefs& screens,
                 std::shared_ptr<const MatchBuilders::CarLooks> looks);
// The achievements screen, reached from the home screen, and the achievement rules.
void BuildAchievements(Scene& scene, const ScreenRefs& screens);
// The advertising manager: the rewarded video of the garage, the online matches' interstitial.
void BuildAdvertising(Scene& scene);
// The garage: its showroom and its screen, opened from the home and achievements screens.
void BuildGarage(Scene& scene, const ScreenRefs& screens);
// The tutorial's panels on the tutorial screen, its car template and its props under tutorialUI.
void BuildTutorial(Scene& scene, const ScreenRefs& screens);
// The front end around the home screen, once the screens it leads to exist: the home screen's
// intro, badge and quit panel, the about page, the help panel and sharing.
void BuildFrontEnd(Scene& scene, const ScreenRefs& screens);

// Over the screens: the pause panel, the settings screen, the frame-rate display, the focus ring,
// and the result card on the home screen.
void BuildOverlays(Scene& scene, const ScreenRefs& screens);

// The home screen's widgets on `home` (part of BuildScreens: the parts after it wire its buttons).
void BuildHome(Scene& scene, SceneObject& home, UIManager& ui, ScreenRefs& refs);

}  // namespace korvex
