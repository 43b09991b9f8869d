// The board's cells: records, bounds and the conversion between cells and world positions.
#include "flow/Grid.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <utility>

namespace ws {

namespace {

// Floors toward negative infinity. Positions too far away to name a cell (and NaN, from a zero cell
// size) land on INT_MIN, which is outside every board, instead of an undefined conversion.
int FloorToCell(float v) {
    const float f = std::floor(v);
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(f);
}

}  // namespace

Grid::Grid(int w, int h, float size, Vec3 origin)
    : width(w), height(h), cellSize(size), originPosition(origin) {
    gridArray.resize(static_cast<std::size_t>(std::max(w, 0)));
    for (auto& column : gridArray) column.resize(static_cast<std::size_t>(std::max(h, 0)));
}

Vec3 Grid::GetWorldPosition(int x, int y) const {
    return {cellSize * static_cast<float>(x) + originPosition.x, originPosition.y,
            cellSize * static_cast<float>(y) + originPosition.z};
}

void Grid::GetXY(Vec3 worldPosition, int& x, int& y) const {
    x = FloorToCell((worldPosition.x - originPosition.x) / cellSize);
    y = FloorToCell((worldPosition.z - originPosition.z) / cellSize);
}

Vec2Int Grid::GetXY(Vec3 worldPosition) const {
    Vec2Int cell;
    GetXY(worldPosition, cell.x, cell.y);
    return cell;
}

void Grid::SetValue(int x, int y, int32_t value) {
    if (IsInside(x, y)) gridArray[x][y].value = value;
}

void Grid::SetValue(Vec3 worldPosition, int32_t value) {
    const Vec2Int cell = GetXY(worldPosition);
    SetValue(cell.x, cell.y, value);
}

int32_t Grid::GetValue(int x, int y) const { return IsInside(x, y) ? gridArray[x][y].value : CellOutside; }

int32_t Grid::GetValue(Vec3 worldPosition) const {
    const Vec2Int cell = GetXY(worldPosition);
    return GetValue(cell.x, cell.y);
}

void Grid::SetPiece(int x, int y, Ref<GameObject> piece) {
    if (IsInside(x, y)) gridArray[x][y].storedObject = std::move(piece);
}

void Grid::SetPiece(Vec3 worldPosition, Ref<GameObject> piece) {
    const Vec2Int cell = GetXY(worldPosition);
    SetPiece(cell.x, cell.y, std::move(piece));
}

GameObject* Grid::GetPiece(int x, int y) const {
    return IsInside(x, y) ? gridArray[x][y].storedObject.get() : nullptr;
}

GameObject* Grid::GetPiece(Vec3 worldPosition) const {
    const Vec2Int cell = GetXY(worldPosition);
    return GetPiece(cell.x, cell.y);
}

void Grid::SwapValue(int x1, int y1, int x2, int y2) {
    assert(IsInside(x1, y1) && IsInside(x2, y2) && "SwapValue: both cells must be on the board");
    std::swap(gridArray[x1][y1], gridArray[x2][y2]);
}

}  // namespace ws
