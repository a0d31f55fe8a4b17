#include "platform/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/render/Camera.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "core/ui/Widgets.h"

namespace korvex {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// The arena floor; blob shadows lie just above it.
constexpr float kGroundHeight = 0.0f;
constexpr float kShadowLift = 0.04f;
// The tallest a name label is drawn, as a share of the window's height.
constexpr float kLabelMaxScreenShare = 0.04f;

void NormalisePlane(float* p) {
    float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len > 1e-8f) {
        for (int i = 0; i < 4; ++i)
            p[i] /= len;
    }
}

void SetVec3(GLint loc, const Vec3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetRgb(GLint loc, const Color& c) {
    glUniform3f(loc, c.r, c.g, c.b);
}

float MaxAxisLength(const Mat4& m) {
    return std::sqrt(std::max(
        {m.Column(0).SqrMagnitude(), m.Column(1).SqrMagnitude(), m.Column(2).SqrMagnitude()}));
}

void PushQuadVertex(std::vector<float>& out, const Vec3& p, float u, float v, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

// Two triangles from four corners in order.
void PushQuad(std::vector<float>& out, const Vec3 (&p)[4], const Vec2 (&uv)[4], const Color& c) {
    for (int i : {0, 1, 2, 0, 2, 3})
        PushQuadVertex(out, p[i], uv[i].x, uv[i].y, c);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    if (dynamicBuffer_ != 0) glDeleteBuffers(1, &dynamicBuffer_);
    if (quadVao_ != 0) glDeleteVertexArrays(1, &quadVao_);
    if (emptyVao_ != 0) glDeleteVertexArrays(1, &emptyVao_);
}

Result<void> SceneRenderer::Init() {
    if (auto built = lit_.Load("lit.vert", "lit.frag"); !built) return built;
    if (auto built = sky_.Load("sky.vert", "sky.frag"); !built) return built;
    if (auto built = shadow_.Load("quad.vert", "shadow.frag"); !built) return built;
    if (auto built = label_.Load("quad.vert", "label.frag"); !built) return built;
    resources_.Init();
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &dynamicBuffer_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    lit_.Use();
    glUniform1i(lit_.Uniform("uMainTex"), 0);
    glUniform1i(lit_.Uniform("uDetailTex"), 1);
    label_.Use();
    glUniform1i(label_.Uniform("uTex"), 0);
    return Ok();
}

bool SceneRenderer::Visible(const View& view, const Vec3& c, float radius) const {
    for (const auto& p : view.planes) {
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    }
    return true;
}

void SceneRenderer::Render(Scene& scene, int width, int height, TextCache& text) {
    stats_ = {};
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (width <= 0 || height <= 0) return;

    LightState light;
    for (Light* l : scene.FindComponents<Light>()) {
        if (!l->IsEnabled()) continue;
        light.toLight = -l->Xform().Forward().Normalized();
        light.color = {l->color.r * l->intensity, l->color.g * l->intensity,
                       l->color.b * l->intensity, 1};
        break;
    }

    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindComponents<Camera>()) {
        if (c->IsEnabled()) cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    for (const Camera* camera : cameras) {
        View view;
        const Transform& t = camera->Xform();
        Quat rotation = t.Rotation();
        view.position = t.Position();
        view.right = rotation * Vec3::Right();
        view.up = rotation * Vec3::Up();
        view.forward = rotation * Vec3::Forward();
        view.aspect = static_cast<float>(width) / static_cast<float>(height);
        view.tanHalfFov = std::tan(camera->fieldOfView * kPi / 360.0f);
        view.height = height;
        float nearClip = std::max(camera->nearClip, 0.01f);
        float farClip = std::max(camera->farClip, nearClip + 0.1f);
        view.viewProj = Mat4::Perspective(camera->fieldOfView, view.aspect, nearClip, farClip) *
                        Mat4::View(view.position, rotation);
        const float* m = view.viewProj.m;
        for (int i = 0; i < 3; ++i) {
            for (int s = 0; s < 2; ++s) {
                float* p = view.planes[i * 2 + s];
                float sign = s == 0 ? 1.0f : -1.0f;
                for (int k = 0; k < 4; ++k)
                    p[k] = m[k * 4 + 3] + sign * m[k * 4 + i];
                NormalisePlane(p);
            }
        }
        RenderCamera(scene, *camera, view, light, text);
        ++stats_.cameras;
    }
    glBindVertexArray(0);
    if (++frame_ % 300 == 0) resources_.Collect();
}

void SceneRenderer::RenderCamera(Scene& scene, const Camera& camera, const View& view,
                                 const LightState& light, TextCache& text) {
    glDepthMask(GL_TRUE);
    if (camera.clearDepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearToSky) {
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills the rest after the opaque objects
    } else {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    CollectRenderers(scene, view);
    SetFrameUniforms(scene, view, light);

    glEnable(GL_DEPTH_TEST);
    // Later materials of one renderer draw over earlier ones at the same depth.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The primitives wind clockwise seen from the front (left-handed frame).
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    DrawBatches(batches_.Opaque());
    glDisable(GL_CULL_FACE);
    // After the opaque objects, so the depth test skips the sky's pixels hidden behind them.
    if (camera.clearToSky && !camera.clearDepthOnly) DrawSky(scene, view, light);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShadows(scene, view, light);
    // Back faces stay hidden for see-through objects too, or a box would blend twice.
    glEnable(GL_CULL_FACE);
    DrawBatches(batches_.Transparent());
    glDisable(GL_CULL_FACE);
    DrawLabels(scene, view, text);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::DrawSky(Scene& scene, const View& view, const LightState& light) {
    const RenderSettings& rs = scene.Rendering();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    sky_.Use();
    SetVec3(sky_.Uniform("uForward"), view.forward);
    SetVec3(sky_.Uniform("uRight"), view.right * (view.tanHalfFov * view.aspect));
    SetVec3(sky_.Uniform("uUp"), view.up * view.tanHalfFov);
    SetRgb(sky_.Uniform("uTop"), rs.skyTop);
    SetRgb(sky_.Uniform("uHorizon"), rs.skyHorizon);
    SetRgb(sky_.Uniform("uFogColor"), rs.fogColor);
    SetVec3(sky_.Uniform("uToLight"), light.toLight);
    SetRgb(sky_.Uniform("uLightColor"), light.color);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void SceneRenderer::SetFrameUniforms(Scene& scene, const View& view, const LightState& light) {
    const RenderSettings& rs = scene.Rendering();
    lit_.Use();
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m);
    SetVec3(lit_.Uniform("uCameraPos"), view.position);
    SetVec3(lit_.Uniform("uToLight"), light.toLight);
    SetRgb(lit_.Uniform("uLightColor"), light.color);
    SetRgb(lit_.Uniform("uAmbient"), rs.ambient);
    SetRgb(lit_.Uniform("uFogColor"), rs.fogColor);
    glUniform2f(lit_.Uniform("uFogRange"), rs.fogStart, rs.fogEnd);
    for (GlProgram* p : {&shadow_, &label_}) {
        p->Use();
        glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m);
        SetVec3(p->Uniform("uCameraPos"), view.position);
        SetRgb(p->Uniform("uFogColor"), rs.fogColor);
        glUniform2f(p->Uniform("uFogRange"), rs.fogStart, rs.fogEnd);
    }
}

void SceneRenderer::CollectRenderers(Scene& scene, const View& view) {
    batches_.Clear();
    for (Renderer* r : scene.FindComponents<Renderer>()) {
        if (!r->IsEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
        const GpuMesh& gpu = resources_.Mesh(r->mesh);
        const Mat4& m = r->Object().Xform().WorldMatrix();
        Vec3 centre = m.MultiplyPoint(gpu.boundsCentre);
        if (!Visible(view, centre, gpu.boundsRadius * MaxAxisLength(m))) {
            ++stats_.culled;
            continue;
        }
        InstanceData inst;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col)
                inst.rows[row * 4 + col] = m.m[col * 4 + row];
        }
        float distance = (centre - view.position).Magnitude();
        for (const MaterialPtr& mat : r->DrawMaterials()) {
            if (!mat) continue;
            BatchKey key;
            key.drawOrder = mat->drawOrder;
            key.mesh = &gpu;
            key.mainTexture = resources_.Texture(mat->GetTexture(Material::kMainTex));
            key.detailTexture = resources_.Texture(mat->GetTexture(Material::kDetailAlbedoMap));
            key.unlit = mat->unlit;
            key.transparent = mat->transparent;
            key.glossiness = std::clamp(mat->glossiness, 0.0f, 1.0f);
            key.detailScale = mat->detailScale;
            if (mat->HasProperty(Material::kGridColor))
                key.gridColor = mat->GetColor(Material::kGridColor);
            inst.color = mat->GetColor(Material::kColor);
            inst.emission = mat->HasProperty(Material::kEmissionColor)
                                ? mat->GetColor(Material::kEmissionColor)
                                : Color::Clear();
            batches_.Add(key, inst, distance);
        }
    }
    batches_.Build();
    const auto& all = batches_.Instances();
    stats_.instances += static_cast<int>(all.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    auto bytes = static_cast<GLsizeiptr>(all.size() * sizeof(InstanceData));
    instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_);
    // A fresh store each frame (orphaning): no waiting for the GPU to finish with the last one.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, all.data());
}

void SceneRenderer::DrawBatches(const std::vector<DrawBatch>& batches) {
    if (batches.empty()) return;
    lit_.Use();
    const GLint detailScale = lit_.Uniform("uDetailScale");
    const GLint grid = lit_.Uniform("uGridColor");
    const GLint unlit = lit_.Uniform("uUnlit");
    const GLint gloss = lit_.Uniform("uGloss");
    for (const DrawBatch& b : batches) {
        const auto* gpu = static_cast<const GpuMesh*>(b.key.mesh);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const auto base = static_cast<std::uintptr_t>(b.first * sizeof(InstanceData));
        const GLsizei stride = sizeof(InstanceData);
        for (int i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + i * 16));
            glVertexAttribDivisor(3 + i, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(
            7, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(InstanceData, emission)));
        glVertexAttribDivisor(7, 1);

        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.key.mainTexture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, b.key.detailTexture);
        glUniform2f(detailScale, b.key.detailScale.x, b.key.detailScale.y);
        glUniform4f(grid, b.key.gridColor.r, b.key.gridColor.g, b.key.gridColor.b,
                    b.key.gridColor.a);
        glUniform1f(unlit, b.key.unlit ? 1.0f : 0.0f);
        glUniform1f(gloss, b.key.glossiness);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawShadows(Scene& scene, const View& view, const LightState& light) {
    scratch_.clear();
    for (BlobShadow* s : scene.FindComponents<BlobShadow>()) {
        if (!s->IsEnabled() || s->opacity <= 0) continue;
        const Transform& t = s->Xform();
        Vec3 p = t.Position();
        float height = p.y - kGroundHeight;
        // Fades as the object rises, gone 12 units up (a car thrown by an explosion).
        float fade = std::clamp(1.0f - height / 12.0f, 0.0f, 1.0f);
        if (fade <= 0) continue;
        Vec3 fwd = t.Forward();
        fwd.y = 0;
        fwd = fwd.SqrMagnitude() > 1e-6f ? fwd.Normalized() : Vec3::Forward();
        Vec3 right{fwd.z, 0, -fwd.x};
        // Cast a little away from the sun, more so the higher the object.
        Vec3 away{-light.toLight.x, 0, -light.toLight.z};
        Vec3 centre = Vec3{p.x, kGroundHeight + kShadowLift, p.z} +
                      away * (0.35f + 0.5f * std::max(height, 0.0f));
        // The blob reaches a little past the object's outline so its soft edge shows.
        Vec3 a = right * (s->radius * 1.3f), b = fwd * (s->length * 1.2f);
        if (!Visible(view, centre, std::max(s->radius, s->length) * 1.3f)) continue;
        const Vec3 corners[4] = {centre - a - b, centre - a + b, centre + a + b, centre + a - b};
        const Vec2 uv[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        PushQuad(scratch_, corners, uv, Color{0, 0, 0, s->opacity * fade});
    }
    if (scratch_.empty()) return;
    shadow_.Use();
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    // Shadows sit on the floor: pull them toward the camera so the floor never wins.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 9));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
}

void SceneRenderer::DrawLabels(Scene& scene, const View& view, TextCache& text) {
    struct Run {
        GLuint texture;
        std::size_t first;
        std::size_t count;
    };
    std::vector<Run> runs;
    scratch_.clear();
    for (Label3D* l : scene.FindComponents<Label3D>()) {
        if (!l->IsEnabled() || l->text.empty() || l->height <= 0) continue;
        Vec3 anchor = l->Xform().Position() + l->offset;
        Vec3 toLabel = anchor - view.position;
        float depth = Vec3::Dot(toLabel, view.forward);
        if (depth <= 0.1f || !Visible(view, anchor, l->height * 8)) continue;
        // Rasterise near the size it covers on screen, in steps so the cache is reused.
        float pixels = l->height / (2 * depth * view.tanHalfFov) * static_cast<float>(view.height);
        if (pixels < 5) continue;
        // Close to the camera (the player's own car) a name stops growing, so that it does not
        // cover the road ahead.
        const float maxPixels = kLabelMaxScreenShare * static_cast<float>(view.height);
        const float shrink = pixels > maxPixels ? maxPixels / pixels : 1.0f;
        pixels *= shrink;
        int size = pixels < 20 ? 20 : (pixels < 32 ? 32 : 48);
        const TextImage* img = text.Get({l->text, size, true, 0, 1});
        if (img == nullptr || img->height <= 0) continue;
        float h = l->height * shrink * static_cast<float>(img->height) / static_cast<float>(size);
        float w = h * static_cast<float>(img->width) / static_cast<float>(img->height);
        Vec3 right = view.right * (w * 0.5f), up = view.up * (h * 0.5f);
        const Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        std::size_t first = scratch_.size() / 9;
        // A dark copy just below and to the right keeps the name readable on any background.
        Vec3 shadowShift = (view.right - view.up) * (h * 0.05f);
        for (int pass = 0; pass < 2; ++pass) {
            Vec3 c = pass == 0 ? anchor + shadowShift : anchor;
            const Vec3 corners[4] = {c - right - up, c - right + up, c + right + up,
                                     c + right - up};
            Color colour = pass == 0 ? Color{0, 0, 0, 0.6f * l->color.a} : l->color;
            PushQuad(scratch_, corners, uv, colour);
        }
        runs.push_back({img->texture, first, 12});
    }
    if (runs.empty()) return;
    label_.Use();
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& r : runs) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        ++stats_.drawCalls;
    }
}

}  // namespace korvex
