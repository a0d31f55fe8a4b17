#include <string>

#include "content/GarageBuilders.h"
#include "content/MeshParts.h"
#include "content/SoundBank.h"
#include "core/render/Camera.h"
#include "core/render/Mesh.h"
#include "core/render/ParticleBurst.h"
#include "core/render/Renderer.h"
#include "core/services/Audio.h"
#include "driving/SceneNames.h"
#include "garage/CarMenuCameraController.h"
#include "profile/CarIndex.h"

namespace korvex::GarageBuilders {

namespace {

using MeshParts::Glow;
using MeshParts::Paint;
using SceneNames::Numbered;

// The showroom's scenery and cars stand under their own lights and cast no shadow.
SceneObject& Part(SceneObject& parent, const std::string& part, MeshPtr mesh,
                  const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    return MeshParts::NoShadow(MeshParts::Add(parent, SceneNames::Part(parent.name, part),
                                              std::move(mesh), material, position, scale, euler));
}

// The camera looks across each row of cars, which runs away along -x and -z.
constexpr float kCameraYaw = 135;
constexpr float kCameraPitch = 13;
constexpr float kCarDistance = 7;       // from the camera to the car, along the ground
constexpr float kCarYaw = 352;          // nose toward the camera's left: a three-quarter view
constexpr float kRootHeight = 0.6f;     // a car's root stands this far above its floor
constexpr float kRowStep = 7.0710678f;  // between neighbours along a row
const Vec3 kAcross{0.70710678f, 0, -0.70710678f};  // the camera's view, flattened
const Vec3 kAlong{-0.70710678f, 0, -0.70710678f};  // down a row, toward the higher positions

// Each category's floor shows in its own colour: grey, blue, violet, gold.
constexpr Color kCategoryGlow[CarIndex::kCategoryCount] = {
    {0.55f, 0.75f, 1.0f, 1}, {0.2f, 0.55f, 1.0f, 1}, {0.7f, 0.3f, 1.0f, 1}, {1.0f, 0.75f, 0.2f, 1}};

// Where car (category, position) stands, in the garage's space: straight ahead of its camera
// place, on its floor.
Vec3 CarSpot(int category, int position) {
    Vec3 camera = CarMenuCameraController::CameraPositionOf(category, position);
    Vec3 spot = camera + kAcross * kCarDistance;
    spot.y = 10.0f * static_cast<float>(category) + kRootHeight;
    return spot;
}

// A floor, a back wall with a light strip and a turntable per car, for one category's row.
void BuildRow(Scene& scene, SceneObject& garage, int category) {
    const int cars = CarIndex::CountOf(static_cast<CarIndex::Category>(category));
    const Color glow = kCategoryGlow[category];
    SceneObject& row = scene.CreateObject(Numbered("garageRow", category), &garage);
    const float floorY = 10.0f * static_cast<float>(category);
    const Vec3 first = CarSpot(category, 0);
    const float length = kRowStep * static_cast<float>(cars - 1) + 40;
    const Vec3 middle = first + kAlong * (kRowStep * static_cast<float>(cars - 1) * 0.5f);

    auto floor = Paint(Numbered("garageFloor", category), {0.13f, 0.14f, 0.17f, 1}, 0.7f);
    floor->SetColor(Material::kGridColor, glow.WithAlpha(0.18f));
    floor->detailScale = {6, length / 6};
    Part(row, "floor", Mesh::Plane(), floor, {middle.x, floorY, middle.z}, {36, 1, length},
         {0, 45, 0});
    Part(row, "floorSlab", Mesh::Box(), Paint("garageSlab", {0.08f, 0.08f, 0.1f, 1}, 0.2f),
         {middle.x, floorY - 0.26f, middle.z}, {36, 0.5f, length}, {0, 45, 0});

    const Vec3 wall = middle + kAcross * 9.0f;
    // Light panels behind the cars, so that their dark glass stands out against the wall.
    auto wallLook = Paint("garageWall", {0.27f, 0.29f, 0.35f, 1}, 0.25f);
    wallLook->SetColor(Material::kGridColor, {0.1f, 0.11f, 0.14f, 0.5f});
    wallLook->SetColor(Material::kEmissionColor, {0.1f, 0.11f, 0.14f, 1});
    wallLook->detailScale = {length / 4.8f, 2};
    Part(row, "backWall", Mesh::Box(), wallLook, {wall.x, floorY + 4.8f, wall.z},
         {length, 9.6f, 0.4f}, {0, 315, 0});
    const Vec3 strip = middle + kAcross * 8.75f;
    auto light = Glow(Numbered("garageStrip", category), glow);
    Part(row, "lightStrip", Mesh::Box(), light, {strip.x, floorY + 0.35f, strip.z},
         {length, 0.12f, 0.1f}, {0, 315, 0});
    Part(row, "lightStripHigh", Mesh::Box(), light, {strip.x, floorY + 4.2f, strip.z},
         {length, 0.06f, 0.1f}, {0, 315, 0});

    auto deck = Paint("garageTurntable", {0.2f, 0.21f, 0.25f, 1}, 0.85f);
    auto ring = Glow(Numbered("garageRing", category),
                     Color{glow.r * 0.7f, glow.g * 0.7f, glow.b * 0.7f, 1});
    for (int p = 0; p < cars; ++p) {
        const Vec3 spot = CarSpot(category, p);
        Part(row, Numbered("turntable", p), Mesh::Cylinder(), deck,
             {spot.x, floorY + 0.04f, spot.z}, {6.2f, 0.08f, 6.2f});
        Part(row, Numbered("turntableRing", p), Mesh::Torus(0.008f), ring,
             {spot.x, floorY + 0.09f, spot.z}, {6.3f, 1, 6.3f});
    }
}

// A padlock that floats over a locked car and turns its face to the camera.
SceneObject& BuildLockIcon(Scene& scene, SceneObject& garage, int carIndex, Vec3 at,
                           const MaterialPtr& body, const MaterialPtr& shackle,
                           const MaterialPtr& keyhole) {
    SceneObject& icon = scene.CreateObject(Numbered("lockedCarIcons", carIndex), &garage);
    icon.Xform().SetLocalPosition(at);
    icon.Xform().SetLocalEulerAngles({0, kCameraYaw, 0});
    Part(icon, "shackle", Mesh::Torus(0.22f), shackle, {0, 0.3f, 0}, {0.62f, 0.62f, 0.62f},
         {90, 0, 0});
    Part(icon, "body", Mesh::Box(), body, {0, 0, 0}, {0.86f, 0.66f, 0.3f});
    Part(icon, "keyhole", Mesh::Cylinder(), keyhole, {0, 0.04f, 0.16f}, {0.14f, 0.02f, 0.14f},
         {90, 0, 0});
    return icon;
}

// A car of the match's catalog, kept for its looks: everything that drives, collides or casts
// its shadow on the arena is taken off before any of it is created. Its parts are named after the
// showroom car (`owner`), since all 46 stand in the garage at once.
void StripToLooks(Scene& scene, SceneObject& car, const std::string& owner) {
    car.tag = "Untagged";
    car.layer = 0;
    for (const auto& c : car.Components()) {
        if (dynamic_cast<Renderer*>(c.get()) == nullptr) scene.Destroy(c.get());
    }
    for (Transform* child : car.Xform().Children()) {
        SceneObject& part = child->Object();
        part.name = SceneNames::Part(owner, part.name);
        StripToLooks(scene, part, owner);
    }
}

}  // namespace

Showroom BuildShowroom(Scene& scene, SceneObject& garage, const std::vector<Template>& cars) {
    Showroom room;
    SceneObject& camera = scene.CreateObject("carsCamera", &garage);
    auto& cam = camera.AddComponent<Camera>();
    cam.fieldOfView = 50;
    cam.clearToSky = false;
    cam.background = {0.03f, 0.035f, 0.05f, 1};
    cam.farClip = 200;
    camera.Xform().SetLocalPosition(CarMenuCameraController::baseCameraPos);
    camera.Xform().SetLocalEulerAngles({kCameraPitch, kCameraYaw, 0});
    room.carsCamera = Handle<SceneObject>(camera);

    for (int c = 0; c < CarIndex::kCategoryCount; ++c)
        BuildRow(scene, garage, c);

    static constexpr const char* kListNames[CarIndex::kCategoryCount] = {"commonCars", "rareCars",
                                                                         "epicCars", "rewardCars"};
    auto lockBody = Paint("lockBody", {0.92f, 0.66f, 0.14f, 1}, 0.9f);
    auto lockShackle = Paint("lockShackle", {0.82f, 0.84f, 0.88f, 1}, 0.95f);
    auto keyhole = Paint("lockKeyhole", {0.08f, 0.06f, 0.04f, 1}, 0.1f);
    for (int i = 0; i < CarIndex::kCount; ++i) {
        const auto category = static_cast<int>(CarIndex::CategoryOf(i));
        const int position = CarIndex::PositionOf(i);
        const Vec3 spot = CarSpot(category, position);
        Handle<SceneObject> car;
        if (static_cast<std::size_t>(i) < cars.size()) {
            SceneObject& made = scene.Instantiate(cars[static_cast<std::size_t>(i)], Vec3::Zero(),
                                                  Quat::Identity(), &garage);
            made.name = Numbered(kListNames[category], position);
            made.Xform().SetLocalPosition(spot);
            made.Xform().SetLocalEulerAngles({0, kCarYaw, 0});
            StripToLooks(scene, made, made.name);
            car = Handle<SceneObject>(made);
        }
        room.cars.push_back(car);
        room.lockedCarIcons.emplace_back(BuildLockIcon(scene, garage, i, spot + Vec3{0, 1.55f, 0},
                                                       lockBody, lockShackle, keyhole));
    }

    SceneObject& burstObject = scene.CreateObject("unlockCarParticle", &garage);
    auto& burst = burstObject.AddComponent<ParticleBurst>();
    burst.count = 56;
    burst.lifetime = 1.3f;
    burst.minSpeed = 1.5f;
    burst.maxSpeed = 5.5f;
    burst.upward = 1.5f;
    burst.gravity = 5;
    burst.startSize = 0.2f;
    burst.endSize = 0.04f;
    burst.colors = {{1.0f, 0.85f, 0.3f, 1}, {1, 1, 1, 1}, {1.0f, 0.6f, 0.15f, 1}};
    burstObject.SetActive(false);
    room.unlockCarParticle = Handle<SceneObject>(burstObject);

    SceneObject& sound = scene.CreateObject("unlockSound", &garage);
    sound.AddComponent<AudioSource>().clip = SoundBank::Get("unlock");
    room.unlockSound = Handle<SceneObject>(sound);
    return room;
}

}  // namespace korvex::GarageBuilders
