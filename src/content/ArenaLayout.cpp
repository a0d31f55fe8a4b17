#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "arena/Block.h"
#include "arena/Pickup.h"
#include "content/MatchBuilders.h"
#include "content/MeshParts.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Camera.h"
#include "core/render/Mesh.h"
#include "core/render/Renderer.h"
#include "core/render/Texture.h"
#include "core/services/Random.h"
#include "driving/CarRules.h"
#include "driving/SceneNames.h"

namespace korvex::MatchBuilders {

namespace {

using namespace ArenaGeometry;
using MeshParts::Glow;
using MeshParts::Paint;

// The designer's layout was generated once from these seeds; they are part of the level, not
// of the game's random draws.
constexpr std::uint64_t kSpawnLayoutSeed = 0x5350574e;
constexpr std::uint64_t kSpawnRetrySeed = 0x52455452;
constexpr std::uint64_t kBlockLayoutSeed = 0x424c4f43;
constexpr std::uint64_t kPickupLayoutSeed = 0x5049434b;

constexpr int kFuelCanisters = 90;
constexpr int kSpeedUps = 24;
constexpr int kSpeedDowns = 30;

// Blocks stand on a 6 x 6 lattice over the inner arena, each nudged off its lattice point.
constexpr int kBlockLattice = 6;
constexpr float kBlockSpacing = 150;
constexpr float kBlockJitter = 35;

constexpr float kWallHeight = 5;

// Spawn points are drawn from this square, at the cars' height.
constexpr float kSpawnLow = 150;
constexpr float kSpawnHigh = 900;
constexpr float kSpawnHeight = 0.6f;
// A new car drives straight on (+z) through its 2 s of spawn protection, at 15 to 16, before its
// player can steer it away from anything: that stretch, with room to spare, stays clear of every
// block's reach.
constexpr float kSpawnRunAhead = 60;
constexpr float kSpawnRunBehind = 6;
constexpr float kSpawnHalfWidth = 4;
// How far a block can reach from its scene place: the half extent of the largest block turned any
// way (half its diagonal), and along the axis it slides on its longest path as well.
constexpr float kBlockHalfExtent = Block::kMaxSide * 0.8660254f;
constexpr float kBlockReach = Block::kMaxHalfPath + kBlockHalfExtent;

// A repeatable speckle: the same grain on every run, no generator state used.
float Grain(int x, int y, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// The grain of one 75-unit cell of the arena's floor under its lines: 5 x 5 slabs of concrete,
// each a shade of its own, finely speckled. The outer ring (`worn`) is scuffed by tyres along
// the walls.
TexturePtr FloorTexture(bool worn) {
    constexpr int kSize = 128;
    constexpr int kSlab = kSize / 5 + 1;
    auto tex =
        std::make_shared<Texture>(worn ? "ArenaVerge floor" : "ArenaGround floor", kSize, kSize);
    tex->repeat = false;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float v =
                0.9f + 0.08f * Grain(x / kSlab, y / kSlab, 7) + 0.05f * (Grain(x, y, 3) - 0.5f);
            if (worn && Grain(x / 5, 0, 11) * Grain(0, y / 20, 13) > 0.5f) v *= 0.88f;
            tex->SetPixel(x, y, {v, v, v, 1});
        }
    }
    tex->Apply();
    return tex;
}

std::vector<Handle<SceneObject>> BuildCells(Scene& scene) {
    SceneObject& arena = scene.CreateObject("Arena");
    auto ground = Paint("ArenaGround", {0.38f, 0.42f, 0.48f, 1}, 0.1f);
    auto verge = Paint("ArenaVerge", {0.26f, 0.28f, 0.32f, 1}, 0.1f);
    ground->SetTexture(Material::kMainTex, FloorTexture(false));
    verge->SetTexture(Material::kMainTex, FloorTexture(true));
    // Lines on the cell borders and every 15 units inside, so speed and turns read well.
    for (auto* m : {&ground, &verge}) {
        (*m)->SetColor(Material::kGridColor, {0.70f, 0.76f, 0.84f, 0.65f});
        (*m)->detailScale = {5, 5};
    }
    // A floor under the whole arena and around it that is always there, so that blocks and walls
    // outside the active cells stand on ground rather than in the haze.
    SceneObject& floor = MeshParts::Add(arena, "ArenaFloor", Mesh::Plane(),
                                        Paint("ArenaFloor", {0.33f, 0.37f, 0.42f, 1}, 0.05f),
                                        {kCentre, -0.05f, kCentre}, {4000, 1, 4000});
    MeshParts::NoShadow(floor);
    floor.GetComponent<Renderer>()->SharedMaterials()[0]->drawOrder = 1;  // after the cells
    std::vector<Handle<SceneObject>> cells;
    for (int row = 0; row < kCellsPerRow; ++row) {
        for (int column = 0; column < kCellsPerRow; ++column) {
            SceneObject& cell = scene.CreateObject(SceneNames::Cell(column, row), &arena);
            cell.Xform().SetPosition({kCellSize * (static_cast<float>(column) + 0.5f), 0,
                                      kCellSize * (static_cast<float>(row) + 0.5f)});
            const bool outer =
                row == 0 || column == 0 || row == kCellsPerRow - 1 || column == kCellsPerRow - 1;
            MeshParts::NoShadow(MeshParts::Add(cell, SceneNames::Part(cell.name, "ground"),
                                               Mesh::Plane(), outer ? verge : ground, {},
                                               {kCellSize, 1, kCellSize}));
            // Switched on by the grid around the player's car.
            cell.SetActive(false);
            cells.emplace_back(cell);
        }
    }
    return cells;
}

void BuildWalls(Scene& scene) {
    SceneObject& walls = scene.CreateObject("ArenaWalls");
    auto wall = Paint("ArenaWall", {0.85f, 0.32f, 0.12f, 1}, 0.4f);
    auto trim = Glow("ArenaWallTrim", {1.0f, 0.85f, 0.3f, 1});
    const float lo = kWallOuterLow;
    const float hi = kWallOuterHigh;
    const float span = hi - lo + 2 * kWallThickness;
    struct Side {
        const char* name;
        Vec3 centre;
        Vec3 size;
    };
    const Side sides[] = {
        {"Wall_South",
         {kCentre, kWallHeight / 2, lo + kWallThickness / 2},
         {span, kWallHeight, kWallThickness}},
        {"Wall_North",
         {kCentre, kWallHeight / 2, hi - kWallThickness / 2},
         {span, kWallHeight, kWallThickness}},
        {"Wall_West",
         {lo + kWallThickness / 2, kWallHeight / 2, kCentre},
         {kWallThickness, kWallHeight, span}},
        {"Wall_East",
         {hi - kWallThickness / 2, kWallHeight / 2, kCentre},
         {kWallThickness, kWallHeight, span}},
    };
    for (const Side& s : sides) {
        SceneObject& w = scene.CreateObject(s.name, &walls);
        w.tag = CarRules::kObstacleTag;
        w.Xform().SetPosition(s.centre);
        w.AddComponent<BoxCollider>(Vec3::Zero(), s.size, false);
        MeshParts::Add(w, SceneNames::Part(w.name, "body"), Mesh::Box(), wall, {}, s.size);
        MeshParts::Add(w, SceneNames::Part(w.name, "trim"), Mesh::Box(), trim,
                       {0, kWallHeight / 2, 0}, {s.size.x + 0.2f, 0.3f, s.size.z + 0.2f});
    }
}

std::vector<Handle<Block>> BuildBlocks(Scene& scene) {
    SceneObject& root = scene.CreateObject("Blocks");
    // Warning colours, each block striped in black on its own shade of yellow, orange or red,
    // with a faint glow of its own so that it reads through the haze.
    const Color colors[] = {
        {1.00f, 0.80f, 0.10f, 1}, {1.00f, 0.62f, 0.08f, 1}, {0.98f, 0.42f, 0.08f, 1},
        {1.00f, 0.86f, 0.20f, 1}, {0.95f, 0.30f, 0.10f, 1}, {1.00f, 0.72f, 0.12f, 1},
        {0.98f, 0.52f, 0.10f, 1}, {1.00f, 0.90f, 0.30f, 1}, {0.92f, 0.22f, 0.12f, 1}};
    auto stripes = std::make_shared<Texture>("Block stripes", 64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool band = ((x + y) / 16) % 2 == 0;
            const bool rim = x < 3 || y < 3 || x > 60 || y > 60;
            const float v = rim ? 0.25f : (band ? 1.0f : 0.12f);
            stripes->SetPixel(x, y, {v, v, v, 1});
        }
    }
    stripes->Apply();
    std::vector<MaterialPtr> materials;
    for (std::size_t i = 0; i < std::size(colors); ++i) {
        MaterialPtr m = Paint("Block_" + std::to_string(i), colors[i], 0.5f);
        m->SetTexture(Material::kMainTex, stripes);
        m->SetColor(Material::kEmissionColor,
                    {colors[i].r * 0.12f, colors[i].g * 0.12f, colors[i].b * 0.12f, 1});
        materials.push_back(std::move(m));
    }

    Random layout(kBlockLayoutSeed);
    std::vector<Handle<Block>> blocks;
    for (int gz = 0; gz < kBlockLattice; ++gz) {
        for (int gx = 0; gx < kBlockLattice; ++gx) {
            const float x = kBlockSpacing * static_cast<float>(gx + 1) +
                            layout.Range(-kBlockJitter, kBlockJitter);
            const float z = kBlockSpacing * static_cast<float>(gz + 1) +
                            layout.Range(-kBlockJitter, kBlockJitter);
            SceneObject& b = scene.CreateObject(
                SceneNames::Numbered("block", static_cast<int>(blocks.size())), &root);
            b.tag = CarRules::kObstacleTag;
            b.Xform().SetPosition({x, 1.5f, z});
            b.AddComponent<Renderer>(
                Mesh::Box(),
                std::vector<MaterialPtr>{materials[static_cast<std::size_t>(layout.Range(0, 9))]});
            b.AddComponent<BoxCollider>(Vec3::Zero(), Vec3::One(), false);
            auto& shadow = b.AddComponent<BlobShadow>();
            shadow.radius = 0.6f;  // of the block's size, which it takes on when it starts
            shadow.length = 0.6f;
            shadow.opacity = 0.4f;
            blocks.emplace_back(b.AddComponent<Block>());
        }
    }
    return blocks;
}

bool Overlap(float lo1, float hi1, float lo2, float hi2) {
    return lo1 < hi2 && lo2 < hi1;
}

// The stretch a car spawned at p drives through its protection stays out of every block's reach:
// the block's own footprint swept along x or along z, whichever way its path comes out.
bool SpawnIsClear(const Vec3& p, const std::vector<Vec3>& blockPlaces) {
    const float x0 = p.x - kSpawnHalfWidth, x1 = p.x + kSpawnHalfWidth;
    const float z0 = p.z - kSpawnRunBehind, z1 = p.z + kSpawnRunAhead;
    for (const Vec3& b : blockPlaces) {
        const bool alongX = Overlap(x0, x1, b.x - kBlockReach, b.x + kBlockReach) &&
                            Overlap(z0, z1, b.z - kBlockHalfExtent, b.z + kBlockHalfExtent);
        const bool alongZ = Overlap(x0, x1, b.x - kBlockHalfExtent, b.x + kBlockHalfExtent) &&
                            Overlap(z0, z1, b.z - kBlockReach, b.z + kBlockReach);
        if (alongX || alongZ) return false;
    }
    return true;
}

// The designer's points, each drawn again (from a generator of its own, so that the points that
// were clear stay where they were) until its first stretch is clear of the blocks.
std::vector<Vec3> SpawnPoints(const std::vector<Handle<Block>>& blocks) {
    std::vector<Vec3> blockPlaces;
    for (const auto& b : blocks)
        blockPlaces.push_back(b->Xform().Position());
    Random layout(kSpawnLayoutSeed);
    Random retry(kSpawnRetrySeed);
    std::vector<Vec3> points;
    for (int i = 0; i < kSpawnPoints; ++i) {
        const float x = layout.Range(kSpawnLow, kSpawnHigh);
        const float z = layout.Range(kSpawnLow, kSpawnHigh);
        Vec3 p{x, kSpawnHeight, z};
        while (!SpawnIsClear(p, blockPlaces)) {
            const float rx = retry.Range(kSpawnLow, kSpawnHigh);
            const float rz = retry.Range(kSpawnLow, kSpawnHigh);
            p = {rx, kSpawnHeight, rz};
        }
        points.push_back(p);
    }
    return points;
}

}  // namespace

struct PickupLooks {
    MaterialPtr fuelBody = Paint("FuelCanister", {0.92f, 0.16f, 0.12f, 1}, 0.7f);
    MaterialPtr fuelCap = Paint("FuelCap", {0.95f, 0.85f, 0.2f, 1}, 0.6f);
    MaterialPtr fuelGlow = Glow("FuelGlow", {1.0f, 0.75f, 0.2f, 1});
    MaterialPtr upArrow = Glow("SpeedUpArrow", {0.25f, 1.0f, 0.4f, 1});
    MaterialPtr downArrow = Glow("SpeedDownArrow", {1.0f, 0.3f, 0.35f, 1});
    MaterialPtr ring = Paint("PickupRing", {0.9f, 0.92f, 0.95f, 1}, 0.8f);
    MaterialPtr face = Paint("PickupFace", {0.08f, 0.1f, 0.16f, 1}, 0.3f);
};

std::shared_ptr<const PickupLooks> MakePickupLooks() {
    return std::make_shared<const PickupLooks>();
}

namespace {

// A pickup under the cell that holds its place, as a relocation would leave it.
template <class Kind>
Kind& MakePickup(Scene& scene, const std::vector<Handle<SceneObject>>& cells,
                 const std::string& name, const std::string& tag, const PickupLooks& looks,
                 Random& layout) {
    const float x = layout.Range(Pickup::kMinPlace, Pickup::kMaxPlace);
    const float z = layout.Range(Pickup::kMinPlace, Pickup::kMaxPlace);
    const int index = CellIndex(x, z);
    SceneObject& p = scene.CreateObject(name, cells[static_cast<std::size_t>(index)].Get());
    p.Xform().SetPosition({x, Pickup::kHeight, z});
    DressPickup(p, tag, looks);
    return p.AddComponent<Kind>();
}

void DressFuel(SceneObject& p, const PickupLooks& looks) {
    auto part = [&p](const char* what) { return SceneNames::Part(p.name, what); };
    MeshParts::Add(p, part("canister"), Mesh::Cylinder(), looks.fuelBody, {0, 0.75f, 0},
                   {1.0f, 1.3f, 1.0f});
    MeshParts::Add(p, part("cap"), Mesh::Cylinder(), looks.fuelCap, {0, 1.5f, 0},
                   {0.35f, 0.25f, 0.35f});
    MeshParts::Add(p, part("handle"), Mesh::Torus(0.2f), looks.fuelCap, {0, 1.45f, 0.2f},
                   {0.5f, 0.5f, 0.5f}, {90, 0, 0});
    MeshParts::Add(p, part("band"), Mesh::Torus(0.06f), looks.fuelGlow, {0, 0.75f, 0},
                   {1.1f, 1.1f, 1.1f});
}

// As the tutorial's picture of it shows: an upright disc in a light ring, its arrow pointing up
// (green, faster) or down (red, slower) on both faces, so that it reads as it spins.
void DressSpeed(SceneObject& p, const PickupLooks& looks, bool up) {
    MeshParts::Add(p, SceneNames::Part(p.name, "arrow"), Mesh::Arrow(),
                   up ? looks.upArrow : looks.downArrow, {0, 1.0f, 0}, {1.5f, 1.6f, 1.5f},
                   {up ? -90.0f : 90.0f, 0, 0});
    MeshParts::Add(p, SceneNames::Part(p.name, "face"), Mesh::Cylinder(), looks.face, {0, 1.0f, 0},
                   {2.0f, 0.14f, 2.0f}, {90, 0, 0});
    MeshParts::Add(p, SceneNames::Part(p.name, "ring"), Mesh::Torus(0.08f), looks.ring,
                   {0, 1.0f, 0}, {2.2f, 2.2f, 2.2f}, {90, 0, 0});
}

}  // namespace

void DressPickup(SceneObject& pickup, const std::string& tag, const PickupLooks& looks) {
    pickup.tag = tag;
    pickup.AddComponent<BoxCollider>(Vec3{0, 0.6f, 0}, Vec3{2.4f, 2.4f, 2.4f}, true);
    if (tag == CarRules::kFuelTag) {
        DressFuel(pickup, looks);
    } else {
        DressSpeed(pickup, looks, tag == CarRules::kSpeedIncreaseTag);
    }
}

Arena BuildArena(Scene& scene) {
    Arena arena;
    arena.cells = BuildCells(scene);
    BuildWalls(scene);
    arena.blocks = BuildBlocks(scene);
    arena.spawnPositions = SpawnPoints(arena.blocks);

    const auto looks = MakePickupLooks();
    Random layout(kPickupLayoutSeed);
    for (int i = 0; i < kFuelCanisters; ++i) {
        arena.fuel.emplace_back(MakePickup<FuelController>(
            scene, arena.cells, SceneNames::Numbered("fuelController", i), CarRules::kFuelTag,
            *looks, layout));
    }
    for (int i = 0; i < kSpeedUps + kSpeedDowns; ++i) {
        const bool up = i < kSpeedUps;
        arena.speed.emplace_back(MakePickup<SpeedControllers>(
            scene, arena.cells, SceneNames::Numbered("speedController", i),
            up ? CarRules::kSpeedIncreaseTag : CarRules::kSpeedDecreaseTag, *looks, layout));
    }
    return arena;
}

}  // namespace korvex::MatchBuilders
