#pragma once

#include "platform/gl/Gl.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/input/Input.h"
#include "core/ui/UiSystem.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GpuResources.h"
#include "platform/gl/TextCache.h"

namespace korvex {

// Draws the widget list over the 3D view: images (colour, sprite, fill, rounded corners, soft
// shadows), texts with their shadows, and the caret of the focused input field; masked widgets
// are cut off at their mask's edges. Texts grow and shrink with their objects' scale, and texts
// that shrink to fit are sized with the fonts' measurements.
class UiRenderer {
public:
    // The pixel size of a string's lines at a font size (widest line, all lines' height).
    using Measure = std::function<Vec2(const std::string& text, int pixelSize, bool bold)>;

    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    Result<void> Init();
    // `time` (real seconds) blinks the caret.
    void Render(const UiSystem& ui, const Screen& screen, GpuResources& resources, TextCache& text,
                double time);
    int LastDrawCalls() const { return drawCalls_; }
    // Without a measure, texts that shrink to fit are drawn at their own size.
    void SetMeasure(Measure measure) { measure_ = std::move(measure); }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;  // from the shape's centre, pixels
        float halfW, halfH, radius, softness;
    };
    struct Shape {
        float cx, cy, halfW, halfH, radius, softness;
    };
    // Rotation of the item about its rect centre, degrees counter-clockwise.
    struct Frame {
        float cx, cy, cosA, sinA;
    };
    void AddQuad(GLuint texture, const Frame& f, float x0, float y0, float x1, float y1, float u0,
                 float v0, float u1, float v1, const Color& c, const Shape* shape);
    void AddTriangles(GLuint texture, const Frame& f, const std::vector<Vec2>& unit, const Rect& r,
                      const Color& c, const Shape* shape, float u0, float v0, float u1, float v1);
    void Push(GLuint texture, const Frame& f, float x, float y, float u, float v, const Color& c,
              const Shape* shape);
    void DrawImage(const UiDrawItem& item, const Image& image, float scale,
                   GpuResources& resources);
    void DrawText(const UiDrawItem& item, const Text& text, float scale, TextCache& cache,
                  double time);
    // The size a best-fit text is drawn at in a box of `box` pixels (remembered per text and
    // box, so that a shown text is measured once).
    int FittedSize(const Text& text, int size, int minSize, Vec2 box);
    void Flush(const Screen& screen);

    GlProgram program_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    struct Run {
        GLuint texture;
        std::size_t first;
        std::size_t count;
        bool clipped;
        Rect clip;
    };
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    int drawCalls_ = 0;
    GLuint whiteForCaret_ = 0;
    Measure measure_;
    std::unordered_map<std::string, int> fitted_;
    // The mask of the item being added.
    bool clipped_ = false;
    Rect clip_;
};

}  // namespace korvex
