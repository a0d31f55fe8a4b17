#pragma once

#include <vector>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

// Keeps only the 3 x 3 window of arena cells around the player's car switched on.
class GridManager : public Behaviour {
public:
    static constexpr InstanceSlot<GridManager> Instance{};

    Handle<SceneObject> player;
    std::vector<Handle<SceneObject>> cells;  // row by row: column + gridLength * row
    int gridLength = 15;
    int currentPlayerCell = 0;
    Handle<SceneObject> centre, left, right, bottom, top, topLeft, topRight, bottomLeft,
        bottomRight;

    void OnCreate() override;
    void OnDestroy() override;
    void Tick() override;

    void Init(SceneObject& car);

private:
    void UpdateActiveCells();
    int LatestCellOfPlayer() const;
    void checkActiveCells();
    void ActivateCurrentCells();
    void DeactivateCells(Handle<SceneObject>& cell1, Handle<SceneObject>& cell2,
                         Handle<SceneObject>& cell3);
    void DeactivateCells(Handle<SceneObject>& cell1, Handle<SceneObject>& cell2,
                         Handle<SceneObject>& cell3, Handle<SceneObject>& cell4,
                         Handle<SceneObject>& cell5);
    // Every cell of the window centred on `cell` exists in `cells`.
    bool WindowInside(int cell) const;
    Handle<SceneObject> CellAt(int index) const;
};

}  // namespace korvex
