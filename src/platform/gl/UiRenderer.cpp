/*
 * Turns the UI's draw list into one vertex array and draws it in list order with a single program.
 * Render resets the arrays and hands each item to DrawImage or DrawText, which append triangles
 * through Push; Push opens a new run when the texture or clip changes. Flush then uploads the
 * vertices once and issues one draw call per run, so neighbours that share a texture are merged
 * without changing what covers what. Init must succeed, with a GL context current, before Render.
 */
#include "platform/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/scene/SceneObject.h"
#include "core/ui/TextFit.h"
#include "platform/gl/FillGeometry.h"

namespace korvex {

namespace {

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The result selects x in DrawText and also goes into TextKey as the line alignment, so both
// follow the same 0, 1, 2 coding.
int HorizontalAlign(Text::Align a) {
    switch (a) {
        case Text::Align::TopLeft:
        case Text::Align::Left:
        case Text::Align::BottomLeft:
            return 0;
        case Text::Align::TopRight:
        case Text::Align::Right:
        case Text::Align::BottomRight:
            return 2;
        default:
            return 1;
    }
}

// 0 top, 1 middle, 2 bottom. Unlike the horizontal value it is not part of the cache key, as it
// only moves the finished texture.
int VerticalAlign(Text::Align a) {
    switch (a) {
        case Text::Align::TopLeft:
        case Text::Align::Top:
        case Text::Align::TopRight:
            return 0;
        case Text::Align::BottomLeft:
        case Text::Align::Bottom:
        case Text::Align::BottomRight:
            return 2;
        default:
            return 1;
    }
}

// Exact float comparison is enough here: a needless mismatch only splits a run and costs a draw
// call.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The field whose shown text this is, when it has the keyboard.
const InputField* FocusedFieldOf(const Text& text) {
    // Only the direct parent is searched, and its field must name this very text, so another text
    // under the same parent gets no caret.
    const Transform* parent = text.Object().Xform().Parent();
    if (parent == nullptr) return nullptr;
    const auto* field = parent->Object().GetComponent<InputField>();
    if (field == nullptr || !field->IsFocused() || field->textComponent.Get() != &text)
        return nullptr;
    return field;
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
}

Result<void> UiRenderer::Init() {
    if (auto built = program_.Load("ui.vert", "ui.frag"); !built) return built;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
    // bound before the layout is described.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, localX)));
    glEnableVertexAttribArray(4);
    // Reads four floats starting at halfW, as attribute 2 does from r, so those members must stay
    // adjacent in Vertex.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, halfW)));
    glBindVertexArray(0);
    program_.Use();
    // The program keeps this value, so it is set once; Flush binds its textures to the same unit
    // 0.
    glUniform1i(program_.Uniform("uTex"), 0);
    return Ok();
}

void UiRenderer::Push(GLuint texture, const Frame& f, float x, float y, float u, float v,
                      const Color& c, const Shape* shape) {
    // Clip rectangles are compared only while clipping is on, so a changed but unused clip_ does
    // not split a run.
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().clipped != clipped_ ||
        (clipped_ && !SameRect(runs_.back().clip, clip_)))
        runs_.push_back({texture, vertices_.size(), 0, clipped_, clip_});
    Vertex vx{};
    float dx = x - f.cx, dy = y - f.cy;
    // Counter-clockwise on screen, where y grows downward.
    vx.x = f.cx + dx * f.cosA + dy * f.sinA;
    // At 90 degrees cosA is 0 and sinA is 1, so a point 10 right of the centre lands at cy - 10,
    // straight above it.
    vx.y = f.cy - dx * f.sinA + dy * f.cosA;
    vx.u = u;
    vx.v = v;
    vx.r = c.r;
    vx.g = c.g;
    vx.b = c.b;
    vx.a = c.a;
    // Offsets are taken from the unrotated point, so the shape is measured along its own axes and
    // turns with the quad.
    if (shape != nullptr) {
        vx.localX = x - shape->cx;
        vx.localY = y - shape->cy;
        vx.halfW = shape->halfW;
        vx.halfH = shape->halfH;
        vx.radius = shape->radius;
        vx.softness = shape->softness;
    }
    vertices_.push_back(vx);
    ++runs_.back().count;
}

// Two triangles that share the diagonal from (x0, y0) to (x1, y1).
void UiRenderer::AddQuad(GLuint texture, const Frame& f, float x0, float y0, float x1, float y1,
                         float u0, float v0, float u1, float v1, const Color& c,
                         const Shape* shape) {
    Push(texture, f, x0, y0, u0, v0, c, shape);
    Push(texture, f, x1, y0, u1, v0, c, shape);
    Push(texture, f, x1, y1, u1, v1, c, shape);
    Push(texture, f, x0, y0, u0, v0, c, shape);
    Push(texture, f, x1, y1, u1, v1, c, shape);
    Push(texture, f, x0, y1, u0, v1, c, shape);
}

void UiRenderer::AddTriangles(GLuint texture, const Frame& f, const std::vector<Vec2>& unit,
                              const Rect& r, const Color& c, const Shape* shape, float u0, float v0,
                              float u1, float v1) {
    // Each point is a fraction of the rect and drives position and texture coordinate alike, so a
    // partial fill crops the picture instead of squeezing it. With x 100 and width 200, p.x 0.25
    // lands at 150 with u 0.25.
    for (const Vec2& p : unit) {
        Push(texture, f, r.x + p.x * r.width, r.y + p.y * r.height, u0 + (u1 - u0) * p.x,
             v0 + (v1 - v0) * p.y, c, shape);
    }
}

void UiRenderer::DrawImage(const UiDrawItem& item, const Image& image, float scale,
                           GpuResources& resources) {
    Color colour = Multiply(image.color, item.tint);
    if (colour.a <= 0.001f || item.rect.width <= 0 || item.rect.height <= 0) return;
    // Corners and shadows keep their proportions on a scaled widget.
    scale *= std::fabs(item.scale);
    Rect r = item.rect;
    GLuint texture = resources.White();
    if (image.sprite) {
        texture = resources.Texture(image.sprite);
        if (image.preserveAspect) {
            // Fits the sprite inside the rect and centres it: a 200x100 sprite in a 100x100 rect
            // becomes 100x50, moved down by 25.
            float aspect = static_cast<float>(image.sprite->Width()) /
                           static_cast<float>(image.sprite->Height());
            float w = std::min(r.width, r.height * aspect), h = w / aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
    }
    const Frame f{r.x + r.width * 0.5f, r.y + r.height * 0.5f,
                  std::cos(item.rotation * 3.14159265f / 180.0f),
                  std::sin(item.rotation * 3.14159265f / 180.0f)};
    // Half the shorter side is the largest radius that fits: on a 200x40 rect any larger value
    // becomes 20.
    float radius = std::clamp(image.cornerRadius * scale, 0.0f, std::min(r.width, r.height) * 0.5f);
    // A soft drop shadow a little below the shown part (a bar's filled length; radial fills
    // have no simple outline, so they cast none).
    Rect shade = r;
    bool casts = image.shadow;
    if (casts && image.filled) {
        float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            shade.width *= amount;
        } else if (image.fillMethod == Image::FillMethod::Vertical) {
            // Vertical fills grow from the bottom: at 0.25 a 100 high bar keeps its lowest 25,
            // starting 75 down.
            shade.y += shade.height * (1 - amount);
            shade.height *= amount;
        } else {
            casts = amount >= 1;
        }
        casts = casts && shade.width > 0 && shade.height > 0;
    }
    if (casts) {
        // At scale 1 the softness is 7 and the drop 4, and the quad reaches 14 past the dropped
        // shape on each side to leave room for the soft edge.
        float soft = 7.0f * scale, drop = 4.0f * scale;
        float cx = shade.x + shade.width * 0.5f, cy = shade.y + shade.height * 0.5f + drop;
        float shadeRadius = std::min(radius, std::min(shade.width, shade.height) * 0.5f);
        Shape s{
            cx,  cy, shade.width * 0.5f, shade.height * 0.5f, std::max(shadeRadius, soft * 0.5f),
            soft};
        // Added before the image so that the image covers it. It uses the full image's frame, so
        // the shadow of a partly filled bar turns about the same point as the bar.
        AddQuad(resources.White(), f, shade.x - soft * 2, shade.y + drop - soft * 2,
                shade.x + shade.width + soft * 2, shade.y + shade.height + drop + soft * 2, 0, 0, 1,
                1, Color{0, 0, 0, 0.38f * colour.a}, &s);
    }
    // Spans the whole rect even for a partial fill, so the rounding belongs to the full bar's
    // corners and not to the fill's moving edge.
    Shape shape{f.cx, f.cy, r.width * 0.5f, r.height * 0.5f, radius, 0.8f};
    std::vector<Vec2> unit = FillGeometry::Triangles(image);
    AddTriangles(texture, f, unit, r, colour, radius > 0 ? &shape : nullptr, 0, 0, 1, 1);
}

namespace {
// Drawn sizes are rasterised in steps of a quarter octave and the rest is stretched, so that a
// text growing or shrinking over an animation needs only a few textures.
float RasterScale(float grow) {
    // For 1.5, log2 is 0.585, times 4 rounds to 2, and 2/4 gives a scale of 1.414. The argument
    // must be above zero, which DrawText ensures.
    return grow == 1 ? 1.0f : std::exp2(std::round(std::log2(grow) * 4) / 4);
}
}  // namespace

// Remembers each fitted size, since fitting measures the text at trial sizes. Without a measuring
// function the size comes back unchanged.
int UiRenderer::FittedSize(const Text& text, int size, int minSize, Vec2 box) {
    if (!measure_) return size;
    // The box is cut to whole pixels, so widths 100.2 and 100.8 share an entry. The text comes
    // last, so its own characters cannot be mistaken for the fields before it.
    std::string key = std::to_string(size) + "/" + std::to_string(minSize) + "/" +
                      std::to_string(static_cast<int>(box.x)) + "x" +
                      std::to_string(static_cast<int>(box.y)) + (text.bold ? "b/" : "/") +
                      text.text;
    if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
    // Emptying the whole map on overflow bounds it at 1025 entries without tracking use.
    if (fitted_.size() > 1024) fitted_.clear();
    const int fitted = TextFit::FitFontSize(
        size, minSize, box, [&](int s) { return measure_(text.text, s, text.bold); });
    fitted_.emplace(std::move(key), fitted);
    return fitted;
}

void UiRenderer::DrawText(const UiDrawItem& item, const Text& text, float scale, TextCache& cache,
                          double time) {
    Color colour = Multiply(text.color, item.tint);
    const InputField* field = FocusedFieldOf(text);
    // An empty text still goes on when its field has the keyboard, because the caret has to be
    // drawn.
    if (colour.a <= 0.001f || (text.text.empty() && field == nullptr)) return;
    const Rect& r = item.rect;
    // Laid out in the box as it is at the object's own size, then drawn `grow` times as large.
    const float grow = item.scale != 0 ? std::fabs(item.scale) : 1.0f;
    // A 200x80 rect at scale 2 gives a 100x40 box, so best fit sees the same box whatever the
    // item's scale.
    const Vec2 box{r.width / grow, r.height / grow};
    int size =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    if (text.bestFit && !text.text.empty()) {
        const int minSize = std::max(
            1, static_cast<int>(std::lround(static_cast<float>(text.minFontSize) * scale)));
        size = FittedSize(text, size, minSize, box);
    }
    // Size 20 at grow 1.5 is rasterised at 28 (20 x 1.414, rounded) and stretched by 30/28, so the
    // drawn size is still exactly 30.
    const int raster =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * RasterScale(grow))));
    // Drawn pixels per rasterised pixel.
    const float stretch = grow * static_cast<float>(size) / static_cast<float>(raster);
    int h = HorizontalAlign(text.align), v = VerticalAlign(text.align);
    const TextImage* img = nullptr;
    if (!text.text.empty()) {
        // Rendered without a wrap width first, because the natural width decides whether wrapping
        // is needed.
        img = cache.Get({text.text, raster, text.bold, 0, h});
        // Too wide for its box: wrap at the box's width, as a text box does (a text that
        // shrinks to fit keeps its lines).
        const float wrapAt = r.width / stretch;
        // Wrapping needs more than 2 pixels of overflow, a box wider than the font size and a
        // space to break at. Widths are compared in rasterised pixels, hence the division by
        // stretch above.
        if (!text.bestFit && img != nullptr && static_cast<float>(img->width) > wrapAt + 2 &&
            wrapAt > static_cast<float>(raster) && text.text.find(' ') != std::string::npos) {
            // If wrapping fails the one-line image is kept. It survives this second Get because it
            // was used in the current frame.
            if (const TextImage* wrapped =
                    cache.Get({text.text, raster, text.bold, static_cast<int>(wrapAt), h})) {
                img = wrapped;
            }
        }
    }
    const float drawn = static_cast<float>(size) * grow;
    float w = img != nullptr ? static_cast<float>(img->width) * stretch : 0.0f;
    // With no image, 1.17 times the font size stands in for the line height, so that the caret of
    // an empty field can be placed.
    float th = img != nullptr ? static_cast<float>(img->height) * stretch : drawn * 1.17f;
    // A centred text wider than its box sticks out equally on both sides; a left or right aligned
    // one overflows at the opposite side.
    float x = h == 0 ? r.x : (h == 2 ? r.x + r.width - w : r.x + (r.width - w) * 0.5f);
    float y = v == 0 ? r.y : (v == 2 ? r.y + r.height - th : r.y + (r.height - th) * 0.5f);
    // Whole pixel positions keep upright text sharp; under rotation they would not line up with
    // the screen's pixels anyway.
    if (item.rotation == 0) {
        x = std::round(x);
        y = std::round(y);
    }
    // Turns about the middle of the rect, not of the text, so a label stays in place on an image
    // with the same rect.
    const Frame f{r.x + r.width * 0.5f, r.y + r.height * 0.5f,
                  std::cos(item.rotation * 3.14159265f / 180.0f),
                  std::sin(item.rotation * 3.14159265f / 180.0f)};
    if (img != nullptr) {
        if (text.outline) {
            // Dark text gets a white ring and bright text a black one: pure blue scores 0.07 and
            // gets white, pure green scores 0.72 and gets black.
            const float luminance = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
            const Color ring = luminance < 0.4f ? Color{1, 1, 1, 0.85f * colour.a}
                                                : Color{0, 0, 0, 0.7f * colour.a};
            // A drawn size of 40 gives a ring of 2 pixels; 12 gives 0.6, which rounds to the
            // minimum of 1.
            const float d = std::max(1.0f, std::round(drawn * 0.05f));
            const float offsets[8][2] = {{-d, 0},  {d, 0},  {0, -d}, {0, d},
                                         {-d, -d}, {d, -d}, {-d, d}, {d, d}};
            // The ring is eight shifted copies of the text placed beneath it. They use the same
            // texture as the shadow and the text, so all can share one draw call.
            for (const auto& o : offsets) {
                AddQuad(img->texture, f, x + o[0], y + o[1], x + o[0] + w, y + o[1] + th, 0, 0, 1,
                        1, ring, nullptr);
            }
        }
        if (text.shadow) {
            float d = std::max(1.0f, std::round(drawn * 0.045f));
            AddQuad(img->texture, f, x + d, y + d, x + d + w, y + d + th, 0, 0, 1, 1,
                    Color{0, 0, 0, 0.5f * colour.a}, nullptr);
        }
        AddQuad(img->texture, f, x, y, x + w, y + th, 0, 0, 1, 1, colour, nullptr);
    }
    // The caret shows for the first half of each 1.06 second cycle.
    if (field != nullptr && std::fmod(time, 1.06) < 0.53) {
        float cw = std::max(2.0f, std::round(2.0f * scale * grow));
        float ch = drawn * 1.1f;
        float cx = x + w + 1;
        float cy = y + (th - ch) * 0.5f;
        if (th > drawn * 1.5f) cy = y + th - ch;  // wrapped: after the last line
        // Uses the texture Render stored before the loop, as DrawText is not given the resources.
        AddQuad(whiteForCaret_, f, cx, cy, cx + cw, cy + ch, 0, 0, 1, 1, colour, nullptr);
    }
}

void UiRenderer::Render(const UiSystem& ui, const Screen& screen, GpuResources& resources,
                        TextCache& text, double time) {
    vertices_.clear();
    runs_.clear();
    drawCalls_ = 0;
    whiteForCaret_ = resources.White();
    float scale = UiSystem::CanvasScale(screen);
    for (const UiDrawItem& item : ui.DrawList(screen)) {
        // Push reads both clip members for every vertex, so they must be set before the item is
        // drawn.
        clipped_ = item.clipped;
        clip_ = item.clip;
        // A graphic that is neither an image nor a text adds nothing.
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            DrawImage(item, *image, scale, resources);
        } else if (const auto* t = dynamic_cast<const Text*>(item.graphic)) {
            DrawText(item, *t, scale, text, time);
        }
    }
    Flush(screen);
}

void UiRenderer::Flush(const Screen& screen) {
    // Returning here leaves the GL state untouched when there is nothing to draw.
    if (vertices_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so blending 0.5 over an opaque target leaves 0.5 +
    // 0.5 = 1; using source alpha there would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(screen.width),
                static_cast<float>(screen.height));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Replaces the buffer's whole storage each time, so no capacity has to be tracked as the
    // vertex count changes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& r : runs_) {
        if (r.clipped) {
            // Whole pixels that cover the mask; GL counts rows from the bottom.
            const int x0 = static_cast<int>(std::floor(r.clip.x));
            const int y0 = static_cast<int>(std::floor(r.clip.y));
            const int x1 = static_cast<int>(std::ceil(r.clip.x + r.clip.width));
            const int y1 = static_cast<int>(std::ceil(r.clip.y + r.clip.height));
            glEnable(GL_SCISSOR_TEST);
            // In a 100 high screen, a clip at y 10.4 with height 20 covers rows 10 to 31, giving a
            // scissor y of 69 and height 21. Sizes are held at zero or more because GL rejects
            // negative ones.
            glScissor(x0, screen.height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            // The run before may have left the scissor on.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    // A scissor left on would also limit later clears. Depth test and culling stay off, so later
    // drawing that needs them must enable them.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace korvex
