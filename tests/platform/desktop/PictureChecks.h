#pragma once

// Looking at a window's picture of the arena: where a world point lands on it, and how many
// pixels around it look a certain way.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/math/Mat4.h"
#include "core/render/Camera.h"
#include "core/scene/SceneObject.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PngWriter.h"

namespace korvex::testing {

inline constexpr int kPictureWidth = 1280;
inline constexpr int kPictureHeight = 720;

struct Rgb {
    int r, g, b;
};

inline Rgb At(const CapturedImage& img, int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * img.width + x) * 3;
    return {p[0], p[1], p[2]};
}

// Where a world point lands on the screen, seen from `view`; false when it is behind it.
inline bool PixelOf(const SceneObject& view, const Vec3& world, float& px, float& py) {
    const auto* camera = view.GetComponent<Camera>();
    const Transform& t = view.Xform();
    const Mat4 vp =
        Mat4::Perspective(camera->fieldOfView, static_cast<float>(kPictureWidth) / kPictureHeight,
                          camera->nearClip, camera->farClip) *
        Mat4::View(t.Position(), t.Rotation());
    const float* m = vp.m;
    const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
    const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
    const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    if (w <= 0) return false;
    px = (x / w * 0.5f + 0.5f) * kPictureWidth;
    py = (0.5f - y / w * 0.5f) * kPictureHeight;
    return true;
}

// Pixels in a square around (x, y) for which `match` holds.
template <class Match>
int Count(const CapturedImage& img, float x, float y, int half, Match match) {
    int n = 0;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx)
            n += match(At(img, static_cast<int>(x) + dx, static_cast<int>(y) + dy));
    }
    return n;
}

// Keeps a picture as <build>/artifacts/NAME for people to look at.
inline Result<void> SaveArtifact(const CapturedImage& img, const std::string& name) {
    const std::filesystem::path artifacts = std::filesystem::path(KORVEX_BUILD_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    return PngWriter::WriteFile(img, (artifacts / name).string());
}

}  // namespace korvex::testing
