#include <cstdio>
#include <string>

#include "arena/Block.h"
#include "arena/Pickup.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Mesh.h"
#include "core/render/Renderer.h"
#include "core/services/Random.h"
#include "content/MatchBuilders.h"

namespace korvex::MatchBuilders {

namespace {

// The designer's layout was generated once from these seeds; they are part of the level, not
// of the game's random draws.
constexpr std::uint64_t kSpawnLayoutSeed = 0x5350574e;
constexpr std::uint64_t kBlockLayoutSeed = 0x424c4f43;
constexpr std::uint64_t kPickupLayoutSeed = 0x5049434b;

constexpr int kFuelCanisters = 90;
constexpr int kSpeedUps = 24;
constexpr int kSpeedDowns = 30;

// Blocks stand on a 6 x 6 lattice over the inner arena, each nudged off its lattice point.
constexpr int kBlockLattice = 6;
constexpr float kBlockSpacing = 150;
constexpr float kBlockJitter = 35;

constexpr float kWallThickness = 4;
constexpr float kWallHeight = 5;

std::string Numbered(const char* stem, int i, int width) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%0*d", stem, width, i);
    return buf;
}

SceneObject& Part(Scene& scene, SceneObject& parent, const std::string& name, MeshPtr mesh,
                  const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.AddComponent<Renderer>(std::move(mesh), std::vector<MaterialPtr>{material});
    o.Xform().SetLocalPosition(position);
    o.Xform().SetLocalScale(scale);
    o.Xform().SetLocalEulerAngles(euler);
    return o;
}

MaterialPtr Paint(const std::string& name, Color c, float gloss = 0.3f) {
    auto m = std::make_shared<Material>(name, c);
    m->glossiness = gloss;
    return m;
}

MaterialPtr Glow(const std::string& name, Color c) {
    auto m = std::make_shared<Material>(name, c);
    m->unlit = true;
    m->SetColor(Material::kEmissionColor, c);
    return m;
}

std::vector<Handle<SceneObject>> BuildCells(Scene& scene) {
    SceneObject& arena = scene.CreateObject("Arena");
    auto ground = Paint("ArenaGround", {0.36f, 0.40f, 0.46f, 1}, 0.1f);
    auto verge = Paint("ArenaVerge", {0.24f, 0.26f, 0.30f, 1}, 0.1f);
    // Faint lines on the cell borders and every 15 units inside, so speed and turns read well.
    for (auto* m : {&ground, &verge}) {
        (*m)->SetColor(Material::kGridColor, {0.62f, 0.68f, 0.76f, 0.55f});
        (*m)->detailScale = {5, 5};
    }
    // A floor under the whole arena and around it that is always there, so that blocks and walls
    // outside the active cells stand on ground rather than in the haze.
    SceneObject& floor =
        Part(scene, arena, "ArenaFloor", Mesh::Plane(),
             Paint("ArenaFloor", {0.33f, 0.37f, 0.42f, 1}, 0.05f),
             {kCellSize * kCellsPerRow / 2, -0.05f, kCellSize * kCellsPerRow / 2}, {4000, 1, 4000});
    floor.GetComponent<Renderer>()->castShadow = false;
    floor.GetComponent<Renderer>()->SharedMaterials()[0]->drawOrder = 1;  // after the cells
    std::vector<Handle<SceneObject>> cells;
    for (int row = 0; row < kCellsPerRow; ++row) {
        for (int column = 0; column < kCellsPerRow; ++column) {
            const int index = column + kCellsPerRow * row;
            SceneObject& cell = scene.CreateObject(Numbered("Cell", index, 3), &arena);
            cell.Xform().SetPosition({kCellSize * (static_cast<float>(column) + 0.5f), 0,
                                      kCellSize * (static_cast<float>(row) + 0.5f)});
            const bool outer =
                row == 0 || column == 0 || row == kCellsPerRow - 1 || column == kCellsPerRow - 1;
            SceneObject& g = Part(scene, cell, "Ground", Mesh::Plane(), outer ? verge : ground, {},
                                  {kCellSize, 1, kCellSize});
            g.GetComponent<Renderer>()->castShadow = false;
            // Switched on by the grid around the player's car.
            cell.SetActive(false);
            cells.emplace_back(cell);
        }
    }
    return cells;
}

// Walls along the inner edge of the outermost ring keep the cars on the inner cells.
void BuildWalls(Scene& scene) {
    SceneObject& walls = scene.CreateObject("ArenaWalls");
    auto wall = Paint("ArenaWall", {0.85f, 0.32f, 0.12f, 1}, 0.4f);
    auto trim = Glow("ArenaWallTrim", {1.0f, 0.85f, 0.3f, 1});
    const float lo = kCellSize;                                         // 75
    const float hi = kCellSize * static_cast<float>(kCellsPerRow - 1);  // 1050
    const float mid = (lo + hi) / 2;
    const float span = hi - lo + 2 * kWallThickness;
    struct Side {
        const char* name;
        Vec3 centre;
        Vec3 size;
    };
    const Side sides[] = {
        {"Wall_South",
         {mid, kWallHeight / 2, lo + kWallThickness / 2},
         {span, kWallHeight, kWallThickness}},
        {"Wall_North",
         {mid, kWallHeight / 2, hi - kWallThickness / 2},
         {span, kWallHeight, kWallThickness}},
        {"Wall_West",
         {lo + kWallThickness / 2, kWallHeight / 2, mid},
         {kWallThickness, kWallHeight, span}},
        {"Wall_East",
         {hi - kWallThickness / 2, kWallHeight / 2, mid},
         {kWallThickness, kWallHeight, span}},
    };
    for (const Side& s : sides) {
        SceneObject& w = scene.CreateObject(s.name, &walls);
        w.tag = "Obstacles";
        w.Xform().SetPosition(s.centre);
        w.AddComponent<BoxCollider>(Vec3::Zero(), s.size, false);
        Part(scene, w, "WallBody", Mesh::Box(), wall, {}, s.size);
        Part(scene, w, "WallTrim", Mesh::Box(), trim, {0, kWallHeight / 2, 0},
             {s.size.x + 0.2f, 0.3f, s.size.z + 0.2f});
    }
}

std::vector<Handle<Block>> BuildBlocks(Scene& scene) {
    SceneObject& root = scene.CreateObject("Blocks");
    const Color colors[] = {
        {0.90f, 0.20f, 0.25f, 1}, {0.20f, 0.55f, 0.95f, 1}, {0.98f, 0.78f, 0.15f, 1},
        {0.30f, 0.80f, 0.40f, 1}, {0.65f, 0.30f, 0.85f, 1}, {0.98f, 0.50f, 0.15f, 1},
        {0.15f, 0.80f, 0.80f, 1}, {0.95f, 0.40f, 0.70f, 1}, {0.85f, 0.85f, 0.88f, 1}};
    std::vector<MaterialPtr> materials;
    for (std::size_t i = 0; i < std::size(colors); ++i)
        materials.push_back(Paint("Block_" + std::to_string(i), colors[i], 0.5f));

    Random layout(kBlockLayoutSeed);
    std::vector<Handle<Block>> blocks;
    int n = 0;
    for (int gz = 0; gz < kBlockLattice; ++gz) {
        for (int gx = 0; gx < kBlockLattice; ++gx) {
            const float x = kBlockSpacing * static_cast<float>(gx + 1) +
                            layout.Range(-kBlockJitter, kBlockJitter);
            const float z = kBlockSpacing * static_cast<float>(gz + 1) +
                            layout.Range(-kBlockJitter, kBlockJitter);
            SceneObject& b = scene.CreateObject(Numbered("Block", n, 2), &root);
            b.tag = "Obstacles";
            b.Xform().SetPosition({x, 1.5f, z});
            b.AddComponent<Renderer>(
                Mesh::Box(),
                std::vector<MaterialPtr>{materials[static_cast<std::size_t>(layout.Range(0, 9))]});
            b.AddComponent<BoxCollider>(Vec3::Zero(), Vec3::One(), false);
            blocks.emplace_back(b.AddComponent<Block>());
            ++n;
        }
    }
    return blocks;
}

std::vector<Vec3> SpawnPoints() {
    Random layout(kSpawnLayoutSeed);
    std::vector<Vec3> points;
    for (int i = 0; i < kSpawnPoints; ++i) {
        const float x = layout.Range(150.0f, 900.0f);
        const float z = layout.Range(150.0f, 900.0f);
        points.push_back({x, 0.6f, z});
    }
    return points;
}

struct PickupLooks {
    MaterialPtr fuelBody = Paint("FuelCanister", {0.92f, 0.16f, 0.12f, 1}, 0.7f);
    MaterialPtr fuelCap = Paint("FuelCap", {0.95f, 0.85f, 0.2f, 1}, 0.6f);
    MaterialPtr fuelGlow = Glow("FuelGlow", {1.0f, 0.75f, 0.2f, 1});
    MaterialPtr upArrow = Glow("SpeedUpArrow", {0.25f, 1.0f, 0.4f, 1});
    MaterialPtr downArrow = Glow("SpeedDownArrow", {1.0f, 0.3f, 0.35f, 1});
    MaterialPtr ring = Paint("PickupRing", {0.9f, 0.92f, 0.95f, 1}, 0.8f);
};

// A pickup under the cell that holds its place, as a relocation would leave it.
template <class Kind>
Kind& MakePickup(Scene& scene, const std::vector<Handle<SceneObject>>& cells,
                 const std::string& name, const char* tag, Random& layout) {
    const float x = layout.Range(100.0f, 1000.0f);
    const float z = layout.Range(100.0f, 1000.0f);
    const int index = ArenaGeometry::CellIndex(x, z);
    SceneObject& p = scene.CreateObject(name, cells[static_cast<std::size_t>(index)].Get());
    p.tag = tag;
    p.Xform().SetPosition({x, 0.5f, z});
    p.AddComponent<BoxCollider>(Vec3{0, 0.6f, 0}, Vec3{2.4f, 2.4f, 2.4f}, true);
    return p.AddComponent<Kind>();
}

void DressFuel(Scene& scene, SceneObject& p, const PickupLooks& looks) {
    Part(scene, p, "Canister", Mesh::Cylinder(), looks.fuelBody, {0, 0.75f, 0}, {1.0f, 1.3f, 1.0f});
    Part(scene, p, "Cap", Mesh::Cylinder(), looks.fuelCap, {0, 1.5f, 0}, {0.35f, 0.25f, 0.35f});
    Part(scene, p, "Handle", Mesh::Torus(0.2f), looks.fuelCap, {0, 1.45f, 0.2f}, {0.5f, 0.5f, 0.5f},
         {90, 0, 0});
    Part(scene, p, "Band", Mesh::Torus(0.06f), looks.fuelGlow, {0, 0.75f, 0}, {1.1f, 1.1f, 1.1f});
}

void DressSpeed(Scene& scene, SceneObject& p, const PickupLooks& looks, bool up) {
    Part(scene, p, "Arrow", Mesh::Arrow(), up ? looks.upArrow : looks.downArrow, {0, 1.0f, 0},
         {1.8f, 1.5f, 1.8f}, {0, up ? 0.0f : 180.0f, 0});
    Part(scene, p, "Ring", Mesh::Torus(0.08f), looks.ring, {0, 1.0f, 0}, {2.2f, 2.2f, 2.2f},
         {90, 0, 0});
}

}  // namespace

Arena BuildArena(Scene& scene) {
    Arena arena;
    arena.cells = BuildCells(scene);
    BuildWalls(scene);
    arena.blocks = BuildBlocks(scene);
    arena.spawnPositions = SpawnPoints();

    PickupLooks looks;
    Random layout(kPickupLayoutSeed);
    for (int i = 0; i < kFuelCanisters; ++i) {
        auto& fuel = MakePickup<FuelController>(scene, arena.cells, Numbered("FuelCanister", i, 3),
                                                "Fuel", layout);
        DressFuel(scene, fuel.Object(), looks);
        arena.fuel.emplace_back(fuel);
    }
    for (int i = 0; i < kSpeedUps + kSpeedDowns; ++i) {
        const bool up = i < kSpeedUps;
        auto& speed = MakePickup<SpeedControllers>(
            scene, arena.cells,
            up ? Numbered("SpeedUp", i, 2) : Numbered("SpeedDown", i - kSpeedUps, 2),
            up ? "SpeedIncrease" : "SpeedDecrease", layout);
        DressSpeed(scene, speed.Object(), looks, up);
        arena.speed.emplace_back(speed);
    }
    return arena;
}

}  // namespace korvex::MatchBuilders
