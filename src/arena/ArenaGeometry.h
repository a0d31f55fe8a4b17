#pragma once

namespace korvex::ArenaGeometry {

// Square cells laid from the scene origin along x (columns) and z (rows).
inline constexpr float kCellSize = 75;
inline constexpr int kCellsPerRow = 15;

// Index of the cell holding (x, z): column + cellsPerRow * row, both truncated toward zero.
constexpr int CellIndex(float x, float z, int cellsPerRow = kCellsPerRow) {
    return static_cast<int>(x / kCellSize) + cellsPerRow * static_cast<int>(z / kCellSize);
}

}  // namespace korvex::ArenaGeometry
