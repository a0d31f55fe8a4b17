/*
 * Follows the player's car from cell to cell and moves the switched-on window with it. Init sets
 * the first window; after that a tick compares the car's cell with the stored one and, on a
 * change, switches off the cells left behind, refills the nine handles and switches those on. The
 * published instance lets bots read currentPlayerCell, so it has to stay in step with the window.
 */
#include "arena/GridManager.h"

#include "arena/ArenaGeometry.h"

namespace korvex {

void GridManager::OnCreate() {
    PublishInstance(this);
}

void GridManager::OnDestroy() {
    RetractInstance(this);
}

void GridManager::Tick() {
    if (player) UpdateActiveCells();
}

// Switches on the first window but nothing off: cells outside it keep the state they had. Near the
// edge, missing neighbours become empty handles, which the activation skips.
void GridManager::Init(SceneObject& car) {
    player = Handle<SceneObject>(car);
    currentPlayerCell = LatestCellOfPlayer();
    checkActiveCells();
    ActivateCurrentCells();
}

void GridManager::UpdateActiveCells() {
    const int c = currentPlayerCell;
    const int n = LatestCellOfPlayer();
    const int L = gridLength;
    if (n == c) return;
    // The outer ring has no full window around it; the old one stays until the car is back.
    if (!WindowInside(n)) return;

    // The nine handles still describe the old window here, so the trailing cells must go off
    // before checkActiveCells overwrites them. From cell 112 to 113 these are 96, 111 and 126.
    if (n == c + 1) {
        DeactivateCells(bottomLeft, left, topLeft);
    } else if (n == c - 1) {
        DeactivateCells(bottomRight, right, topRight);
    } else if (n == c - L) {
        DeactivateCells(topLeft, top, topRight);
    } else if (n == c + L) {
        // A straight step drops three cells, a diagonal one five. From 112 to 128 the cells 96,
        // 97, 98, 111 and 126 go off, while 112, 113, 127 and 128 belong to both windows and stay
        // on.
        DeactivateCells(bottomLeft, bottom, bottomRight);
    } else if (n == c - L + 1) {
        DeactivateCells(topLeft, top, topRight, left, bottomLeft);
    } else if (n == c - L - 1) {
        DeactivateCells(topLeft, top, topRight, right, bottomRight);
    } else if (n == c + L - 1) {
        DeactivateCells(bottomLeft, bottom, bottomRight, right, topRight);
    } else if (n == c + L + 1) {
        DeactivateCells(topLeft, left, bottomLeft, bottom, bottomRight);
    }

    currentPlayerCell = n;
    checkActiveCells();
    ActivateCurrentCells();
}

int GridManager::LatestCellOfPlayer() const {
    const SceneObject* car = player.Get();
    // Cell 0 never has a full window, so a vanished car leaves the present window as it is.
    if (car == nullptr) return 0;
    Vec3 p = car->Xform().Position();
    return ArenaGeometry::CellIndex(p.x, p.z, gridLength);
}

bool GridManager::WindowInside(int cell) const {
    const int L = gridLength;
    const int count = static_cast<int>(cells.size());
    return cell - L - 1 >= 0 && cell + L + 1 < count;
}

Handle<SceneObject> GridManager::CellAt(int index) const {
    if (index < 0 || index >= static_cast<int>(cells.size())) return {};
    return cells[static_cast<std::size_t>(index)];
}

void GridManager::checkActiveCells() {
    const int c = currentPlayerCell;
    const int L = gridLength;
    centre = CellAt(c);
    left = CellAt(c - 1);
    right = CellAt(c + 1);
    bottom = CellAt(c - L);
    top = CellAt(c + L);
    bottomLeft = CellAt(c - L - 1);
    bottomRight = CellAt(c - L + 1);
    topLeft = CellAt(c + L - 1);
    topRight = CellAt(c + L + 1);
}

void GridManager::ActivateCurrentCells() {
    for (Handle<SceneObject>* slot :
         {&centre, &left, &right, &bottom, &top, &bottomLeft, &bottomRight, &topLeft, &topRight}) {
        if (SceneObject* cell = slot->Get()) cell->SetActive(true);
    }
}

void GridManager::DeactivateCells(Handle<SceneObject>& cell1, Handle<SceneObject>& cell2,
                                  Handle<SceneObject>& cell3) {
    for (Handle<SceneObject>* slot : {&cell1, &cell2, &cell3}) {
        if (SceneObject* cell = slot->Get()) cell->SetActive(false);
    }
}

void GridManager::DeactivateCells(Handle<SceneObject>& cell1, Handle<SceneObject>& cell2,
                                  Handle<SceneObject>& cell3, Handle<SceneObject>& cell4,
                                  Handle<SceneObject>& cell5) {
    for (Handle<SceneObject>* slot : {&cell1, &cell2, &cell3, &cell4, &cell5}) {
        if (SceneObject* cell = slot->Get()) cell->SetActive(false);
    }
}

}  // namespace korvex
