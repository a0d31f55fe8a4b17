#pragma once

#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

// A burst of small glowing pieces that fly out from the object in every direction, fall, shrink
// and fade out, then hide. It plays each time it is enabled (its object switched on) and on
// Play(). The pieces are child objects made on the first play and reused after that.
class ParticleBurst : public Behaviour {
public:
    int count = 40;
    float lifetime = 1.2f;  // seconds until every piece has faded
    float minSpeed = 3;     // units per second, drawn per piece
    float maxSpeed = 8;
    float upward = 0;  // added to every piece's upward speed
    float gravity = 6;
    float startSize = 0.3f;
    float endSize = 0.05f;
    // The pieces take these colours in turn; they glow (unlit) and fade to clear.
    std::vector<Color> colors{Color::White()};
    MeshPtr mesh;  // a box when unset

    void OnEnable() override { Play(); }
    void Tick() override;

    // Starts again from the object's position, with new random directions.
    void Play();
    bool IsPlaying() const { return playing_; }
    float Age() const { return age_; }
    std::vector<SceneObject*> Pieces() const;

private:
    struct Piece {
        Handle<SceneObject> object;
        Vec3 velocity;
        Vec3 spin;  // degrees per second
    };
    void MakePieces();
    void ShowPieces(bool shown);

    std::vector<Piece> pieces_;
    std::vector<MaterialPtr> materials_;
    float age_ = 0;
    bool playing_ = false;
};

}  // namespace korvex
