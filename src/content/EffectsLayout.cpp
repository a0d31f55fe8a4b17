/*
 * Builds the pooled pickup and speed effects and the templates for car explosions out of simple
 * meshes. BuildEffectPools creates its objects in the scene at once, while the explosion templates
 * build theirs each time they run. Both templates go through BuildExplosion, which hands the
 * parts, materials and debris values to an ExplosionEffect and differs by caller only in part
 * names and in how the sound is heard.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "arena/FuelExplode.h"
#include "content/ExplosionEffect.h"
#include "content/MatchBuilders.h"
#include "content/MeshParts.h"
#include "content/SoundBank.h"
#include "core/math/Mathf.h"
#include "core/render/Mesh.h"
#include "core/services/Audio.h"
#include "driving/SceneNames.h"

namespace korvex::MatchBuilders {

namespace {

using MeshParts::Glow;

// Effects cast no shadow.
SceneObject& Shape(SceneObject& parent, const std::string& name, MeshPtr mesh,
                   const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    return MeshParts::NoShadow(
        MeshParts::Add(parent, name, std::move(mesh), material, position, scale, euler));
}

// A pool of effect objects under `name`, switched off until a car plays them. The effects are
// named after the cars' pool field (`entry` and their index).
template <class BuildOne>
void Pool(Scene& scene, const std::string& name, const std::string& entry, int count,
          BuildOne buildOne) {
    SceneObject& pool = scene.CreateObject(name);
    for (int i = 0; i < count; ++i) {
        SceneObject& effect = scene.CreateObject(SceneNames::Numbered(entry, i), &pool);
        effect.AddComponent<FuelExplode>();
        // The callback derives its part names from the effect's name, so the object must be named
        // before this call.
        buildOne(effect);
        effect.SetActive(false);
    }
}

void AddSound(SceneObject& effect, const char* clip) {
    auto& s = effect.AddComponent<AudioSource>();
    s.clip = SoundBank::Get(clip);
    s.playOnAwake = true;
}

}  // namespace

void BuildEffectPools(Scene& scene) {
    // Made once outside the callback, so all ten effects share these two materials and a change to
    // one shows on all of them.
    auto burst = Glow("FuelBurst", {1.0f, 0.62f, 0.1f, 0.85f}, true);
    auto spark = Glow("FuelSpark", {1.0f, 0.92f, 0.4f, 1});
    Pool(scene, "FuelExploder", "fuelExploder", 10, [&](SceneObject& e) {
        Shape(e, SceneNames::Part(e.name, "ring"), Mesh::Torus(0.08f), burst, {0, 0.4f, 0},
              {3.2f, 3.2f, 3.2f});
        for (int k = 0; k < 6; ++k) {
            // Six sparks, 60 degrees apart on a circle of radius 1.3; k = 1 lands at about (0.65,
            // 1.2, 1.13).
            float a = static_cast<float>(k) * 60.0f * 3.14159265f / 180.0f;
            Shape(e, SceneNames::Numbered(SceneNames::Part(e.name, "spark"), k), Mesh::Sphere(),
                  spark, {1.3f * Mathf::Cos(a), 1.2f, 1.3f * Mathf::Sin(a)}, {0.35f, 0.35f, 0.35f});
        }
        AddSound(e, "pickup");
    });

    auto up = Glow("SpeedUpTrail", {0.2f, 1.0f, 0.45f, 0.8f}, true);
    Pool(scene, "SpeedIncreaseEffects", "speedUp", 5, [&](SceneObject& e) {
        for (int k = 0; k < 3; ++k) {
            // The arrows stand at z 0, 1.5 and 3, running ahead of the effect's origin.
            Shape(e, SceneNames::Numbered(SceneNames::Part(e.name, "chevron"), k), Mesh::Arrow(),
                  up, {0, 0.6f, 1.5f * static_cast<float>(k)}, {2.2f, 1, 2.2f});
        }
        AddSound(e, "speed_up");
    });

    auto down = Glow("SpeedDownTrail", {1.0f, 0.25f, 0.3f, 0.8f}, true);
    Pool(scene, "SpeedDecreaseEffects", "speedDown", 5, [&](SceneObject& e) {
        for (int k = 0; k < 3; ++k) {
            // The mirror image of the speed-up trail: the arrows run backwards to z -3 and are
            // turned to point that way.
            Shape(e, SceneNames::Numbered(SceneNames::Part(e.name, "chevron"), k), Mesh::Arrow(),
                  down, {0, 0.6f, -1.5f * static_cast<float>(k)}, {2.2f, 1, 2.2f}, {0, 180, 0});
        }
        AddSound(e, "speed_down");
    });
}

namespace {

// The bots' explosions are heard across about two cells around the player's car.
constexpr float kBotExplosionHearingRange = 160;

// `name` gives each part's name from its role.
void BuildExplosion(SceneObject& root, const std::function<std::string(const std::string&)>& name,
                    bool heardEverywhere) {
    auto& fx = root.AddComponent<ExplosionEffect>();
    // Fresh materials per explosion: each one fades on its own.
    fx.fireMaterial = Glow("ExplosionFire", {1.0f, 0.55f, 0.12f, 1}, true);
    fx.smokeMaterial =
        std::make_shared<Material>("ExplosionSmoke", Color{0.18f, 0.17f, 0.16f, 0.6f});
    fx.smokeMaterial->transparent = true;
    fx.shockMaterial = Glow("ExplosionShock", {1.0f, 0.9f, 0.6f, 0.8f}, true);
    fx.fireball = Handle<SceneObject>(
        Shape(root, name("fireball"), Mesh::Sphere(), fx.fireMaterial, {0, 0.8f, 0}, {1, 1, 1}));
    fx.smoke = Handle<SceneObject>(
        Shape(root, name("smoke"), Mesh::Sphere(), fx.smokeMaterial, {0, 1, 0}, {2, 1.4f, 2}));
    fx.shockwave = Handle<SceneObject>(
        Shape(root, name("shockwave"), Mesh::Disc(), fx.shockMaterial, {0, -0.5f, 0}, {1, 1, 1}));
    auto debris = std::make_shared<Material>("ExplosionDebris", Color{0.12f, 0.12f, 0.13f, 1});
    auto ember = Glow("ExplosionEmber", {1.0f, 0.4f, 0.05f, 1});
    for (int k = 0; k < 10; ++k) {
        // Ten pieces, 36 degrees apart, so the debris leaves in a full circle.
        float a = static_cast<float>(k) * 36.0f * 3.14159265f / 180.0f;
        float up = 6.0f + static_cast<float>(k % 3) * 3.0f;
        // Cycles through 7, 13, 11 and 9 while the upward value cycles through 6, 9 and 12. Cycles
        // of four and three repeat together only after twelve, so no two of the ten pieces share a
        // pair. Piece 1 gets 13 out and 9 up, about (10.5, 9, 7.6).
        float out = 7.0f + static_cast<float>((k * 7) % 4) * 2.0f;
        // Every fourth piece glows; those numbers are even, so the embers are boxes and the wedges
        // stay dark.
        SceneObject& piece = Shape(root, name(SceneNames::Numbered("debris", k)),
                                   k % 2 == 0 ? Mesh::Box() : Mesh::Wedge(),
                                   k % 4 == 0 ? ember : debris, {0, 0.6f, 0}, {0.5f, 0.3f, 0.6f});
        fx.debris.push_back(
            {Handle<SceneObject>(piece),
             {out * Mathf::Cos(a), up, out * Mathf::Sin(a)},
             {360.0f + 40.0f * static_cast<float>(k), 200.0f, 90.0f * static_cast<float>(k % 5)}});
    }
    auto& sound = root.AddComponent<AudioSource>();
    sound.clip = SoundBank::Get("explosion");
    sound.playOnAwake = heardEverywhere;
    // Such an explosion does not play on awake; the effect gets a hearing range instead.
    if (!heardEverywhere) fx.hearingRange = kBotExplosionHearingRange;
}

}  // namespace

Template ExplosionTemplate() {
    return Template{"CarExplosion", [](SceneObject& root) {
                        BuildExplosion(
                            root, [](const std::string& part) { return part; }, true);
                    }};
}

Template NumberedExplosionTemplate(const std::string& stem, bool heardEverywhere) {
    // The counter is shared by all copies of this template, so their explosions are numbered on
    // from one another. A second call with the same stem starts again at 0 and repeats the names.
    auto next = std::make_shared<int>(0);
    return Template{
        stem, [stem, next, heardEverywhere](SceneObject& root) {
            // The rename comes first because each part's name is built from the root's new name.
            root.name = SceneNames::Numbered(stem, (*next)++);
            const std::string owner = root.name;
            BuildExplosion(
                root, [&owner](const std::string& part) { return SceneNames::Part(owner, part); },
                heardEverywhere);
        }};
}

}  // namespace korvex::MatchBuilders
