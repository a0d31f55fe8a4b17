#pragma once

#include "platform/gl/Gl.h"

#include <string>
#include <vector>

#include "core/math/Mat4.h"
#include "platform/gl/BatchBuilder.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GpuResources.h"
#include "platform/gl/TextCache.h"

namespace korvex {

class Scene;
class Camera;

// Draws the 3D scene: every active camera in depth order, its sky, the renderers batched into
// instanced draws, blob shadows, transparent objects and the name labels above cars.
class SceneRenderer {
public:
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int instances = 0;
        int culled = 0;
    };

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    Result<void> Init();
    // Into the bound framebuffer, `width` x `height` pixels.
    void Render(Scene& scene, int width, int height, TextCache& text);
    const Stats& LastStats() const { return stats_; }
    GpuResources& Resources() { return resources_; }

private:
    struct View {
        Mat4 viewProj;
        Vec3 position;
        Vec3 right, up, forward;
        float tanHalfFov = 0;
        float aspect = 1;
        float planes[6][4];
        int height = 0;
    };
    struct LightState {
        Vec3 toLight{0.3f, 0.8f, -0.5f};
        Color color = Color::White();
    };
    void RenderCamera(Scene& scene, const Camera& camera, const View& view, const LightState& light,
                      TextCache& text);
    void DrawSky(Scene& scene, const View& view, const LightState& light);
    void CollectRenderers(Scene& scene, const View& view);
    void DrawBatches(const std::vector<DrawBatch>& batches);
    void DrawShadows(Scene& scene, const View& view, const LightState& light);
    void DrawLabels(Scene& scene, const View& view, TextCache& text);
    void SetFrameUniforms(Scene& scene, const View& view, const LightState& light);
    bool Visible(const View& view, const Vec3& centre, float radius) const;

    GlProgram lit_;
    GlProgram sky_;
    GlProgram shadow_;
    GlProgram label_;
    GpuResources resources_;
    BatchBuilder batches_;
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    GLuint emptyVao_ = 0;
    GLuint quadVao_ = 0;
    GLuint dynamicBuffer_ = 0;
    std::vector<float> scratch_;
    Stats stats_;
    int frame_ = 0;
};

}  // namespace korvex
