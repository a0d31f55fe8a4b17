/*
 * Runs a burst by moving, spinning and shrinking a pool of child objects by hand each tick. Play
 * builds the pool if it is empty, gives each piece a random velocity and spin, and resets age and
 * colours; Tick advances them until the lifetime is over and then hides them. Fading goes through
 * materials shared by pieces of the same colour, not through each piece.
 */
#include "core/render/ParticleBurst.h"

#include <cmath>
#include <string>

#include "core/math/Mathf.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"

namespace korvex {

void ParticleBurst::MakePieces() {
    Scene& scene = GetScene();
    // With a count of zero the pool stays empty and each Play comes back here, so old materials
    // are dropped first.
    materials_.clear();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        auto m = std::make_shared<Material>(Object().name + " piece " + std::to_string(i));
        m->unlit = true;
        m->transparent = true;
        materials_.push_back(std::move(m));
    }
    // Keeps the modulo below from dividing by zero when there are no colours.
    if (materials_.empty()) materials_.push_back(std::make_shared<Material>(Object().name));
    const MeshPtr shape = mesh ? mesh : Mesh::Box();
    for (int i = 0; i < count; ++i) {
        SceneObject& piece = scene.CreateObject(Object().name + "_piece", &Object());
        auto& r = piece.AddComponent<Renderer>(
            shape,
            std::vector<MaterialPtr>{materials_[static_cast<std::size_t>(i) % materials_.size()]});
        r.castShadow = false;
        pieces_.push_back({Handle<SceneObject>(piece), {}, {}});
    }
}

void ParticleBurst::Play() {
    // Later changes to count or mesh have no effect once the pool exists.
    if (pieces_.empty()) MakePieces();
    Random& rng = GetScene().Rng();
    for (Piece& p : pieces_) {
        // A direction uniform over the sphere: height uniform in -1..1, angle uniform round it.
        const float y = rng.Range(-1.0f, 1.0f);
        const float angle = rng.Range(0.0f, 2 * Mathf::kPi);
        // Rounding could push 1 - y * y just below zero, hence the clamp. For y = 0.6 the ring is
        // 0.8.
        const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
        const float speed = rng.Range(minSpeed, maxSpeed);
        p.velocity =
            Vec3{ring * Mathf::Cos(angle), y, ring * Mathf::Sin(angle)} * speed + Vec3{0, upward, 0};
        p.spin = {rng.Range(-360.0f, 360.0f), rng.Range(-360.0f, 360.0f), 0};
        if (SceneObject* o = p.object.Get()) {
            o->Xform().SetLocalPosition(Vec3::Zero());
            o->Xform().SetLocalScale(Vec3::One() * startSize);
        }
    }
    // Undoes the fade of the previous burst. Both limits matter, as the colour list may have been
    // resized since the materials were made.
    for (std::size_t i = 0; i < materials_.size() && i < colors.size(); ++i) {
        materials_[i]->SetColor(colors[i]);
        materials_[i]->SetColor(Material::kEmissionColor, colors[i]);
    }
    age_ = 0;
    playing_ = true;
    ShowPieces(true);
}

void ParticleBurst::ShowPieces(bool shown) {
    for (Piece& p : pieces_) {
        if (SceneObject* o = p.object.Get()) o->SetActive(shown);
    }
}

void ParticleBurst::Tick() {
    if (!playing_) return;
    const float dt = GetTime().deltaTime;
    age_ += dt;
    if (age_ >= lifetime) {
        playing_ = false;
        ShowPieces(false);
        return;
    }
    const float k = lifetime > 0 ? age_ / lifetime : 1;
    const float size = Mathf::Lerp(startSize, endSize, k);
    for (Piece& p : pieces_) {
        SceneObject* o = p.object.Get();
        if (o == nullptr) continue;
        // Velocity changes before position, and both are in the parent's space, so the pieces
        // follow the object if it moves.
        p.velocity.y -= gravity * dt;
        Transform& t = o->Xform();
        t.SetLocalPosition(t.LocalPosition() + p.velocity * dt);
        t.Rotate(p.spin * dt, Space::Self);
        t.SetLocalScale(Vec3::One() * size);
    }
    // Full strength at first, then fading out over the last two thirds.
    const float alpha = Mathf::Clamp01((1 - k) * 1.5f);
    for (std::size_t i = 0; i < materials_.size() && i < colors.size(); ++i) {
        // Scales the configured alpha, not the material's current one, so the fade doesn't
        // compound. Halfway through, the factor is 0.75.
        const Color c = colors[i].WithAlpha(colors[i].a * alpha);
        materials_[i]->SetColor(c);
        materials_[i]->SetColor(Material::kEmissionColor, c);
    }
}

// Empty before the first play; pieces whose handle gives null are left out.
std::vector<SceneObject*> ParticleBurst::Pieces() const {
    std::vector<SceneObject*> out;
    for (const Piece& p : pieces_) {
        if (SceneObject* o = p.object.Get()) out.push_back(o);
    }
    return out;
}

}  // namespace korvex
