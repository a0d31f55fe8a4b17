#pragma once

#include "core/render/Texture.h"

// The tutorial screen's pictures, drawn at start-up: no image files.
namespace korvex::TutorialPictures {

// A bold white arrow pointing left or right (tinted by the image's colour).
TexturePtr SteerArrow(bool right);
// A red fuel canister with its yellow cap and handle, as on the arena.
TexturePtr FuelCanister();
// The speed pickup: a green arrow up (faster) or a red one down (slower) in a white ring.
TexturePtr SpeedPickup(bool faster);
// The explanation panels' backdrop: deep blue at the top to near black at the bottom.
TexturePtr Backdrop();

}  // namespace korvex::TutorialPictures
