#pragma once

#include "core/render/Mesh.h"

// The pickups' meshes, in metres about the pickup's own place. The fuel pickup is a jerry can
// and the speed pickups are upright tokens with an arrow, as the tutorial's pictures draw them.
namespace korvex::PickupShapes {

MeshPtr CanBody();    // the can, 1 wide, 1.25 high and 0.5 deep, standing on y = 0.1
MeshPtr CanCross();   // the pressed cross on both faces of the can
MeshPtr CanHandle();  // the handle bridging the top
MeshPtr CanSpout();   // the spout with its cap, leaning out of the top's corner
MeshPtr TokenDisc();  // the token's dark face, upright in x and y, centred on y = 1
MeshPtr TokenArrow(); // its arrow, pointing up (+y), through both faces

}  // namespace korvex::PickupShapes
