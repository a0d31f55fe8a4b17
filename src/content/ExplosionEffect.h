#pragma once

#include <vector>

#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

// A burst of fire, smoke and flying debris that grows, fades and then removes its object.
class ExplosionEffect : public Behaviour {
public:
    struct Piece {
        Handle<SceneObject> object;
        Vec3 velocity;
        Vec3 spin;  // degrees per second about the piece's own axes
    };

    float lifetime = 1.6f;
    // 0: the sound plays as the effect appears, wherever it is. Otherwise it starts on the first
    // frame, fading with the distance from the player's car and silent beyond this range.
    float hearingRange = 0;
    Handle<SceneObject> fireball;
    Handle<SceneObject> smoke;
    Handle<SceneObject> shockwave;
    MaterialPtr fireMaterial;
    MaterialPtr smokeMaterial;
    MaterialPtr shockMaterial;
    std::vector<Piece> debris;

    void OnFirstFrame() override;
    void Tick() override;
    float Age() const { return age_; }

private:
    float age_ = 0;
};

}  // namespace korvex
