// korvex-icon SIZE FILE: draws the game's icon, SIZE pixels square, into a PNG file. The build
// runs it for each size the desktop asks for, so the icon needs no picture of its own: a car
// from above on the arena's grid, steering along its trail, in the colours of the screens.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "content/UiPalette.h"
#include "core/math/Color.h"
#include "core/services/ParseNumber.h"
#include "core/services/PngEncoder.h"

namespace {

using korvex::Color;
namespace palette = korvex::UiPalette;

struct Point {
    float x;
    float y;
};

// Distance from p to a box of half extents (hx, hy) with corners rounded by r, centred on c
// and turned by `angle`; negative inside.
float RoundedBox(Point p, Point c, float hx, float hy, float r, float angle) {
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    const float ca = std::cos(angle);
    const float sa = std::sin(angle);
    const float lx = std::fabs(ca * dx + sa * dy) - (hx - r);
    const float ly = std::fabs(-sa * dx + ca * dy) - (hy - r);
    const float outside = std::hypot(std::max(lx, 0.0f), std::max(ly, 0.0f));
    return outside + std::min(std::max(lx, ly), 0.0f) - r;
}

// The trail the car has steered: a curve from the bottom edge to the car's rear.
float TrailDistance(Point p) {
    float best = 1e9f;
    Point last{0.24f, 1.05f};
    for (int i = 1; i <= 48; ++i) {
        const float t = static_cast<float>(i) / 48;
        const Point next{0.24f + 0.24f * t - 0.10f * std::sin(t * 3.1416f), 1.05f - 0.40f * t};
        const float vx = next.x - last.x;
        const float vy = next.y - last.y;
        const float along = std::clamp(
            ((p.x - last.x) * vx + (p.y - last.y) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.x - last.x - along * vx, p.y - last.y - along * vy));
        last = next;
    }
    return best;
}

Color Over(Color below, Color above, float coverage) {
    return Color::Lerp(below, above, coverage * above.a);
}

// Coverage of a shape whose distance is d, for a pixel `pixel` units wide.
float Cover(float d, float pixel) {
    return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
}

Color Shade(Point p, float pixel) {
    // The night sky of the screens, lighter towards the top.
    Color c = Color::Lerp(Color{0.09f, 0.12f, 0.24f}, palette::kNight, p.y);
    // The arena's cells, seen from above.
    const float cell = 1.0f / 6;
    const float gx = std::fabs(std::fmod(p.x + 0.5f * cell, cell) - 0.5f * cell);
    const float gy = std::fabs(std::fmod(p.y + 0.2f * cell, cell) - 0.5f * cell);
    const float line = std::max(0.012f, 0.6f * pixel);
    c = Over(c, palette::kSlate.WithAlpha(0.55f), Cover(std::min(gx, gy) - line, pixel));
    // A fuel canister ahead.
    const Point canister{0.80f, 0.17f};
    c = Over(c, palette::kGold, Cover(RoundedBox(p, canister, 0.06f, 0.08f, 0.022f, 0.3f), pixel));
    c = Over(c, palette::kNight,
             Cover(RoundedBox(p, {canister.x + 0.022f, canister.y - 0.072f}, 0.026f, 0.016f, 0.008f,
                              0.3f),
                   pixel));
    // The trail, and the car at its end, turned the way it steers.
    c = Over(c, palette::kBlue.WithAlpha(0.85f), Cover(TrailDistance(p) - 0.045f, pixel));
    const Point car{0.56f, 0.45f};
    const float turn = 0.38f;
    const float ca = std::cos(turn);
    const float sa = std::sin(turn);
    // `along` the car's heading (forward is up, turned right by `turn`), `across` to its right.
    auto onCar = [&](float along, float across) {
        return Point{car.x + sa * along + ca * across, car.y - ca * along + sa * across};
    };
    for (const float side : {-1.0f, 1.0f}) {
        for (const float axle : {-0.13f, 0.12f}) {
            c = Over(c, Color{0.04f, 0.04f, 0.05f},
                     Cover(RoundedBox(p, onCar(axle, side * 0.125f), 0.032f, 0.055f, 0.015f, turn),
                           pixel));
        }
    }
    c = Over(c, palette::kOrange, Cover(RoundedBox(p, car, 0.12f, 0.22f, 0.055f, turn), pixel));
    c = Over(c, palette::kNight.WithAlpha(0.9f),
             Cover(RoundedBox(p, onCar(0.06f, 0), 0.085f, 0.05f, 0.028f, turn), pixel));
    c = Over(c, palette::kGold,
             Cover(RoundedBox(p, onCar(-0.11f, 0), 0.022f, 0.075f, 0.018f, turn), pixel));
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korvex-icon SIZE FILE.png\n";
        return 2;
    }
    const auto size = korvex::ParseNumber(std::string(argv[1]), 8, 1024);
    if (!size) {
        std::cerr << "korvex-icon: SIZE: " << size.error() << "\n";
        return 2;
    }
    const int n = *size;
    constexpr int kSamples = 4;  // a side: 16 samples a pixel smooth the edges
    korvex::CapturedImage image;
    image.width = n;
    image.height = n;
    image.rgb.resize(static_cast<std::size_t>(n) * n * 3);
    const float pixel = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{(static_cast<float>(x) + (sx + 0.5f) / kSamples) * pixel,
                                  (static_cast<float>(y) + (sy + 0.5f) / kSamples) * pixel};
                    const Color c = Shade(p, pixel / kSamples);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            const float scale = 255.0f / (kSamples * kSamples);
            std::uint8_t* out = &image.rgb[(static_cast<std::size_t>(y) * n + x) * 3];
            out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(r * scale, 0.0f, 255.0f)));
            out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(g * scale, 0.0f, 255.0f)));
            out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(b * scale, 0.0f, 255.0f)));
        }
    }
    const auto png = korvex::PngEncoder::Encode(image);
    if (!png) {
        std::cerr << "korvex-icon: " << png.error() << "\n";
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png->data()),
               static_cast<std::streamsize>(png->size()));
    if (!file.flush()) {
        std::cerr << "korvex-icon: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
