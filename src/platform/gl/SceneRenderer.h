#pragma once

#include "platform/gl/Gl.h"

#include <array>
#include <cstdint>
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
class Renderer;
class BlobShadow;
class Label3D;
class Light;
struct RenderSettings;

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
        float fogEnd = 1e30f;
        float fogHidesFrom = 1e30f;  // nothing nearer is left out for the fog
    };
    struct LightState {
        Vec3 toLight{0.3f, 0.8f, -0.5f};
        Color color = Color::White();
    };
    // The lit program's variants: which parts of the shading a batch needs.
    enum Variant : std::uint8_t {
        kUnlit = 1,
        kTextured = 2,
        kGrid = 4,
        kGlossy = 8,
        kVariants = 16,
    };
    struct LitProgram {
        GlProgram program;
        bool built = false;
        GLint viewProj, cameraPos, toLight, lightColor, ambient, fogColor, fogRange;
        GLint detailScale, grid, gloss;
    };
    // What the scene holds this frame, gathered in one walk.
    struct Gathered {
        std::vector<Camera*> cameras;
        std::vector<Renderer*> renderers;
        std::vector<BlobShadow*> shadows;
        std::vector<Label3D*> labels;
        Light* sun = nullptr;
        void Clear();
    };
    struct LabelRun {
        GLuint texture;
        std::size_t first;
        std::size_t count;
    };

    void Gather(Scene& scene);
    void RenderCamera(Scene& scene, const Camera& camera, const View& view, const LightState& light,
                      TextCache& text);
    void DrawSky(Scene& scene, const View& view, const LightState& light);
    void CollectRenderers(const View& view);
    void DrawBatches(const std::vector<DrawBatch>& batches);
    void DrawShadows(const View& view, const LightState& light);
    void DrawLabels(const View& view, TextCache& text);
    void SetFrameUniforms(Scene& scene, const View& view, const LightState& light);
    LitProgram* Lit(std::uint8_t variant);
    void SetLitFrameUniforms(LitProgram& p);
    bool Visible(const View& view, const Vec3& centre, float radius) const;
    void MakeSky();

    std::array<LitProgram, kVariants> lit_;
    GlProgram sky_;
    GlProgram shadow_;
    GlProgram label_;
    GpuResources resources_;
    BatchBuilder batches_;
    Gathered gathered_;
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    GLuint skyVao_ = 0;
    GLuint skyBuffer_ = 0;
    GLsizei skyVertices_ = 0;
    GLuint clouds_ = 0;
    GLuint quadVao_ = 0;
    GLuint dynamicBuffer_ = 0;
    std::vector<float> scratch_;
    std::vector<LabelRun> labelRuns_;
    // The frame's uniforms, for a variant first built in the middle of it.
    const View* frameView_ = nullptr;
    const LightState* frameLight_ = nullptr;
    const RenderSettings* frameSettings_ = nullptr;
    Stats stats_;
    int frame_ = 0;
};

}  // namespace korvex
