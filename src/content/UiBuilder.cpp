#include "content/UiBuilder.h"

namespace korvex::UiBuilder {

SceneObject& Panel(Scene& scene, SceneObject& parent, const std::string& name,
                   const RectSpec& layout) {
    SceneObject& obj = scene.CreateObject(name, &parent);
    obj.AddComponent<RectLayout>(layout);
    return obj;
}

Image& MakeImage(Scene& scene, SceneObject& parent, const std::string& name, const RectSpec& layout,
                 const Color& color, bool catchesTouches) {
    SceneObject& obj = Panel(scene, parent, name, layout);
    auto& img = obj.AddComponent<Image>();
    img.color = color;
    img.raycastTarget = catchesTouches;
    return img;
}

Text& MakeText(Scene& scene, SceneObject& parent, const std::string& name, const std::string& text,
               const RectSpec& layout, int fontSize, Text::Align align, const Color& color) {
    SceneObject& obj = Panel(scene, parent, name, layout);
    auto& t = obj.AddComponent<Text>(text, fontSize, align);
    t.color = color;
    // Light text gets a drop shadow so it reads over the bright sky and arena floor.
    t.shadow = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.6f;
    return t;
}

Button& MakeButton(Scene& scene, SceneObject& parent, const std::string& name,
                   const std::string& label, const RectSpec& layout, const Color& color,
                   int fontSize) {
    Image& img = MakeImage(scene, parent, name, layout, color);
    img.cornerRadius = 18;
    img.shadow = true;
    auto& button = img.Object().AddComponent<Button>();
    // The label keeps clear of the edges; a label too long for its button shrinks to fit.
    Text& text = MakeText(scene, img.Object(), name + "Label", label,
                          Inset(kLabelMargin, 4, kLabelMargin, 4), fontSize);
    text.bold = true;
    text.bestFit = true;
    return button;
}

InputField& MakeInputField(Scene& scene, SceneObject& parent, const std::string& name,
                           const std::string& placeholder, const RectSpec& layout,
                           int characterLimit) {
    Image& img = MakeImage(scene, parent, name, layout, Color{1, 1, 1, 0.92f});
    img.cornerRadius = 8;
    auto& field = img.Object().AddComponent<InputField>();
    field.characterLimit = characterLimit;
    Text& shown = MakeText(scene, img.Object(), name + "_textComponent", "", Fill(10), 28,
                           Text::Align::Left, Color{0.1f, 0.1f, 0.12f, 1});
    Text& hint = MakeText(scene, img.Object(), name + "_placeholder", placeholder, Fill(10), 28,
                          Text::Align::Left, Color{0.45f, 0.45f, 0.5f, 1});
    field.textComponent = Handle<Text>(shown);
    field.placeholder = Handle<Text>(hint);
    return field;
}

}  // namespace korvex::UiBuilder
