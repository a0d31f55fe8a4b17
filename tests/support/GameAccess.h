#pragma once

// What a test reaches of a whole game built in its scene: the managers (through the game's own
// scene, whichever scene runs) and its objects by name.

#include <stdexcept>
#include <string>

#include "core/scene/Scene.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"

namespace korvex::testing {

// `Game` has a member `scene`.
template <class Game>
class GameAccess {
public:
    GameManager& Manager() {
        RunningSceneScope here(Own());
        return *GameManager::Instance;
    }
    UIManager& Ui() {
        RunningSceneScope here(Own());
        return *UIManager::Instance;
    }
    DataManager& Data() {
        RunningSceneScope here(Own());
        return *DataManager::Instance;
    }
    // The active object of this name, else an inactive one.
    SceneObject& Named(const std::string& name) {
        if (SceneObject* o = Own().Find(name)) return *o;
        if (SceneObject* o = Own().FindIncludingInactive(name)) return *o;
        throw std::runtime_error("no object named " + name);
    }
    bool Active(const Handle<SceneObject>& h) const { return h && h->ActiveInHierarchy(); }

private:
    Scene& Own() { return static_cast<Game*>(this)->scene; }
};

}  // namespace korvex::testing
