#pragma once

#include <map>
#include <string>

#include "core/scene/Scene.h"

namespace korvex::testing {

// Names shown twice or more among the active objects, with their counts.
inline std::map<std::string, int> RepeatedNames(const Scene& scene) {
    std::map<std::string, int> count;
    for (const auto& o : scene.Objects()) {
        if (o->ActiveInHierarchy() && !o->IsDestroyRequested()) ++count[o->name];
    }
    std::erase_if(count, [](const auto& e) { return e.second < 2; });
    return count;
}

}  // namespace korvex::testing
