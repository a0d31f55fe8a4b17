#pragma once

#include <functional>
#include <string>

#include "core/math/Color.h"
#include "core/render/Texture.h"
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

// A square picture of `size` pixels painted from a function of the pixel's column and row
// (not repeated when drawn): the screens' coins, icons and stars.
TexturePtr PaintSprite(const std::string& name, int size,
                       const std::function<Color(int x, int y)>& paint);

// The gold coin: a disc with a darker inner disc, anti-aliased, so that it stays round when it is
// scaled (a counter's coin pulses). Made once per screen and shared by its coins.
TexturePtr CoinSprite();
// An image of the coin sprite; catches no touches.
Image& MakeCoin(Scene& scene, SceneObject& parent, const std::string& name, const RectSpec& layout,
                const TexturePtr& sprite);
// A screen's coin counter: a dark pill holding a coin (named `coinName`) and the coin amount,
// "txt_CoinAmount", right-aligned.
struct CoinCounter {
    Image& coin;
    Text& amount;
};
CoinCounter MakeCoinCounter(Scene& scene, SceneObject& parent, const std::string& panelName,
                            const std::string& coinName, const RectSpec& layout,
                            const TexturePtr& sprite);

// Layout shorthands.
inline RectSpec At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    return RectSpec::At(anchor, position, size, pivot);
}
inline RectSpec Fill(float margin = 0) {
    return RectSpec::Fill(margin);
}
// A rectangle between two anchor points of the parent, inset from them by the given amounts.
inline RectSpec Span(Vec2 anchorMin, Vec2 anchorMax, float left, float top, float right,
                     float bottom) {
    return {anchorMin, anchorMax, {0, 0}, {left, top}, {-(left + right), -(top + bottom)}};
}
// A band across the parent's width, `top` units down from its top edge, `height` high.
inline RectSpec Band(float top, float height) {
    return {{0, 0}, {1, 0}, {0.5f, 0}, {0, top}, {0, height}};
}
// A band across the parent's width on its bottom edge.
inline RectSpec BottomBand(float height) {
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height}};
}
// A rectangle that follows the parent's edges, inset by the given amounts.
inline RectSpec Inset(float left, float top, float right, float bottom) {
    return Span({0, 0}, {1, 1}, left, top, right, bottom);
}

}  // namespace korvex::UiBuilder
