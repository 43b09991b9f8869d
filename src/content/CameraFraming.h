// How a board is framed: seen from the player's side, tilted well above the horizon so that board up
// (+z) is up on the screen, at the distance where the whole board and a margin fit the part of the
// 414 x 736 frame that the interface leaves free. Works for any board and cell size.
#pragma once

#include "core/Types.h"
#include "platform/Ui.h"

namespace ws {
class Camera;
}

namespace ws::content {

// A box in the board root's space.
struct BoardBounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

// The part of the reference frame a board may fill: the page titles sit above it and the hints and
// buttons below it.
inline constexpr Rect kBoardArea{16, 112, 382, 504};
inline constexpr float kCameraElevation = 60.0f;  // degrees above the horizon, at the board's middle
// The least elevation of the view of the board's far edge: a deep board is seen from higher up, so
// that pieces in its back rows are not hidden behind the rows before them.
inline constexpr float kLeastFarElevation = 56.0f;

// The box a board of this many cells takes, from its slab below to its tallest piece above.
BoardBounds BoundsOfBoard(Vec2Int cells, float cellSize, Vec3 origin);

// Points the camera at the bounds and sets its eye, target and clip planes so they fill the area.
void FrameBoard(Camera& camera, const BoardBounds& bounds, Rect area = kBoardArea);

}  // namespace ws::content
