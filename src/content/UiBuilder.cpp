/*
 * Builds the widgets that screens are made of, in layers: Panel creates an object with a layout,
 * MakeImage and MakeText each add a component to one, and buttons, input fields and coin counters
 * are put together from those. The helpers keep no state of their own. They return references to
 * components in the scene, so a caller can go on adjusting the result. Sprites are painted in
 * code, pixel by pixel.
 */
#include "content/UiBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/UiPalette.h"
#include "core/math/Mathf.h"

namespace korvex::UiBuilder {

namespace {
constexpr Color kGold = UiPalette::kGold;
constexpr Color kGoldDark{0.86f, 0.6f, 0.05f, 1};
}  // namespace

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
    // The shadow follows from the colour's weighted brightness at this moment; a later colour
    // change does not update it, and alpha plays no part. Dark input text of 0.1, 0.1, 0.12 gives
    // about 0.10 and gets none, while white gives 1 and does.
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
    // Button and Image share one object, so callers can restyle the image through the button's
    // object.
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
    // The typed text and the placeholder fill the same box, 10 units inside the field, so the hint
    // stands where the typing will appear.
    Text& shown = MakeText(scene, img.Object(), name + "_textComponent", "", Fill(10), 28,
                           Text::Align::Left, Color{0.1f, 0.1f, 0.12f, 1});
    Text& hint = MakeText(scene, img.Object(), name + "_placeholder", placeholder, Fill(10), 28,
                          Text::Align::Left, Color{0.45f, 0.45f, 0.5f, 1});
    field.textComponent = Handle<Text>(shown);
    field.placeholder = Handle<Text>(hint);
    return field;
}

TexturePtr PaintSprite(const std::string& name, int size,
                       const std::function<Color(int x, int y)>& paint) {
    auto tex = std::make_shared<Texture>(name, size, size);
    // paint is called once per pixel, row by row, and not after the return, so it may capture the
    // caller's locals by reference. Apply follows the last SetPixel so that it covers the whole
    // picture.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            tex->SetPixel(x, y, paint(x, y));
    }
    tex->repeat = false;
    tex->Apply();
    return tex;
}

TexturePtr CoinSprite() {
    constexpr int kSize = 64;
    // With an even size the centre falls between two pixels: 63 * 0.5 = 31.5. That keeps the disc
    // symmetric.
    const float c = (kSize - 1) * 0.5f;
    return PaintSprite("coin", kSize, [c](int x, int y) {
        const float d = Mathf::Hypot(x - c, y - c);
        // Each clamp makes a ramp one pixel wide, which smooths the rim. The alpha is 1 up to a
        // distance of 30.5 and 0 from 31.5; the inner disc fades out between 19.5 and 20.5.
        const float edge = std::clamp(31.5f - d, 0.0f, 1.0f);
        const float inner = std::clamp(20.5f - d, 0.0f, 1.0f);
        Color col = kGold;
        // Blends from gold to dark gold by inner. At distance 20 inner is 0.5, so red is 1 - 0.14
        // * 0.5 = 0.93. Pixels outside the disc stay gold with zero alpha, so no foreign colour
        // mixes in at the rim when the coin is scaled.
        col.r += (kGoldDark.r - kGold.r) * inner;
        col.g += (kGoldDark.g - kGold.g) * inner;
        col.b += (kGoldDark.b - kGold.b) * inner;
        col.a = edge;
        return col;
    });
}

Image& MakeCoin(Scene& scene, SceneObject& parent, const std::string& name, const RectSpec& layout,
                const TexturePtr& sprite) {
    Image& coin = MakeImage(scene, parent, name, layout, Color::White(), false);
    coin.sprite = sprite;
    coin.preserveAspect = true;
    return coin;
}

CoinCounter MakeCoinCounter(Scene& scene, SceneObject& parent, const std::string& panelName,
                            const std::string& coinName, const RectSpec& layout,
                            const TexturePtr& sprite) {
    Image& panel = MakeImage(scene, parent, panelName, layout, Color{0, 0, 0, 0.45f}, false);
    panel.cornerRadius = 28;
    Image& coin = MakeCoin(scene, panel.Object(), coinName,
                           At({0, 0.5f}, {10, 0}, {40, 40}, {0, 0.5f}), sprite);
    // The coin covers 10 to 50 from the left, so an inset of 60 keeps the amount 10 units clear of
    // it.
    Text& amount = MakeText(scene, panel.Object(), "txt_CoinAmount", "0", Inset(60, 0, 20, 0), 30,
                            Text::Align::Right);
    amount.bold = true;
    return {coin, amount};
}

}  // namespace korvex::UiBuilder
