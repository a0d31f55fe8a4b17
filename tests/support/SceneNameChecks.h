#pragma once

// Checks of the scene object naming rule: the objects that fields refer to, and the names shown
// at the same time.

#include <map>
#include <string>

#include "core/scene/Handle.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

namespace korvex::testing {

// The object a field's handle refers to, or null.
template <class T>
const SceneObject* Of(const Handle<T>& h) {
    return h ? &h->Object() : nullptr;
}
inline const SceneObject* Of(const Handle<SceneObject>& h) {
    return h.Get();
}

// Names shown twice or more among the active objects.
inline std::map<std::string, int> Repeated(const Scene& scene) {
    std::map<std::string, int> count;
    for (const auto& o : scene.Objects()) {
        if (o->ActiveInHierarchy() && !o->IsDestroyRequested()) ++count[o->name];
    }
    std::erase_if(count, [](const auto& e) { return e.second < 2; });
    return count;
}

}  // namespace korvex::testing
