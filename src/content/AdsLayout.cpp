#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "frontend/AdsManager.h"

namespace korvex {

// The advertising manager, on an object of its own that is never switched off: its first frame
// loads the first video, and its handlers stay for the whole run.
void BuildAdvertising(Scene& scene) {
    scene.CreateObject("adsManager").AddComponent<AdsManager>();
}

}  // namespace korvex
