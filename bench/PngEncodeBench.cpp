#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/services/PngEncoder.h"

namespace korvex {
namespace {

// A picture like the game's: a sky gradient, flat panels and buttons, and a band of fine
// detail (text, the arena's floor), at the window's size times `scale`.
CapturedImage GameLikePicture(int scale) {
    CapturedImage img;
    img.width = 1280 * scale;
    img.height = 720 * scale;
    img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int ux = x / scale, uy = y / scale;
            int r = 90 + uy / 6, g = 140 + uy / 8, b = 220 - uy / 10;
            if (uy > 330 && uy < 550 && ux > 420 && ux < 860) {  // buttons
                r = 240, g = 120, b = 30;
            } else if (uy > 600) {  // the floor: fine detail
                noise = noise * 1103515245u + 12345u;
                const int n = static_cast<int>((noise >> 16) & 31);
                r = 80 + n, g = 90 + n, b = 100 + n;
            }
            std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * img.width + x) * 3;
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
        }
    }
    return img;
}

// Encoding one shared screenshot (upscaleAmount 1 and 2).
void BM_PngEncode(benchmark::State& state) {
    const CapturedImage img = GameLikePicture(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = PngEncoder::Encode(img);
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["ratio"] = static_cast<double>(img.rgb.size()) / static_cast<double>(bytes);
}
BENCHMARK(BM_PngEncode)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvex
