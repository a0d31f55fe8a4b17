/*
 * Draws a scene through each of its cameras with instanced meshes, a sky, blob shadows and name
 * labels. Render gathers the active components once, then for each camera builds a View and runs
 * RenderCamera, which culls and batches the renderers, uploads their instances and draws opaque
 * batches, sky, shadows, transparent batches and labels in that order. The lit shader is compiled
 * per variant on first use, and pointers to the current view, light and settings let a late
 * variant catch up. Init must succeed before Render, and both need the GL context current.
 */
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
// Parts smaller on screen than this many pixels across are left out.
constexpr float kSmallestPixels = 1.5f;
// From this glossiness on the highlight is worked out per pixel (paint, glass).
constexpr float kGlossyFrom = 0.6f;

// Scales the offset p[3] along with the normal, so that the plane's value at a point is a distance
// in world units, which Visible compares with a radius. A plane with almost no normal is left as
// it is, to avoid dividing by zero.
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

// The longest column is the largest scale along the object's own axes. A bounding sphere scaled by
// it still encloses a mesh that is stretched unevenly along those axes.
float MaxAxisLength(const Mat4& m) {
    return std::sqrt(std::max(
        {m.Column(0).SqrMagnitude(), m.Column(1).SqrMagnitude(), m.Column(2).SqrMagnitude()}));
}

// Nine floats per vertex: position, texture coordinates, colour. The stride and offsets set up in
// Init and the divisions by 9 in the draw calls depend on this layout.
void PushQuadVertex(std::vector<float>& out, const Vec3& p, float u, float v, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

// Two triangles from four corners in order.
void PushQuad(std::vector<float>& out, const Vec3 (&p)[4], const Vec2 (&uv)[4], const Color& c) {
    // Six vertices, as the corners 0 and 2 on the shared diagonal are written twice.
    for (int i : {0, 1, 2, 0, 2, 3})
        PushQuadVertex(out, p[i], uv[i].x, uv[i].y, c);
}

}  // namespace

// Names that are still 0 are skipped, so an object whose Init failed or never ran makes no GL
// calls here.
SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    if (dynamicBuffer_ != 0) glDeleteBuffers(1, &dynamicBuffer_);
    if (skyBuffer_ != 0) glDeleteBuffers(1, &skyBuffer_);
    if (quadVao_ != 0) glDeleteVertexArrays(1, &quadVao_);
    if (skyVao_ != 0) glDeleteVertexArrays(1, &skyVao_);
    if (clouds_ != 0) glDeleteTextures(1, &clouds_);
}

void SceneRenderer::Gathered::Clear() {
    cameras.clear();
    renderers.clear();
    shadows.clear();
    labels.clear();
    // Gather takes a light only while this is null, so without the reset the pointer from the last
    // frame would stay in place.
    sun = nullptr;
}

// Stops at the first shader that does not load and returns its error. The sky is built last
// because MakeSky sets a uniform on the sky program loaded above.
Result<void> SceneRenderer::Init() {
    // The plain lit variant up front, so that a context that cannot build it fails here.
    if (Lit(0) == nullptr) return Fail("the lit shader does not build");
    if (auto built = sky_.Load("sky.vert", "sky.frag"); !built) return built;
    if (auto built = shadow_.Load("quad.vert", "shadow.frag"); !built) return built;
    if (auto built = label_.Load("quad.vert", "label.frag"); !built) return built;
    resources_.Init();
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &dynamicBuffer_);
    // The vertex array remembers dynamicBuffer_ by name. Shadows and labels can therefore refill
    // that buffer each time and draw without describing the attributes again.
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
    label_.Use();
    glUniform1i(label_.Uniform("uTex"), 0);
    MakeSky();
    return Ok();
}

// Returns the program for a set of feature bits, compiling it on the first request with one
// #define per bit. Null comes back only when variant 0 itself does not build; Init has ruled that
// out, which is why DrawBatches uses the result unchecked.
SceneRenderer::LitProgram* SceneRenderer::Lit(std::uint8_t variant) {
    LitProgram& p = lit_[variant];
    if (p.built) return &p;
    std::string defines;
    if (variant & kUnlit) defines += "#define UNLIT\n";
    if (variant & kTextured) defines += "#define TEXTURED\n";
    if (variant & kGrid) defines += "#define GRID\n";
    if (variant & kGlossy) defines += "#define GLOSSY\n";
    if (auto built = p.program.Load("lit.vert", "lit.frag", defines); !built) {
        if (variant == 0) return nullptr;
        return Lit(0);  // a variant that does not build draws plainly rather than not at all
    }
    p.built = true;
    const GlProgram& g = p.program;
    p.viewProj = g.Uniform("uViewProj");
    p.cameraPos = g.Uniform("uCameraPos");
    p.toLight = g.Uniform("uToLight");
    p.lightColor = g.Uniform("uLightColor");
    p.ambient = g.Uniform("uAmbient");
    p.fogColor = g.Uniform("uFogColor");
    p.fogRange = g.Uniform("uFogRange");
    p.detailScale = g.Uniform("uDetailScale");
    p.grid = g.Uniform("uGridColor");
    p.gloss = g.Uniform("uGloss");
    // Uniform calls act on the program in use, so it has to be selected before the samplers are
    // tied to units 0 and 1, the units DrawBatches binds to.
    g.Use();
    glUniform1i(g.Uniform("uMainTex"), 0);
    glUniform1i(g.Uniform("uDetailTex"), 1);
    // A variant first needed in the middle of a camera's pass has missed SetFrameUniforms, so it
    // gets the view, light and fog here. Outside Render the pointer is null and there is nothing
    // to set yet.
    if (frameView_ != nullptr) SetLitFrameUniforms(p);
    return &p;
}

// Builds the two things the sky needs once: a static vertex grid in screen coordinates and a
// tiling cloud texture. Changing the camera does not touch either of them.
void SceneRenderer::MakeSky() {
    // A grid of 32 x 18 cells over the screen in normalised device coordinates.
    constexpr int kColumns = 32, kRows = 18;
    std::vector<float> ndc;
    // Each cell is two triangles, so six vertices of two floats make 12. The whole grid comes to
    // 32 * 18 * 6 = 3456 vertices.
    ndc.reserve(kColumns * kRows * 12);
    auto at = [&](int c, int r) {
        ndc.push_back(static_cast<float>(c) / kColumns * 2 - 1);
        ndc.push_back(static_cast<float>(r) / kRows * 2 - 1);
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            at(c, r), at(c + 1, r), at(c + 1, r + 1);
            at(c, r), at(c + 1, r + 1), at(c, r + 1);
        }
    }
    skyVertices_ = static_cast<GLsizei>(ndc.size() / 2);
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyBuffer_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ndc.size() * sizeof(float)), ndc.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);

    // The clouds: three octaves of value noise that repeat across the texture, shaped into
    // soft-edged puffs once here rather than at every pixel of every frame.
    constexpr int kSize = 256;
    auto hash = [](int x, int y, int period) {
        // The double modulo also maps negative coordinates into 0..period-1. Lattice points a
        // whole period apart thus get the same value, which makes the noise repeat.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                          static_cast<std::uint32_t>(y) * 668265263u + static_cast<std::uint32_t>(period);
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    // Blends the hashed values of the four lattice points around (x, y). The fractions go through
    // 3t^2 - 2t^3 first, whose slope is 0 at both ends, so no creases show along the lattice
    // lines.
    auto noise = [&](float x, float y, int period) {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float a = hash(ix, iy, period), b = hash(ix + 1, iy, period);
        const float c = hash(ix, iy + 1, period), d = hash(ix + 1, iy + 1, period);
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    };
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            // Each scale equals its period, so u = 1 lands on the same lattice points as u = 0 and
            // the texture tiles without a seam. Keep the two numbers equal when changing an
            // octave. The weights add up to 1, so n stays within 0..1.
            const float n = noise(u * 10, v * 10, 10) * 0.55f + noise(u * 20, v * 20, 20) * 0.3f +
                            noise(u * 50, v * 50, 50) * 0.15f;
            // Noise up to 0.52 is clear sky and from 0.85 full cloud, with a smooth ramp between.
            // For n = 0.6, t is 0.08 / 0.33 = 0.242, the curve gives 0.148 and the texel is 38.
            const float t = std::clamp((n - 0.52f) / (0.85f - 0.52f), 0.0f, 1.0f);
            texels[static_cast<std::size_t>(y) * kSize + x] =
                static_cast<std::uint8_t>(std::lround(t * t * (3 - 2 * t) * 255));
        }
    }
    glGenTextures(1, &clouds_);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    sky_.Use();
    glUniform1i(sky_.Uniform("uClouds"), 0);
}

// The plane normals point into the view, so a sphere is out once its centre lies more than its
// radius behind one plane. The test errs towards drawing: a sphere outside near a corner of the
// view can still pass.
bool SceneRenderer::Visible(const View& view, const Vec3& c, float radius) const {
    for (const auto& p : view.planes) {
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    }
    return true;
}

// Sorts each enabled component into the list of the first type it matches. Things that could draw
// nothing (no mesh or indices, no opacity, no text) are dropped here, so the drawing code need not
// check for them, and resources_.Mesh never gets a null mesh. Of several lights the first one met
// is the sun.
void SceneRenderer::Gather(Scene& scene) {
    gathered_.Clear();
    scene.ForEachActiveComponent([this](Component& c) {
        if (!c.IsEnabled()) return;
        if (auto* r = dynamic_cast<Renderer*>(&c)) {
            if (r->mesh && !r->mesh->indices.empty()) gathered_.renderers.push_back(r);
        } else if (auto* s = dynamic_cast<BlobShadow*>(&c)) {
            if (s->opacity > 0) gathered_.shadows.push_back(s);
        } else if (auto* l = dynamic_cast<Label3D*>(&c)) {
            if (!l->text.empty() && l->height > 0) gathered_.labels.push_back(l);
        } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
            gathered_.cameras.push_back(cam);
        } else if (auto* sun = dynamic_cast<Light*>(&c)) {
            if (gathered_.sun == nullptr) gathered_.sun = sun;
        }
    });
    // Cameras with a lower depth draw first and end up underneath. The stable sort keeps cameras
    // of equal depth in the scene's order, so they do not swap from frame to frame.
    std::stable_sort(gathered_.cameras.begin(), gathered_.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void SceneRenderer::Render(Scene& scene, int width, int height, TextCache& text) {
    stats_ = {};
    glViewport(0, 0, width, height);
    // glClear obeys both the scissor box and the depth mask, so a leftover from earlier drawing
    // would leave part of the frame or the depth buffer uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Also keeps the aspect ratio below from dividing by zero.
    if (width <= 0 || height <= 0) return;

    Gather(scene);
    LightState light;
    // Without a sun the LightState keeps its defaults. With one, its forward axis is the direction
    // the light travels, so the direction towards it is the opposite.
    if (const Light* l = gathered_.sun) {
        light.toLight = -l->Xform().Forward().Normalized();
        light.color = {l->color.r * l->intensity, l->color.g * l->intensity,
                       l->color.b * l->intensity, 1};
    }

    for (const Camera* camera : gathered_.cameras) {
        View view;
        const Transform& t = camera->Xform();
        Quat rotation = t.Rotation();
        view.position = t.Position();
        view.right = rotation * Vec3::Right();
        view.up = rotation * Vec3::Up();
        view.forward = rotation * Vec3::Forward();
        view.aspect = static_cast<float>(width) / static_cast<float>(height);
        // The field of view is in degrees, so pi / 360 halves it and converts to radians in one
        // step: 60 degrees gives tan(30 degrees) = 0.577.
        view.tanHalfFov = std::tan(camera->fieldOfView * kPi / 360.0f);
        view.height = height;
        // The two clamps keep the near plane in front of the camera and the far plane beyond it,
        // as the perspective matrix divides by their difference.
        float nearClip = std::max(camera->nearClip, 0.01f);
        float farClip = std::max(camera->farClip, nearClip + 0.1f);
        view.viewProj = Mat4::Perspective(camera->fieldOfView, view.aspect, nearClip, farClip) *
                        Mat4::View(view.position, rotation);
        const float* m = view.viewProj.m;
        // Each clip plane is the matrix's fourth row plus or minus row i, because a point is
        // inside when -w <= x, y, z <= w. The matrix is stored by columns, so m[k * 4 + i] is row
        // i, column k. The pairs come out as left and right, bottom and top, near and far.
        for (int i = 0; i < 3; ++i) {
            for (int s = 0; s < 2; ++s) {
                float* p = view.planes[i * 2 + s];
                float sign = s == 0 ? 1.0f : -1.0f;
                for (int k = 0; k < 4; ++k)
                    p[k] = m[k * 4 + 3] + sign * m[k * 4 + i];
                NormalisePlane(p);
            }
        }
        // Past the fog's end a thing is the fog's colour all over; where the horizon has that
        // colour too it cannot be told from what is behind it.
        const RenderSettings& rs = scene.Rendering();
        const bool horizonIsFog = std::abs(rs.skyHorizon.r - rs.fogColor.r) < 1e-3f &&
                                  std::abs(rs.skyHorizon.g - rs.fogColor.g) < 1e-3f &&
                                  std::abs(rs.skyHorizon.b - rs.fogColor.b) < 1e-3f;
        view.fogEnd = rs.fogEnd;
        // Both conditions matter: over a plain background, or with a horizon of another colour, a
        // fully fogged object still stands out as a silhouette and has to be drawn.
        if (horizonIsFog && camera->clearToSky) view.fogHidesFrom = rs.fogEnd;
        RenderCamera(scene, *camera, view, light, text);
        ++stats_.cameras;
    }
    // These point at locals of this function, the view even at one of a finished loop pass. Lit
    // tests frameView_, so a stale pointer would make it read a dead object.
    frameView_ = nullptr;
    frameLight_ = nullptr;
    frameSettings_ = nullptr;
    glBindVertexArray(0);
    // Runs after the last camera, when the batches that point into the mesh cache have been drawn.
    // The next CollectRenderers clears them before use.
    if (++frame_ % 300 == 0) resources_.Collect();
}

// One camera's pass. The order matters: blended things need the opaque depth and colours in place,
// and labels come last so that see-through objects do not tint them. Depth and blend state is
// switched off again at the end for whatever draws next.
void SceneRenderer::RenderCamera(Scene& scene, const Camera& camera, const View& view,
                                 const LightState& light, TextCache& text) {
    glDepthMask(GL_TRUE);
    // Wins over clearToSky: the picture of the cameras before stays, and this camera's objects go
    // on top of it. DrawSky is skipped for the same reason.
    if (camera.clearDepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearToSky) {
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills the rest after the opaque objects
    } else {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    CollectRenderers(view);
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
    // Alpha has factors of its own so that the target's alpha builds up as coverage. Blending 0.5
    // over an opaque 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended things are still tested against the opaque depth but write none, so one see-through
    // surface does not cut out another drawn after it.
    glDepthMask(GL_FALSE);
    DrawShadows(view, light);
    // Back faces stay hidden for see-through objects too, or a box would blend twice.
    glEnable(GL_CULL_FACE);
    DrawBatches(batches_.Transparent());
    glDisable(GL_CULL_FACE);
    DrawLabels(view, text);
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
    // Right and up are scaled to half the view's extent at distance 1, so forward plus or minus
    // them points at the screen's edges. At 60 degrees and 16:9 the lengths are 1.026 and 0.577.
    SetVec3(sky_.Uniform("uRight"), view.right * (view.tanHalfFov * view.aspect));
    SetVec3(sky_.Uniform("uUp"), view.up * view.tanHalfFov);
    SetRgb(sky_.Uniform("uTop"), rs.skyTop);
    SetRgb(sky_.Uniform("uHorizon"), rs.skyHorizon);
    SetRgb(sky_.Uniform("uFogColor"), rs.fogColor);
    SetVec3(sky_.Uniform("uToLight"), light.toLight);
    SetRgb(sky_.Uniform("uLightColor"), light.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, skyVertices_);
    ++stats_.drawCalls;
}

// Uniform values belong to a program and last until overwritten, so each camera has to set them
// again on each program in use. The pointers are stored first because SetLitFrameUniforms reads
// them, here and later from Lit.
void SceneRenderer::SetFrameUniforms(Scene& scene, const View& view, const LightState& light) {
    const RenderSettings& rs = scene.Rendering();
    frameView_ = &view;
    frameLight_ = &light;
    frameSettings_ = &rs;
    for (LitProgram& p : lit_) {
        if (p.built) SetLitFrameUniforms(p);
    }
    for (GlProgram* p : {&shadow_, &label_}) {
        p->Use();
        glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m);
        SetVec3(p->Uniform("uCameraPos"), view.position);
        SetRgb(p->Uniform("uFogColor"), rs.fogColor);
        glUniform2f(p->Uniform("uFogRange"), rs.fogStart, rs.fogEnd);
    }
}

// Needs the three frame pointers set and leaves `p` as the program in use.
void SceneRenderer::SetLitFrameUniforms(LitProgram& p) {
    const View& view = *frameView_;
    const RenderSettings& rs = *frameSettings_;
    p.program.Use();
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProj.m);
    SetVec3(p.cameraPos, view.position);
    SetVec3(p.toLight, frameLight_->toLight);
    SetRgb(p.lightColor, frameLight_->color);
    SetRgb(p.ambient, rs.ambient);
    SetRgb(p.fogColor, rs.fogColor);
    glUniform2f(p.fogRange, rs.fogStart, rs.fogEnd);
}

// Turns the gathered renderers into instance batches for one camera and uploads them. Texture
// uploads happen here as well, before drawing, so they cannot disturb the bindings DrawBatches
// keeps track of.
void SceneRenderer::CollectRenderers(const View& view) {
    batches_.Clear();
    const GLuint white = resources_.White();
    // Below about a pixel and a half across, a part (a far car's light, a wheel's rim) would
    // cost its triangles and show nothing.
    const float minRadius = kSmallestPixels * view.tanHalfFov / static_cast<float>(view.height);
    for (Renderer* r : gathered_.renderers) {
        const GpuMesh& gpu = resources_.Mesh(r->mesh);
        const Mat4& m = r->Object().Xform().WorldMatrix();
        Vec3 centre = m.MultiplyPoint(gpu.boundsCentre);
        const float radius = gpu.boundsRadius * MaxAxisLength(m);
        if (!Visible(view, centre, radius)) {
            ++stats_.culled;
            continue;
        }
        float distance = (centre - view.position).Magnitude();
        // The fog test uses the sphere's nearest point, so a large object stays until all of it
        // lies beyond the fog's end.
        if (radius < minRadius * distance || distance - radius > view.fogHidesFrom) {
            ++stats_.culled;
            continue;
        }
        InstanceData inst;
        // Writes the column-stored matrix out as three rows of four, with the translation at the
        // end of each. The fourth row is dropped, as it is 0 0 0 1 for a world matrix. The rows
        // serve all of the renderer's materials; only the two colours change below.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col)
                inst.rows[row * 4 + col] = m.m[col * 4 + row];
        }
        for (const MaterialPtr& mat : r->DrawMaterials()) {
            if (!mat) continue;
            // The key holds what DrawBatches sets once per draw call, the instance what differs
            // between copies. A new material setting has to go into one of them, or it never
            // reaches the shader.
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
            // Picks the cheapest shader that shows the material. Missing textures come back as the
            // white one, so comparing with it detects a plain material, and an unlit one has no
            // highlight to compute. A lit, untextured material of glossiness 0.8 without a grid
            // gets kGlossy alone.
            std::uint8_t variant = 0;
            if (key.unlit) variant |= kUnlit;
            if (key.mainTexture != white || key.detailTexture != white) variant |= kTextured;
            if (key.gridColor.a > 0) variant |= kGrid;
            if (!key.unlit && key.glossiness > kGlossyFrom) variant |= kGlossy;
            key.program = variant;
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
    // The capacity only grows, so the store keeps one size once the busiest view has been seen.
    instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_);
    // A fresh store each frame (orphaning): no waiting for the GPU to finish with the last one.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, all.data());
}

// Draws each batch with one instanced call. The program and the two textures are tracked and
// changed only when they differ from the batch before. Tracking starts from nothing on each call,
// because other drawing may have changed the bindings since.
void SceneRenderer::DrawBatches(const std::vector<DrawBatch>& batches) {
    if (batches.empty()) return;
    const LitProgram* current = nullptr;
    GLuint mainTexture = 0, detailTexture = 0;
    for (const DrawBatch& b : batches) {
        const LitProgram* p = Lit(b.key.program);
        if (p != current) {
            p->program.Use();
            current = p;
        }
        const auto* gpu = static_cast<const GpuMesh*>(b.key.mesh);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // The batch's place in the shared buffer is expressed through the attribute pointers, so
        // they are set again for each batch. They are also stored per vertex array, and each mesh
        // has its own.
        const auto base = static_cast<std::uintptr_t>(b.first * sizeof(InstanceData));
        const GLsizei stride = sizeof(InstanceData);
        // Locations 3 to 5 take the matrix rows, 16 bytes each, from the start of the record, so
        // `rows` must stay the first member of InstanceData. Locations 0 to 2 belong to the mesh.
        // A divisor of 1 moves on once per instance instead of per vertex.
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

        if (b.key.program & kTextured) {
            if (b.key.mainTexture != mainTexture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, mainTexture = b.key.mainTexture);
            }
            if (b.key.detailTexture != detailTexture) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, detailTexture = b.key.detailTexture);
            }
            glUniform2f(p->detailScale, b.key.detailScale.x, b.key.detailScale.y);
        }
        if (b.key.program & kGrid) {
            glUniform4f(p->grid, b.key.gridColor.r, b.key.gridColor.g, b.key.gridColor.b,
                        b.key.gridColor.a);
            // A grid can come without textures, in which case the block above has not set the
            // scale.
            glUniform2f(p->detailScale, b.key.detailScale.x, b.key.detailScale.y);
        }
        glUniform1f(p->gloss, b.key.glossiness);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
    }
    // Code elsewhere, such as the uploads in GpuResources, binds to the active unit without
    // choosing one, so unit 0 is restored.
    glActiveTexture(GL_TEXTURE0);
}

// Lays one dark quad on the floor under each gathered shadow caster and draws them all in a single
// call, as they share a program and need no texture.
void SceneRenderer::DrawShadows(const View& view, const LightState& light) {
    scratch_.clear();
    for (const BlobShadow* s : gathered_.shadows) {
        const Transform& t = s->Xform();
        Vec3 p = t.Position();
        float height = p.y - kGroundHeight;
        // Fades as the object rises, gone 12 units up (a car thrown by an explosion).
        float fade = std::clamp(1.0f - height / 12.0f, 0.0f, 1.0f);
        if (fade <= 0) continue;
        Vec3 fwd = t.Forward();
        fwd.y = 0;
        // An object pointing straight up or down has no heading left on the floor, and normalising
        // that would divide by zero, so the world's forward stands in.
        fwd = fwd.SqrMagnitude() > 1e-6f ? fwd.Normalized() : Vec3::Forward();
        Vec3 right{fwd.z, 0, -fwd.x};
        // Cast a little away from the sun, more so the higher the object.
        Vec3 away{-light.toLight.x, 0, -light.toLight.z};
        // With the object 2 units up the shift is 0.35 + 0.5 * 2 = 1.35 times the light's
        // horizontal part. That part shrinks to nothing under an overhead sun, leaving the blob
        // directly below.
        Vec3 centre = Vec3{p.x, kGroundHeight + kShadowLift, p.z} +
                      away * (0.35f + 0.5f * std::max(height, 0.0f));
        // The blob reaches a little past the object's outline so its soft edge shows.
        // It grows with its object (a block of any size), across and along.
        const Mat4& world = t.WorldMatrix();
        const float across = s->radius * world.Column(0).Magnitude();
        const float along = s->length * world.Column(2).Magnitude();
        Vec3 a = right * (across * 1.3f), b = fwd * (along * 1.2f);
        const float reach = std::max(across, along) * 1.3f;
        if (!Visible(view, centre, reach) ||
            (centre - view.position).Magnitude() - reach > view.fogEnd)
            continue;
        const Vec3 corners[4] = {centre - a - b, centre - a + b, centre + a + b, centre + a - b};
        // The coordinates run from -1 to 1, so the blob's centre is at 0 whatever the quad's size.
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
    // The offset is global state and would otherwise shift the transparent objects and labels
    // drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
}

// Places each name as a quad facing the camera. All vertices are collected first and uploaded
// once, then drawn label by label because each has its own texture. The textures fetched from
// `text` therefore have to stay alive until the loop at the end.
void SceneRenderer::DrawLabels(const View& view, TextCache& text) {
    std::vector<LabelRun>& runs = labelRuns_;
    runs.clear();
    scratch_.clear();
    for (const Label3D* l : gathered_.labels) {
        Vec3 anchor = l->Xform().Position() + l->offset;
        Vec3 toLabel = anchor - view.position;
        // Depth is measured along the view direction, not as a straight distance, because that is
        // what perspective divides by. Labels at 0.1 or nearer are dropped before the division
        // below.
        float depth = Vec3::Dot(toLabel, view.forward);
        if (depth <= 0.1f || depth > view.fogEnd || !Visible(view, anchor, l->height * 8))
            continue;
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
        // One texel is l->height * shrink / size world units, so the quad follows the image's real
        // height, which may differ from the font size. A height of 0.5 at size 48 with an image 56
        // rows tall gives 0.58.
        float h = l->height * shrink * static_cast<float>(img->height) / static_cast<float>(size);
        float w = h * static_cast<float>(img->width) / static_cast<float>(img->height);
        Vec3 right = view.right * (w * 0.5f), up = view.up * (h * 0.5f);
        // The corners go bottom left, top left, top right, bottom right. The image's rows start at
        // the top, so v is 1 at the bottom.
        const Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        std::size_t first = scratch_.size() / 9;
        // A dark copy just below and to the right keeps the name readable on any background.
        Vec3 shadowShift = (view.right - view.up) * (h * 0.05f);
        // The dark copy must come first: neither pass writes depth, so the later one is what
        // covers the other.
        for (int pass = 0; pass < 2; ++pass) {
            Vec3 c = pass == 0 ? anchor + shadowShift : anchor;
            const Vec3 corners[4] = {c - right - up, c - right + up, c + right + up,
                                     c + right - up};
            Color colour = pass == 0 ? Color{0, 0, 0, 0.6f * l->color.a} : l->color;
            PushQuad(scratch_, corners, uv, colour);
        }
        // `first` counts vertices, not floats, and the 12 are the two quads of six pushed above.
        runs.push_back({img->texture, first, 12});
    }
    if (runs.empty()) return;
    label_.Use();
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const LabelRun& r : runs) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        ++stats_.drawCalls;
    }
}

}  // namespace korvex
