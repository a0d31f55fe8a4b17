#pragma once

namespace korvex::ArenaGeometry {

// Square cells laid from the scene origin along x (columns) and z (rows).
inline constexpr float kCellSize = 75;
inline constexpr int kCellsPerRow = 15;

// The walls stand along the inner edge of the outermost ring of cells, on the inner side of it,
// so cars stay on the inner cells. Their inner faces bound the drivable arena on x and z alike.
inline constexpr float kWallThickness = 4;
inline constexpr float kWallOuterLow = kCellSize;                         // 75
inline constexpr float kWallOuterHigh = kCellSize * (kCellsPerRow - 1);   // 1050
inline constexpr float kWallInnerLow = kWallOuterLow + kWallThickness;    // 79
inline constexpr float kWallInnerHigh = kWallOuterHigh - kWallThickness;  // 1046
// The middle of the arena on x and z, the middle of the whole grid too.
inline constexpr float kCentre = (kWallOuterLow + kWallOuterHigh) / 2;  // 562.5
static_assert(kCentre == kCellSize * kCellsPerRow / 2);

// Index of the cell holding (x, z): column + cellsPerRow * row, both truncated toward zero.
constexpr int CellIndex(float x, float z, int cellsPerRow = kCellsPerRow) {
    return static_cast<int>(x / kCellSize) + cellsPerRow * static_cast<int>(z / kCellSize);
}

}  // namespace korvex::ArenaGeometry
