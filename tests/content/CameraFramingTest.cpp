// A board's camera: the whole board fits the area the interface leaves free, snugly, for any board
// and cell size; up on the board is up on the screen and right is right.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/CameraFraming.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/headless/HeadlessServices.h"

namespace ws::content {
namespace {

// Frames boards of several shapes and checks the result by projecting points back through the
// camera. BoundsOfBoard gives each board's box, FrameBoard places the camera for it, and
// WorldToReference turns the box's corners and some cell positions into points that are compared
// with kBoardArea.
TEST(CameraFramingTest, TheWholeBoardFitsTheAreaSnuglyForAnySize) {
    Engine engine{{.echoLog = false}, HeadlessServices()};
    // The 12 by 4 and 4 by 12 boards make width and height the limiting side in turn; the others
    // vary the cell size and the origin.
    const struct {
        Vec2Int cells;
        float cellSize;
        Vec3 origin;
    } boards[] = {
        {{5, 5}, 10.0f, {0, 0, 0}}, {{5, 5}, 1.0f, {0, 0, 0}},   {{7, 7}, 1.0f, {-3, 0, -3}},
        {{3, 3}, 2.0f, {5, 0, 9}},  {{12, 4}, 1.0f, {0, 0, 0}}, {{4, 12}, 1.0f, {0, 0, 0}},
    };
    for (const auto& b : boards) {
        auto& camera = engine.CreateObject("Board").AddComponent<Camera>();
        const BoardBounds bounds = BoundsOfBoard(b.cells, b.cellSize, b.origin);
        FrameBoard(camera, bounds);
        Vec2 lo(1e9f), hi(-1e9f);
        // Each bit of i picks the low or high end of one axis: i = 5 (binary 101) is max x, min y,
        // max z.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{(i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                              (i & 4) ? bounds.max.z : bounds.min.z};
            const Vec2 p = camera.WorldToReference(corner);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const std::string board = std::to_string(b.cells.x) + "x" + std::to_string(b.cells.y) + " of " + std::to_string(b.cellSize);
        const Rect a = kBoardArea;
        EXPECT_GE(lo.x, a.x - 1) << board;
        EXPECT_LE(hi.x, a.x + a.width + 1) << board;
        EXPECT_GE(lo.y, a.y - 1) << board;
        EXPECT_LE(hi.y, a.y + a.height + 1) << board;
        // One axis is enough: a wide board that fills the width has to leave height unused. Both
        // edges of that axis must be close, so a board pushed to one side fails.
        const bool snugAcross = lo.x < a.x + 4 && hi.x > a.x + a.width - 4;
        const bool snugUp = lo.y < a.y + 4 && hi.y > a.y + a.height - 4;
        EXPECT_TRUE(snugAcross || snugUp) << board << ": " << lo.x << ".." << hi.x << " by " << lo.y << ".." << hi.y;

        // The second board coordinate runs along world z, not y.
        const auto cell = [&](int x, int y) {
            return camera.WorldToReference(b.origin + Vec3(static_cast<float>(x) * b.cellSize, 0, static_cast<float>(y) * b.cellSize));
        };
        // A turned or mirrored view could still pass the fit checks above; only these comparisons
        // catch it.
        EXPECT_GT(cell(0, b.cells.y - 1).y, cell(0, 0).y + 10) << board << ": up is up";
        EXPECT_GT(cell(b.cells.x - 1, 0).x, cell(0, 0).x + 10) << board << ": right is right";
    }
}

}  // namespace
}  // namespace ws::content
