#pragma once

#include <vector>

#include "core/render/Texture.h"

namespace korvex::Vinyls {

// The car vinyls, drawn by code: stripes, checks, flames and the like, on white so that they
// show as they are over the white base of a vinyl paint. Always the same images, in a fixed order.
std::vector<TexturePtr> Build(int size = 256);

}  // namespace korvex::Vinyls
