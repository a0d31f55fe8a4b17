/*
 * Paints the tutorial's pictures from formulas instead of loading image files. The arrows,
 * canister and speed pickups each give Draw a function that returns the colour at a point of a
 * unit square, built from a few inside-or-outside shape tests; Draw averages many such points into
 * each pixel. In those functions the first matching test wins, so their order decides which part
 * lies on top. The backdrop skips Draw and fills a small gradient texture directly.
 */
#include "content/TutorialPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/UiBuilder.h"
#include "core/math/Color.h"

namespace korvex::TutorialPictures {

namespace {

// What a point of the picture shows: x and y from 0 to 1, y down. Clear where nothing is drawn.
using Shader = std::function<Color(float x, float y)>;

// Draws the picture with 4 x 4 samples a pixel, so that the edges come out smooth.
TexturePtr Draw(const std::string& name, int size, const Shader& shade) {
    constexpr int kSamples = 4;
    const float n = static_cast<float>(size * kSamples);
    return UiBuilder::PaintSprite(name, size, [&](int x, int y) {
        float r = 0, g = 0, b = 0, a = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
            for (int sx = 0; sx < kSamples; ++sx) {
                const Color c = shade((static_cast<float>(x * kSamples + sx) + 0.5f) / n,
                                      (static_cast<float>(y * kSamples + sy) + 0.5f) / n);
                // Colours are weighted by alpha so that clear samples don't tint the edges. With 8
                // of 16 samples white and 8 clear, r and a both sum to 8: the pixel is r = 8 / 8 =
                // 1 with alpha 8 / 16 = 0.5.
                r += c.r * c.a;
                g += c.g * c.a;
                b += c.b * c.a;
                a += c.a;
            }
        }
        // A pixel with no coverage is handled apart, since dividing by its alpha sum would divide
        // by zero.
        return a > 0 ? Color{r / a, g / a, b / a, a / (kSamples * kSamples)} : Color{1, 1, 1, 0};
    });
}

bool InCircle(float x, float y, float cx, float cy, float radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InRoundedBox(float x, float y, float left, float top, float right, float bottom,
                  float radius) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // Finds the nearest point of the box shrunk by the radius; the distance to it rounds the
    // corners and leaves the sides straight. Each side must be at least twice the radius, or
    // clamp's bounds would cross.
    const float cx = std::clamp(x, left + radius, right - radius);
    const float cy = std::clamp(y, top + radius, bottom - radius);
    return InCircle(x, y, cx, cy, radius);
}

// An arrow pointing along +x: a shaft and a triangular head, in a unit square.
bool InArrowRight(float x, float y) {
    const bool shaft = x >= 0.12f && x <= 0.56f && std::fabs(y - 0.5f) <= 0.13f;
    // Half as wide as 0.34 at x = 0.5, narrowing to nothing at 0.9. The shaft runs on to 0.56, so
    // no gap shows between them.
    const bool head = x >= 0.5f && x <= 0.9f && std::fabs(y - 0.5f) <= (0.9f - x) * 0.85f;
    return shaft || head;
}

}  // namespace

TexturePtr SteerArrow(bool right) {
    return Draw(right ? "steerArrowRight" : "steerArrowLeft", 96, [right](float x, float y) {
        return InArrowRight(right ? x : 1 - x, y) ? Color::White() : Color::Clear();
    });
}

TexturePtr FuelCanister() {
    const Color red{0.92f, 0.16f, 0.12f, 1};
    const Color darkRed{0.62f, 0.08f, 0.06f, 1};
    const Color yellow{0.98f, 0.82f, 0.2f, 1};
    // Cap and handle are tested before the body, so they stay yellow where they overlap its top
    // edge at 0.18.
    return Draw("fuelCanister", 128, [=](float x, float y) {
        // Cap and handle above the body.
        if (InRoundedBox(x, y, 0.6f, 0.06f, 0.76f, 0.2f, 0.03f)) return yellow;
        const bool handle = InRoundedBox(x, y, 0.24f, 0.08f, 0.52f, 0.22f, 0.06f) &&
                            !InRoundedBox(x, y, 0.3f, 0.13f, 0.46f, 0.19f, 0.02f);
        if (handle) return yellow;
        if (!InRoundedBox(x, y, 0.2f, 0.18f, 0.8f, 0.94f, 0.08f)) return Color::Clear();
        // The pressed cross on the side of the can.
        const float u = (x - 0.5f) / 0.26f, v = (y - 0.56f) / 0.3f;
        const bool cross = std::fabs(u) <= 1 && std::fabs(v) <= 1 &&
                           (std::fabs(u - v) < 0.16f || std::fabs(u + v) < 0.16f);
        return cross ? darkRed : red;
    });
}

TexturePtr SpeedPickup(bool faster) {
    const Color arrow = faster ? Color{0.25f, 1.0f, 0.4f, 1} : Color{1.0f, 0.3f, 0.35f, 1};
    const Color ring{0.92f, 0.94f, 0.97f, 1};
    const Color inside{0.08f, 0.1f, 0.16f, 0.85f};
    return Draw(faster ? "speedUpPicture" : "speedDownPicture", 128, [=](float x, float y) {
        if (!InCircle(x, y, 0.5f, 0.5f, 0.48f)) return Color::Clear();
        if (!InCircle(x, y, 0.5f, 0.5f, 0.41f)) return ring;
        // The arrow is the right-pointing one turned up or down.
        const float along = faster ? 1 - y : y;
        // Swapping the axes turns the arrow: the distance along it comes from y and the offset
        // across it from x. For faster, y = 0.1 gives 0.05 + 0.9 * 0.9 = 0.86, close to the tip at
        // 0.9, so it points up.
        return InArrowRight(0.05f + along * 0.9f, x) ? arrow : inside;
    });
}

TexturePtr Backdrop() {
    constexpr int kHeight = 128;
    auto tex = std::make_shared<Texture>("tutorialBackdrop", 2, kHeight);
    const Color top{0.07f, 0.11f, 0.22f, 1};
    const Color bottom{0.02f, 0.03f, 0.06f, 1};
    for (int y = 0; y < kHeight; ++y) {
        // Dividing by kHeight - 1 makes row 0 exactly the top colour and row 127 exactly the
        // bottom one.
        const Color c = Color::Lerp(top, bottom, static_cast<float>(y) / (kHeight - 1));
        tex->SetPixel(0, y, c);
        tex->SetPixel(1, y, c);
    }
    // Without wrapping, smoothing at the top edge can't mix in the bottom colour.
    tex->repeat = false;
    tex->Apply();
    return tex;
}

}  // namespace korvex::TutorialPictures
