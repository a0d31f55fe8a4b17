#include "arena/Pickup.h"

#include "arena/ArenaGeometry.h"
#include "arena/CarLayers.h"
#include "arena/GridManager.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"

namespace korvex {

namespace {
constexpr float kSpinRate = 90;
}  // namespace

void Pickup::Tick() {
    if (jumpPending_) {
        jumpPending_ = false;
        Relocate();
    }
    Spin(Xform(), randomAxis, GetTime().deltaTime);
}

void Pickup::Spin(Transform& t, const Vec3& axis, float dt) {
    t.RotateAround(t.Position(), axis, kSpinRate * dt);
}

void Pickup::OnTriggerContact(BoxCollider& other) {
    if (!CarLayers::IsCarBody(other.Object().layer)) return;
    // The jump waits for this frame's tick: the car's own handler may come after ours in the
    // same trigger pass and still has to see where it was collected.
    jumpPending_ = true;
}

void Pickup::ResetPositions() {
    randomAxis = {0, GetScene().Rng().Range(0.0f, 360.0f), 0};
    Relocate();
}

void Pickup::Relocate() {
    Random& rng = GetScene().Rng();
    const float x = rng.Range(kMinPlace, kMaxPlace);
    const float z = rng.Range(kMinPlace, kMaxPlace);
    Xform().SetPosition({x, kHeight, z});
    // Fixed at 15 cells a row, not read from the grid.
    const int index = ArenaGeometry::CellIndex(x, z);
    const GridManager* grid = GridManager::Instance;
    if (grid == nullptr || index < 0 || index >= static_cast<int>(grid->cells.size())) return;
    if (SceneObject* cell = grid->cells[static_cast<std::size_t>(index)].Get()) {
        Xform().SetParent(&cell->Xform(), true);
    }
}

}  // namespace korvex
