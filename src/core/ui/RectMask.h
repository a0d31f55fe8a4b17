#pragma once

#include "core/scene/Component.h"

namespace korvex {

// Clips everything under its object to the object's rectangle: what lies outside is neither
// drawn nor pressed. Masks nest (a child's clip is the overlap of both).
class RectMask : public Component {};

}  // namespace korvex
