#pragma once

#include <functional>

#include "core/math/Vec2.h"

namespace korvex::TextFit {

// The size a text takes at a font size (width of its longest line, height of all its lines), in
// the same units as the box. The renderer measures with its fonts.
using Measure = std::function<Vec2(int fontSize)>;

// The largest font size from `fontSize` down to `minFontSize` at which the text fits `box`
// (`minFontSize` when even that does not fit). Sizes are tried from an estimate that assumes
// the text grows in proportion to its font size, then corrected one step at a time, so only a
// few sizes are measured.
int FitFontSize(int fontSize, int minFontSize, Vec2 box, const Measure& measure);

}  // namespace korvex::TextFit
