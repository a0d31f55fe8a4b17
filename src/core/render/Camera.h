#pragma once

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"

namespace korvex {

// Renders the scene from its object's position, looking along its forward axis.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;  // cameras draw in increasing depth
    bool clearToSky = true;
    bool clearDepthOnly = false;
    Color background{0.3f, 0.5f, 0.8f, 1};
    // What the picture alone adds, never the camera's place or lens as the game knows them: a
    // shake (a world offset) and a wider view at speed (degrees).
    Vec3 renderShake = Vec3::Zero();
    float renderWidening = 0;
};

// The sun: a directional light along its object's forward axis.
class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1;
};

// A soft dark disc drawn on the ground under the object.
class BlobShadow : public Component {
public:
    float radius = 1.5f;
    float length = 2.5f;  // along the object's forward axis
    float opacity = 0.45f;
};

// Scene-wide look: sky, fog and ambient light.
struct RenderSettings {
    Color skyTop{0.32f, 0.55f, 0.86f, 1};
    Color skyHorizon{0.78f, 0.86f, 0.94f, 1};
    Color fogColor{0.78f, 0.86f, 0.94f, 1};
    float fogStart = 120;
    float fogEnd = 420;
    Color ambient{0.45f, 0.47f, 0.52f, 1};
};

}  // namespace korvex
