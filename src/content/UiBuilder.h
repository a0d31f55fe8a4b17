#pragma once

#include <string>

#include "core/math/Color.h"
#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "core/ui/Widgets.h"

namespace korvex::UiBuilder {

// Small helpers for laying out widgets as scene objects under a canvas.

// An empty object with a layout (a container).
SceneObject& Panel(Scene& scene, SceneObject& parent, const std::string& name,
                   const RectSpec& layout);
// A coloured image; catches touches unless told otherwise.
Image& MakeImage(Scene& scene, SceneObject& parent, const std::string& name, const RectSpec& layout,
                 const Color& color, bool catchesTouches = true);
Text& MakeText(Scene& scene, SceneObject& parent, const std::string& name, const std::string& text,
               const RectSpec& layout, int fontSize = 28, Text::Align align = Text::Align::Centre,
               const Color& color = Color::White());
// A button: a rounded coloured image with a centred label child named "<name>Label", at least
// kLabelMargin inside its left and right edges (a long label shrinks to fit).
inline constexpr float kLabelMargin = 14;
Button& MakeButton(Scene& scene, SceneObject& parent, const std::string& name,
                   const std::string& label, const RectSpec& layout, const Color& color,
                   int fontSize = 30);
InputField& MakeInputField(Scene& scene, SceneObject& parent, const std::string& name,
                           const std::string& placeholder, const RectSpec& layout,
                           int characterLimit = 0);

// Layout shorthands.
inline RectSpec At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    return RectSpec::At(anchor, position, size, pivot);
}
inline RectSpec Fill(float margin = 0) {
    return RectSpec::Fill(margin);
}
// A rectangle that follows the parent's edges, inset by the given amounts.
inline RectSpec Inset(float left, float top, float right, float bottom) {
    return {{0, 0}, {1, 1}, {0, 0}, {left, top}, {-(left + right), -(top + bottom)}};
}

}  // namespace korvex::UiBuilder
