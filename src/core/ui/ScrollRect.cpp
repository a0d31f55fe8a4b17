/*
 * Stores the scroll position in the content's layout alone and measures the limit afresh on each
 * call, so a resized content or view needs no notice.
 */
#include "core/ui/ScrollRect.h"

#include <algorithm>

#include "core/scene/Scene.h"

namespace korvex {

float ScrollRect::Offset() const {
    const RectLayout* c = content.Get();
    return c != nullptr ? -c->position.y : 0;
}

void ScrollRect::SetOffset(float offset) {
    RectLayout* c = content.Get();
    if (c == nullptr) return;
    c->position.y = -std::clamp(offset, 0.0f, MaxOffset());
}

float ScrollRect::MaxOffset() const {
    const RectLayout* c = content.Get();
    if (c == nullptr) return 0;
    Scene& scene = GetScene();
    Rect view, inner;
    if (!scene.Ui().ScreenRectOf(Object(), scene.GetScreen(), view) ||
        !scene.Ui().ScreenRectOf(c->Object(), scene.GetScreen(), inner))
        return 0;
    // Rectangles come in pixels, offsets are canvas units: 900 over 600 at scale 1.5 leaves 200.
    const float scale = UiSystem::CanvasScale(scene.GetScreen());
    return std::max(0.0f, (inner.height - view.height) / scale);
}

}  // namespace korvex
