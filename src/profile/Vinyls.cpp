/*
 * Paints the vinyl images pixel by pixel from formulas. Each design pairs a name with a function
 * from a position (u, v) to a colour, and Build samples that function once per pixel into a square
 * texture. Nothing random is drawn: the irregular designs take their shapes from a hash of lattice
 * coordinates, so the output depends on the size alone. The order of the design list is the order
 * of the returned textures, so a new entry in the middle shifts the index of those after it.
 */
#include "profile/Vinyls.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/math/Mathf.h"

namespace korvex::Vinyls {

namespace {

using Painter = std::function<Color(float u, float v)>;

constexpr float kPi = 3.14159265358979f;

// Smooth value noise in 0..1 from integer lattice hashes.
float Hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates are fine
    // here. The low 16 bits divided by 65535 give 0 to 1, both ends included.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float Noise(float x, float y) {
    // Floor, not a plain cast, keeps fx and fy in 0..1 for negative coordinates too.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
    // Blends the four corner values. At fx = fy = 1 the terms cancel down to d, the far corner, so
    // neighbouring cells meet without a seam.
    return a + (b - a) * s(fx) + (c - a) * s(fy) + (a - b - c + d) * s(fx) * s(fy);
}

float Fbm(float x, float y) {
    // The weights add up to 1, which keeps the sum in 0..1; the thresholds in Camo count on that
    // range.
    return 0.5f * Noise(x, y) + 0.3f * Noise(x * 2.1f, y * 2.1f) + 0.2f * Noise(x * 4.3f, y * 4.3f);
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

const Color kWhite = Color::White();

struct Design {
    const char* name;
    Painter paint;
};

std::vector<Design> Designs() {
    return {
        {"Racing Stripes",
         [](float u, float) {
             // Mirrored about the middle: a white core 0.07 wide with a blue band on either side,
             // out to 0.12 from the centre.
             float d = std::fabs(u - 0.5f);
             if (d < 0.035f) return kWhite;
             if (d < 0.12f) return Color{0.1f, 0.2f, 0.75f, 1};
             return kWhite;
         }},
        {"Checkers",
         [](float u, float v) {
             // Eight cells each way, coloured by parity: u = 0.2, v = 0.1 gives cells 1 and 0, an
             // odd sum, so dark.
             int cx = static_cast<int>(u * 8), cy = static_cast<int>(v * 8);
             return ((cx + cy) & 1) ? Color{0.08f, 0.08f, 0.08f, 1} : kWhite;
         }},
        {"Flames",
         [](float u, float v) {
             // The flame tips lie between 0.23 and 0.72, so edge is never 0 in the division below
             // and heat runs from 0 at v = 0 to 1 at the tip.
             float edge = 0.35f + 0.25f * Fbm(u * 6, v * 1.5f) + 0.12f * Mathf::Sin(u * 40);
             if (v > edge) return kWhite;
             float heat = v / edge;
             return Mix(Color{0.95f, 0.2f, 0.05f, 1}, Color{1.0f, 0.85f, 0.1f, 1}, heat);
         }},
        {"Tiger",
         [](float u, float v) {
             // Noise shifts the phase of the sine, which bends the otherwise straight stripes. The
             // 0.55 threshold makes the dark ones narrower than the orange.
             float w = Mathf::Sin((u * 9 + 1.4f * Fbm(u * 3, v * 3)) * kPi);
             return w > 0.55f ? Color{0.08f, 0.06f, 0.05f, 1} : Color{1.0f, 0.6f, 0.1f, 1};
         }},
        {"Camo",
         [](float u, float v) {
             float n = Fbm(u * 5, v * 5);
             if (n < 0.38f) return Color{0.2f, 0.26f, 0.15f, 1};
             if (n < 0.5f) return Color{0.42f, 0.45f, 0.28f, 1};
             if (n < 0.62f) return Color{0.6f, 0.55f, 0.38f, 1};
             return Color{0.3f, 0.22f, 0.14f, 1};
         }},
        {"Lightning",
         [](float u, float v) {
             // A zigzag bolt across the middle.
             float zig = 0.5f + 0.18f * (std::fabs(std::fmod(u * 4, 2.0f) - 1) - 0.5f);
             float d = std::fabs(v - zig);
             if (d < 0.04f) return Color{1.0f, 0.95f, 0.2f, 1};
             if (d < 0.07f) return Color{0.15f, 0.15f, 0.2f, 1};
             return kWhite;
         }},
        {"Polka",
         [](float u, float v) {
             float gx = u * 6, gy = v * 6;
             float fx = gx - std::floor(gx) - 0.5f, fy = gy - std::floor(gy) - 0.5f;
             return fx * fx + fy * fy < 0.09f ? Color{0.9f, 0.1f, 0.45f, 1} : kWhite;
         }},
        {"Chevrons",
         [](float u, float v) {
             // The distance from the middle shifts the bands symmetrically, which folds them into
             // V shapes.
             float c = std::fmod(v * 5 + std::fabs(u - 0.5f) * 3, 1.0f);
             return c < 0.45f ? Color{0.1f, 0.65f, 0.35f, 1} : kWhite;
         }},
        {"Pinstripes",
         [](float u, float v) {
             float d = std::fmod(u * 10 + v * 10, 1.0f);
             return d < 0.12f ? Color{0.75f, 0.05f, 0.1f, 1} : kWhite;
         }},
        {"Waves",
         [](float u, float v) {
             float w = Mathf::Sin((v + 0.08f * Mathf::Sin(u * 2 * kPi * 3)) * 2 * kPi * 4);
             return w > 0.3f ? Color{0.05f, 0.45f, 0.8f, 1}
                             : (w > -0.2f ? Color{0.55f, 0.85f, 1.0f, 1} : kWhite);
         }},
        {"Honeycomb",
         [](float u, float v) {
             // Hexagon cells are the Voronoi cells of two offset lattices; edges where the two
             // nearest centres are almost equally far.
             const float h = 0.8660254f;
             float x = u * 7, y = v * 7;
             float best = 1e9f, second = 1e9f;
             for (int lattice = 0; lattice < 2; ++lattice) {
                 float ox = lattice * 0.5f, oy = lattice * h;
                 float cx = std::round(x - ox), cy = std::round((y - oy) / (2 * h));
                 for (int dx = -1; dx <= 1; ++dx) {
                     for (int dy = -1; dy <= 1; ++dy) {
                         float px = cx + dx + ox, py = (cy + dy) * 2 * h + oy;
                         float d = Mathf::Hypot(x - px, y - py);
                         if (d < best) {
                             // The old nearest centre has to move to second before best is
                             // overwritten.
                             second = best;
                             best = d;
                         } else if (d < second) {
                             second = d;
                         }
                     }
                 }
             }
             return second - best < 0.09f ? Color{0.15f, 0.15f, 0.15f, 1}
                                          : Color{1.0f, 0.8f, 0.15f, 1};
         }},
        {"Stars",
         [](float u, float v) {
             float gx = u * 5, gy = v * 5;
             float fx = gx - std::floor(gx) - 0.5f, fy = gy - std::floor(gy) - 0.5f;
             float r = std::sqrt(fx * fx + fy * fy);
             float a = Mathf::Atan2(fy, fx);
             // The outline radius swings between 0.10 and 0.34 five times around, giving five
             // points that stay inside the half-cell of 0.5.
             float star = 0.22f + 0.12f * Mathf::Cos(5 * a);
             return r < star ? Color{0.95f, 0.75f, 0.1f, 1} : Color{0.1f, 0.12f, 0.35f, 1};
         }},
    };
}

}  // namespace

std::vector<TexturePtr> Build(int size) {
    std::vector<TexturePtr> out;
    for (const Design& d : Designs()) {
        auto tex = std::make_shared<Texture>(std::string("Vinyl ") + d.name, size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Samples at pixel centres, so u and v stay strictly between 0 and 1; in Checkers
                // this holds the cell numbers to 0..7.
                tex->SetPixel(x, y, d.paint((x + 0.5f) / size, (y + 0.5f) / size));
            }
        }
        tex->Apply();
        out.push_back(std::move(tex));
    }
    return out;
}

}  // namespace korvex::Vinyls
