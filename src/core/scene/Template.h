#pragma once

#include <functional>
#include <string>

namespace korvex {

class SceneObject;

// Builds an object tree under a fresh root object named after the template.
struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace korvex
