/*
 * Runs one explosion from its first frame to its removal. OnFirstFrame asks for a shake and, when
 * a hearing range is set, plays the sound at a volume set by distance. Tick then turns age into a
 * fraction of the lifetime that drives the size and opacity of the three shapes, while the debris
 * moves by its own stored velocity and spin.
 */
#include "content/ExplosionEffect.h"

#include <algorithm>

#include "arena/GridManager.h"
#include "content/MotionEffects.h"
#include "core/math/Mathf.h"
#include "core/scene/Scene.h"
#include "core/services/Audio.h"

namespace korvex {

namespace {
constexpr float kGravity = 18;
// The effect stands at the car's height; the ground is this far below it.
constexpr float kGroundLevel = -0.5f;

void Fade(const MaterialPtr& m, float alpha) {
    if (!m) return;
    Color c = m->GetColor();
    c.a = alpha;
    m->SetColor(c);
}
}  // namespace

void ExplosionEffect::OnFirstFrame() {
    if (MotionEffects* fx = MotionEffects::Instance) fx->Shake(Xform().Position());
    if (hearingRange <= 0) return;
    const GridManager* grid = GridManager::Instance;
    const SceneObject* listener = grid != nullptr ? grid->player.Get() : nullptr;
    auto* sound = Object().GetComponent<AudioSource>();
    if (listener == nullptr || sound == nullptr) return;
    const float distance = Vec3::Distance(listener->Xform().Position(), Xform().Position());
    // Falls off linearly: with a range of 40, a car 10 away hears 0.75, and one at 40 or beyond
    // gets nothing.
    const float volume = 1.0f - distance / hearingRange;
    if (volume <= 0) return;
    sound->volume = volume;
    sound->Play();
}

void ExplosionEffect::Tick() {
    const float dt = GetTime().deltaTime;
    age_ += dt;
    // Returning here keeps k below 1, and a lifetime of 0 ends before the division.
    if (age_ >= lifetime) {
        GetScene().Destroy(&Object());
        return;
    }
    const float k = age_ / lifetime;
    if (SceneObject* f = fireball.Get()) {
        // Swells fast, then shrinks as it burns out.
        float size = k < 0.25f ? Mathf::Lerp(1.0f, 6.0f, k / 0.25f)
                               : Mathf::Lerp(6.0f, 2.0f, (k - 0.25f) / 0.75f);
        f->Xform().SetLocalScale({size, size, size});
        Fade(fireMaterial, std::clamp(1.0f - k * 1.2f, 0.0f, 1.0f));
    }
    if (SceneObject* s = smoke.Get()) {
        float size = Mathf::Lerp(2.0f, 9.0f, k);
        s->Xform().SetLocalScale({size, size * 0.7f, size});
        s->Xform().SetLocalPosition({0, 1.0f + 3.0f * k, 0});
        Fade(smokeMaterial, 0.6f * (1.0f - k));
    }
    if (SceneObject* w = shockwave.Get()) {
        // Full width comes at k = 0.4, just as the opacity 0.8 - 2k reaches zero.
        float size = Mathf::Lerp(1.0f, 14.0f, std::min(k * 2.5f, 1.0f));
        w->Xform().SetLocalScale({size, 1, size});
        Fade(shockMaterial, std::clamp(0.8f - k * 2.0f, 0.0f, 1.0f));
    }
    for (Piece& p : debris) {
        SceneObject* o = p.object.Get();
        if (o == nullptr) continue;
        Transform& t = o->Xform();
        // Gravity also pulls on resting pieces; the ground check below puts them back each frame.
        p.velocity.y -= kGravity * dt;
        Vec3 pos = t.LocalPosition() + p.velocity * dt;
        if (pos.y < kGroundLevel) {
            // Debris comes to rest on the ground instead of falling through it.
            pos.y = kGroundLevel;
            p.velocity = Vec3::Zero();
            p.spin = Vec3::Zero();
        }
        t.SetLocalPosition(pos);
        t.Rotate(p.spin * dt, Space::Self);
    }
}

}  // namespace korvex
