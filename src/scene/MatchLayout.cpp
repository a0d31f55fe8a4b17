#include "core/scene/Scene.h"
#include "scene/GameScene.h"

namespace korvex {

// The arena, the cars and the match manager.
void BuildMatch(Scene& /*scene*/, const ScreenRefs& /*screens*/) {}

}  // namespace korvex
