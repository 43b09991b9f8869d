// The board's cells: what each one holds (a value and the piece standing on it) and where it lies in the world.
// Cells are anchored at their lower corner; the world's y never matters. Main thread only; the grid never logs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Types.h"
#include "platform/Ref.h"

namespace ws {

class GameObject;

// One cell's record.
class Entity {
public:
    int32_t value = CellEmpty;
    Ref<GameObject> storedObject;  // reads as none once the piece is destroyed
};

class Grid {
public:
    // A negative size counts as no cells at all.
    Grid(int width, int height, float cellSize, Vec3 originPosition);

    const int32_t width;
    const int32_t height;

    // The world position of a cell's anchor corner.
    Vec3 GetWorldPosition(int x, int y) const;
    // The cell under a world position; positions left of or below the origin give negative cells.
    void GetXY(Vec3 worldPosition, int& x, int& y) const;
    Vec2Int GetXY(Vec3 worldPosition) const;

    bool IsInside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }

    // Outside the board: setting does nothing, reading gives CellOutside or no piece.
    void SetValue(int x, int y, int32_t value);
    void SetValue(Vec3 worldPosition, int32_t value);
    int32_t GetValue(int x, int y) const;
    int32_t GetValue(Vec3 worldPosition) const;

    void SetPiece(int x, int y, Ref<GameObject> piece);
    void SetPiece(Vec3 worldPosition, Ref<GameObject> piece);
    // The piece on the cell, or nullptr when none was set or it has been destroyed.
    GameObject* GetPiece(int x, int y) const;
    GameObject* GetPiece(Vec3 worldPosition) const;

    // Exchanges two cells' whole records, piece and value together, as a unit slides from one to the
    // other. Both cells must be inside.
    void SwapValue(int x1, int y1, int x2, int y2);

private:
    float cellSize;
    Vec3 originPosition;
    std::vector<std::vector<Entity>> gridArray;  // [x][y]
};

}  // namespace ws
