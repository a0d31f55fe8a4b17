/*
 * Fills a scene with a repeatable, match-sized load for the renderer and returns pointers to what
 * a caller needs afterwards. Two local helpers make materials and mesh parts, and the part helper
 * also counts the renderers. Floor, walls, blocks, pickups, cars and camera are then added in that
 * order, with the random values drawn from the scene's own generator. The same seed and car count
 * therefore give the same layout, as long as the order of the draws is kept.
 */
#pragma once

#include <string>

#include "core/render/Camera.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "core/ui/Widgets.h"

namespace korvex::test {

// A stand-in for a full online match as the renderer sees it: a 15 x 15 floor of 75-unit cells
// with grid lines, walls round the arena, 60 coloured blocks, 150 pickups of three kinds and
// `cars` cars of 12 parts each with blob shadows and name labels, seen from a follow camera
// behind the first car at the arena's centre. Built from the engine's primitives only.
struct MatchScene {
    // Both pointers refer to objects held by the scene, so they are of use only while it keeps
    // them.
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    // Counts the calls to part(); blob shadows and labels are not included.
    int renderers = 0;
};

// Needs at least one car, because the camera is placed from the player's position. The default of
// 190 gives 225 cells + 4 walls + 60 blocks + 150 pickups + 190 * 12 car parts = 2719 renderers.
inline MatchScene BuildMatchScene(Scene& scene, int cars = 190) {
    MatchScene out;
    auto material = [](const std::string& name, Color c, float gloss = 0.3f) {
        auto m = std::make_shared<Material>(name, c);
        m->glossiness = gloss;
        return m;
    };
    // Position, scale and angles are local to the parent, so a car or pickup can be placed as a
    // whole and its parts follow.
    auto part = [&](SceneObject& parent, const std::string& name, MeshPtr mesh, MaterialPtr mat,
                    Vec3 pos, Vec3 scale, Vec3 euler = {}) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name, &parent);
        o.Xform().SetLocalPosition(pos);
        o.Xform().SetLocalScale(scale);
        o.Xform().SetLocalEulerAngles(euler);
        o.AddComponent<Renderer>(std::move(mesh), std::vector<MaterialPtr>{std::move(mat)});
        ++out.renderers;
        return o;
    };
    // Taken by reference, so the draws advance the scene's generator. An added or removed draw
    // shifts every value drawn after it.
    Random& rng = scene.Rng();

    SceneObject& sun = scene.CreateObject("Sun");
    sun.AddComponent<Light>();
    sun.Xform().SetEulerAngles({50, -30, 0});

    // Floor and walls.
    auto floor = material("Ground", Color{0.3f, 0.52f, 0.3f, 1}, 0.05f);
    floor->SetColor(Material::kGridColor, Color{0.9f, 0.97f, 0.85f, 0.3f});
    floor->detailScale = {5, 5};
    SceneObject& arena = scene.CreateObject("Arena");
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 15; ++col) {
            // The half-cell offset of 37.5 puts the first cell's edge at 0 and the last one's at
            // 14 * 75 + 75 = 1125, which is the size used for the walls. All cells share one
            // material.
            part(arena, "Cell", Mesh::Plane(), floor, {col * 75.0f + 37.5f, 0, row * 75.0f + 37.5f},
                 {75, 1, 75});
        }
    }
    auto wall = material("Wall", Color{0.82f, 0.8f, 0.76f, 1}, 0.1f);
    const float size = 15 * 75.0f;
    for (int side = 0; side < 4; ++side) {
        bool alongX = side < 2;
        // Walls are 3 thick, so centres 1.5 outside the floor put their inner faces exactly at 0
        // and 1125. Sides 0 and 1 run along x, sides 2 and 3 along z.
        float fixed = side % 2 == 0 ? -1.5f : size + 1.5f;
        Vec3 pos = alongX ? Vec3{size / 2, 3, fixed} : Vec3{fixed, 3, size / 2};
        // The extra 6 in length carries each wall 3 past both ends, which closes the corners.
        Vec3 scale = alongX ? Vec3{size + 6, 6, 3} : Vec3{3, 6, size + 6};
        part(arena, "Wall", Mesh::Box(), wall, pos, scale);
    }
    const Color blockColours[] = {{0.92f, 0.26f, 0.22f, 1},
                                  {0.98f, 0.72f, 0.16f, 1},
                                  {0.22f, 0.5f, 0.92f, 1},
                                  {0.58f, 0.3f, 0.8f, 1}};
    for (int i = 0; i < 60; ++i) {
        auto m = material("Block", blockColours[i % 4], 0.35f);
        float w = rng.Range(6.0f, 18.0f), d = rng.Range(6.0f, 18.0f);
        // Height 5 centred at 2.5 rests the block on the floor. The margin of 40 less the largest
        // half width of 9 leaves at least 31 to the walls.
        part(arena, "Block", Mesh::Box(), m,
             {rng.Range(40.0f, size - 40), 2.5f, rng.Range(40.0f, size - 40)}, {w, 5, d});
    }
    // Pickups: fuel canisters, green speed-up and red speed-down arrows, lit from inside.
    for (int i = 0; i < 150; ++i) {
        SceneObject& p = scene.CreateObject("Pickup", &arena);
        p.Xform().SetPosition({rng.Range(20.0f, size - 20), 1.6f, rng.Range(20.0f, size - 20)});
        // The kinds take turns, giving 50 of each.
        int kind = i % 3;
        if (kind == 0) {
            auto m = material("Fuel", Color{1.0f, 0.8f, 0.1f, 1}, 0.6f);
            m->SetColor(Material::kEmissionColor, Color{0.35f, 0.25f, 0.0f, 1});
            part(p, "Canister", Mesh::Cylinder(), m, {}, {1.4f, 2.0f, 1.4f});
        } else {
            Color c = kind == 1 ? Color{0.2f, 0.95f, 0.35f, 1} : Color{0.95f, 0.2f, 0.2f, 1};
            auto m = material(kind == 1 ? "SpeedUp" : "SpeedDown", c, 0.5f);
            m->SetColor(Material::kEmissionColor, Color{c.r * 0.4f, c.g * 0.4f, c.b * 0.4f, 1});
            // Both arrows use the same mesh; the red one is turned half round to point the other
            // way.
            part(p, "Arrow", Mesh::Arrow(), m, {}, {3, 3, 3}, {0, kind == 1 ? 0.0f : 180.0f, 0});
        }
        p.AddComponent<BlobShadow>().radius = 1.4f;
    }
    // Cars: body, cabin, windscreen, four wheels, two lights, spoiler and two bumpers.
    auto tyre = material("Tyre", Color{0.12f, 0.12f, 0.13f, 1}, 0.1f);
    auto glass = material("Glass", Color{0.25f, 0.35f, 0.45f, 1}, 0.9f);
    auto lamp = material("Lamp", Color{1, 1, 0.85f, 1}, 0.2f);
    lamp->SetColor(Material::kEmissionColor, Color{0.8f, 0.8f, 0.6f, 1});
    auto trim = material("Trim", Color{0.2f, 0.2f, 0.22f, 1}, 0.4f);
    for (int i = 0; i < cars; ++i) {
        SceneObject& car = scene.CreateObject(i == 0 ? "PlayerCar" : "BotCar");
        Vec3 at = i == 0 ? Vec3{size / 2, 0, size / 2}
                         : Vec3{rng.Range(30.0f, size - 30), 0, rng.Range(30.0f, size - 30)};
        // Puts the first five bots in the camera's view ahead of the player: bot 1 at (544.5,
        // 593.5), bot 5 at (580.5, 617.5). Their random positions were already drawn above, so the
        // later draws don't depend on this override.
        if (i > 0 && i < 6) at = Vec3{size / 2 + (i - 3) * 9.0f, 0, size / 2 + 25 + i * 6.0f};
        car.Xform().SetPosition(at);
        car.Xform().SetEulerAngles({0, i == 0 ? 0.0f : rng.Range(0.0f, 360.0f), 0});
        Color paint = Color{rng.Range(0.1f, 1.0f), rng.Range(0.1f, 1.0f), rng.Range(0.1f, 1.0f), 1};
        auto body = material("Body", paint, 0.7f);
        part(car, "Body", Mesh::Box(), body, {0, 0.75f, 0}, {2.0f, 0.7f, 4.4f});
        part(car, "Cabin", Mesh::Box(), body, {0, 1.35f, -0.3f}, {1.7f, 0.6f, 2.0f});
        part(car, "Windscreen", Mesh::Box(), glass, {0, 1.33f, 0.72f}, {1.6f, 0.5f, 0.06f},
             {-25, 0, 0});
        for (int w = 0; w < 4; ++w) {
            float x = w % 2 == 0 ? -1.0f : 1.0f, z = w < 2 ? 1.4f : -1.4f;
            // The quarter turn about z lays the cylinder's axis across the car, so 0.35 is the
            // tyre's width. The centre height of 0.42 is half of 0.84, which sets the wheel on the
            // ground.
            part(car, "Wheel", Mesh::Cylinder(), tyre, {x, 0.42f, z}, {0.84f, 0.35f, 0.84f},
                 {0, 0, 90});
        }
        part(car, "LampL", Mesh::Box(), lamp, {-0.65f, 0.85f, 2.21f}, {0.45f, 0.18f, 0.05f});
        part(car, "LampR", Mesh::Box(), lamp, {0.65f, 0.85f, 2.21f}, {0.45f, 0.18f, 0.05f});
        part(car, "Spoiler", Mesh::Box(), trim, {0, 1.45f, -2.05f}, {1.9f, 0.08f, 0.4f});
        part(car, "BumperF", Mesh::Box(), trim, {0, 0.45f, 2.25f}, {2.05f, 0.25f, 0.15f});
        part(car, "BumperR", Mesh::Box(), trim, {0, 0.45f, -2.25f}, {2.05f, 0.25f, 0.15f});
        car.AddComponent<BlobShadow>();
        // The player's car has no label, so 190 cars give 189 labels.
        if (i > 0) car.AddComponent<Label3D>().text = "Bot " + std::to_string(i);
        if (i == 0) out.player = &car;
    }
    SceneObject& cam = scene.CreateObject("FollowCamera");
    // The camera ends up at z = 546.5, so the wall straight ahead at 1125 is 578.5 away and still
    // inside the clip distance.
    cam.AddComponent<Camera>().farClip = 600;
    cam.Xform().SetPosition(out.player->Xform().Position() + Vec3{0, 9, -16});
    cam.Xform().SetEulerAngles({22, 0, 0});
    out.camera = &cam;
    return out;
}

}  // namespace korvex::test
