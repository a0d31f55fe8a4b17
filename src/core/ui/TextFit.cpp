#include "core/ui/TextFit.h"

#include <algorithm>
#include <cmath>

namespace korvex::TextFit {

int FitFontSize(int fontSize, int minFontSize, Vec2 box, const Measure& measure) {
    minFontSize = std::max(1, std::min(minFontSize, fontSize));
    if (fontSize <= minFontSize) return minFontSize;
    auto fits = [&](int size) {
        const Vec2 s = measure(size);
        return s.x <= box.x && s.y <= box.y;
    };
    const Vec2 full = measure(fontSize);
    if (full.x <= box.x && full.y <= box.y) return fontSize;
    float ratio = 1;
    if (full.x > 0) ratio = std::min(ratio, box.x / full.x);
    if (full.y > 0) ratio = std::min(ratio, box.y / full.y);
    int size = std::clamp(static_cast<int>(std::floor(static_cast<float>(fontSize) * ratio)),
                          minFontSize, fontSize - 1);
    // Glyphs snap to whole pixels, so text does not shrink exactly in proportion: walk down to
    // a size that fits, or up while the next one still does.
    if (!fits(size)) {
        while (size > minFontSize && !fits(--size)) {
        }
        return size;
    }
    while (size + 1 < fontSize && fits(size + 1))
        ++size;
    return size;
}

}  // namespace korvex::TextFit
