// The board's cells: fresh records, bounds, world-to-cell conversion, swapping and destroyed pieces.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <ostream>
#include <vector>

#include "flow/Grid.h"
#include "platform/Ads.h"  // the engine's default services need their whole types where an engine is made
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Store.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

// Every inside cell's value, column by column, to show that a change stayed where it was made.
std::vector<int32_t> AllValues(const Grid& grid) {
    std::vector<int32_t> values;
    // The value of cell x,y lands at index x * height + y; the expected lists below rely on that
    // order.
    for (int x = 0; x < grid.width; ++x)
        for (int y = 0; y < grid.height; ++y) values.push_back(grid.GetValue(x, y));
    return values;
}

// A board of 4 by 3 cells of size 1 at the origin, so the floor of a position's x and z is its
// cell. The two objects are created through the engine, which therefore has to be declared before
// them.
class GridWithPieces : public ::testing::Test {
protected:
    Engine engine{{.echoLog = false}, HeadlessServices()};
    Grid grid{4, 3, 1.0f, Vec3{0.0f}};
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
};

TEST(Grid, NewGridHoldsNothingInEveryCell) {
    const Grid grid(4, 3, 2.0f, Vec3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(grid.width, 4);
    EXPECT_EQ(grid.height, 3);
    for (int x = 0; x < grid.width; ++x) {
        for (int y = 0; y < grid.height; ++y) {
            EXPECT_EQ(grid.GetValue(x, y), CellEmpty) << x << "," << y;
            EXPECT_EQ(grid.GetPiece(x, y), nullptr) << x << "," << y;
        }
    }
}

TEST(Grid, EachCellIsItsOwnRecord) {
    Grid grid(3, 2, 1.0f, Vec3{0.0f});
    grid.SetValue(2, 1, CellUnit);
    grid.SetValue(0, 1, CellObstacle);
    // With a height of 2, cell 0,1 is index 1 and cell 2,1 is index 5. The zeros are the cells
    // nobody wrote to.
    EXPECT_EQ(AllValues(grid), (std::vector<int32_t>{0, CellObstacle, 0, 0, 0, CellUnit}));
}

struct OutsideCase {
    int x, y;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OutsideCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << "cell " << c.x << "," << c.y; }

class GridOutside : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(GridOutside, ReadsOutsideAndIgnoresWrites) {
    Engine engine({.echoLog = false}, HeadlessServices());
    GameObject& piece = engine.CreateObject("piece");
    Grid grid(4, 3, 1.0f, Vec3{0.0f});
    const auto [x, y] = GetParam();

    grid.SetValue(x, y, CellUnit);
    grid.SetPiece(x, y, &piece);

    EXPECT_EQ(grid.GetValue(x, y), CellOutside);
    EXPECT_EQ(grid.GetPiece(x, y), nullptr);
    // All 12 cells are read back because a cell outside can still give an index inside: with x * 3
    // + y, cell 0,3 would be index 3, which belongs to cell 1,0. Each coordinate needs its own
    // bounds check.
    EXPECT_EQ(AllValues(grid), std::vector<int32_t>(12, CellEmpty)) << "a write outside leaked into the board";
    for (int cx = 0; cx < grid.width; ++cx)
        for (int cy = 0; cy < grid.height; ++cy) EXPECT_EQ(grid.GetPiece(cx, cy), nullptr);
}

// One step past each of the four edges, two corners, and the extreme integers, where arithmetic on
// the coordinates could overflow if it came before the bounds check.
INSTANTIATE_TEST_SUITE_P(Edges, GridOutside,
                         ::testing::Values(OutsideCase{4, 0}, OutsideCase{0, 3}, OutsideCase{-1, 0},
                                           OutsideCase{0, -1}, OutsideCase{4, 3}, OutsideCase{-1, -1},
                                           OutsideCase{INT_MAX, 0}, OutsideCase{0, INT_MIN}));

struct CellCase {
    Vec3 world;
    Vec2Int cell;
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << "world " << c.world.x << "," << c.world.y << "," << c.world.z << " -> cell " << c.cell.x << "," << c.cell.y;
}

class GridCellOf : public ::testing::TestWithParam<CellCase> {};

TEST_P(GridCellOf, FloorsTowardNegativeInfinity) {
    const Grid grid(5, 5, 10.0f, Vec3{0.0f});
    const auto [world, cell] = GetParam();
    // No case expects 99, so a call that leaves its output arguments unwritten fails the
    // comparison.
    int x = 99, y = 99;
    grid.GetXY(world, x, y);
    EXPECT_EQ(Vec2Int(x, y), cell);
    EXPECT_EQ(grid.GetXY(world), cell);
}

// With a cell size of 10, z = 19.9 gives 1.99 and so cell 1, while -0.1 gives -0.01 and so cell
// -1, where cutting off the fraction would give 0. In the last case z = 50 gives cell 5 on a board
// that ends at 4: the conversion does not clamp to the board.
INSTANTIATE_TEST_SUITE_P(CellSizeTen, GridCellOf,
                         ::testing::Values(CellCase{{10.0f, 5.0f, 19.9f}, {1, 1}},
                                           CellCase{{-0.1f, 0.0f, 0.0f}, {-1, 0}},
                                           CellCase{{0.0f, 0.0f, 0.0f}, {0, 0}},
                                           CellCase{{9.99f, 0.0f, 9.99f}, {0, 0}},
                                           CellCase{{-10.0f, 0.0f, -10.01f}, {-1, -2}},
                                           CellCase{{49.9f, 0.0f, 50.0f}, {4, 5}}));

TEST(Grid, PositionLeftOfTheOriginReadsOutside) {
    Grid grid(5, 5, 10.0f, Vec3{0.0f});
    grid.SetValue(0, 0, CellUnit);
    // Cutting off the fraction instead of flooring would put this position in cell 0,0 and read
    // the unit there.
    EXPECT_EQ(grid.GetValue(Vec3{-0.1f, 0.0f, 0.0f}), CellOutside);
    EXPECT_EQ(grid.GetValue(Vec3{0.1f, 0.0f, 0.0f}), CellUnit);
}

TEST(Grid, WorldHeightNeverChangesTheCell) {
    const Grid grid(5, 5, 10.0f, Vec3{0.0f, 3.0f, 0.0f});
    // The heights lie below, just under, at and far above the origin's height of 3; x and z alone
    // pick the cell.
    for (float height : {-1000.0f, 0.0f, 2.99f, 3.0f, 55.5f, 1e9f})
        EXPECT_EQ(grid.GetXY(Vec3{10.0f, height, 19.9f}), Vec2Int(1, 1)) << "height " << height;
}

TEST(Grid, WorldPositionOfACellIsItsAnchorCorner) {
    const Grid grid(5, 5, 10.0f, Vec3{1.0f, 2.0f, 3.0f});
    // Each axis is origin + cell * size: 1 + 2 * 10 = 21 and 3 + 3 * 10 = 33, with y taken from
    // the origin. The next line shows that a cell outside the board is worked out the same way, 1
    // - 10 = -9.
    EXPECT_EQ(grid.GetWorldPosition(2, 3), Vec3(21.0f, 2.0f, 33.0f));
    EXPECT_EQ(grid.GetWorldPosition(-1, 0), Vec3(-9.0f, 2.0f, 3.0f));
}

TEST(Grid, WorldPositionOfEveryCellLeadsBackToIt) {
    struct Board {
        float cellSize;
        Vec3 origin;
    };
    // A corner lies exactly on the border between two cells, so a result a hair too small would
    // floor to the neighbour. For size 2 and origin x = -5, cell 3 is at -5 + 3 * 2 = 1, and (1 +
    // 5) / 2 leads back to 3.
    for (const Board& board : {Board{1.0f, {0.0f, 0.0f, 0.0f}}, Board{2.0f, {-5.0f, 2.0f, 7.0f}},
                               Board{3.0f, {100.0f, -3.0f, -40.0f}}, Board{10.0f, {-1.0f, 0.0f, -1.0f}}}) {
        const Grid grid(7, 6, board.cellSize, board.origin);
        for (int x = 0; x < grid.width; ++x) {
            for (int y = 0; y < grid.height; ++y) {
                const Vec3 world = grid.GetWorldPosition(x, y);
                EXPECT_EQ(world.y, board.origin.y);
                EXPECT_EQ(grid.GetXY(world), Vec2Int(x, y))
                    << "size " << board.cellSize << " origin " << board.origin.x << "," << board.origin.z;
            }
        }
    }
}

TEST(Grid, FarAwayPositionsReadOutside) {
    const Grid grid(5, 5, 1.0f, Vec3{0.0f});
    const float inf = std::numeric_limits<float>::infinity();
    // In C++, converting a float to int is undefined when the value does not fit, which holds for
    // 1e20, infinity and NaN. These positions therefore have to be caught before any conversion.
    for (const Vec3& p : {Vec3{1e20f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, -1e20f}, Vec3{inf, 0.0f, 0.0f},
                          Vec3{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}})
        EXPECT_EQ(grid.GetValue(p), CellOutside) << p.x << "," << p.z;
    const Grid flat(5, 5, 0.0f, Vec3{0.0f});  // a zero cell size puts every position out of reach
    EXPECT_EQ(flat.GetValue(Vec3{0.0f}), CellOutside);
}

TEST(Grid, EmptyOrNegativeSizeHasNoInsideCell) {
    // With a zero or negative width or height no coordinate can satisfy 0 <= x < width and 0 <= y
    // < height together, so the writes in the loop must be dropped and the reads must answer as
    // outside.
    for (const Vec2Int size : {Vec2Int(0, 0), Vec2Int(0, 3), Vec2Int(3, 0), Vec2Int(-2, 3), Vec2Int(3, -1)}) {
        Grid grid(size.x, size.y, 1.0f, Vec3{0.0f});
        for (int x = -1; x <= 3; ++x) {
            for (int y = -1; y <= 3; ++y) {
                grid.SetValue(x, y, CellUnit);
                EXPECT_EQ(grid.GetValue(x, y), CellOutside) << size.x << "x" << size.y << " at " << x << "," << y;
                EXPECT_EQ(grid.GetPiece(x, y), nullptr);
            }
        }
    }
}

TEST_F(GridWithPieces, WorldPositionFormsUseTheCellUnderThePosition) {
    grid.SetValue(Vec3{2.5f, 7.0f, 1.2f}, CellObstacle);
    // This is another point than the one above, but both floor to cell 2,1, so value and piece
    // meet in one record. Heights of 7 and -1 make no difference.
    grid.SetPiece(Vec3{2.9f, -1.0f, 1.9f}, &a);
    EXPECT_EQ(grid.GetValue(2, 1), CellObstacle);
    EXPECT_EQ(grid.GetPiece(2, 1), &a);
    EXPECT_EQ(grid.GetValue(Vec3{2.0f, 0.0f, 1.0f}), CellObstacle);
    EXPECT_EQ(grid.GetPiece(Vec3{2.0f, 0.0f, 1.0f}), &a);
    // x = -0.5 floors to -1, so this reads outside the board and finds no piece.
    EXPECT_EQ(grid.GetPiece(Vec3{-0.5f, 0.0f, 1.0f}), nullptr);
}

TEST_F(GridWithPieces, SwapExchangesValueAndPieceTogether) {
    grid.SetValue(0, 0, CellUnit);
    grid.SetPiece(0, 0, &a);
    grid.SetValue(3, 2, CellObstacle);
    grid.SetPiece(3, 2, &b);

    // Value and piece have to travel together; if only one moved, a cell would claim a unit while
    // holding the obstacle's object.
    grid.SwapValue(0, 0, 3, 2);
    EXPECT_EQ(grid.GetValue(3, 2), CellUnit);
    EXPECT_EQ(grid.GetPiece(3, 2), &a);
    EXPECT_EQ(grid.GetValue(0, 0), CellObstacle);
    EXPECT_EQ(grid.GetPiece(0, 0), &b);

    grid.SetValue(1, 1, CellEmpty);
    grid.SwapValue(3, 2, 1, 1);  // a unit sliding onto a free cell leaves a free cell behind
    EXPECT_EQ(grid.GetValue(1, 1), CellUnit);
    EXPECT_EQ(grid.GetPiece(1, 1), &a);
    EXPECT_EQ(grid.GetValue(3, 2), CellEmpty);
    // The swap also carries the empty piece reference back, so the cell that was left keeps no
    // link to the unit.
    EXPECT_EQ(grid.GetPiece(3, 2), nullptr);
}

TEST_F(GridWithPieces, DestroyedPieceReadsAsNoneAndKeepsTheValue) {
    grid.SetValue(1, 2, CellUnit);
    grid.SetPiece(1, 2, &a);
    grid.SetPiece(2, 2, &b);

    a.Destroy();
    EXPECT_EQ(grid.GetPiece(1, 2), &a) << "destruction waits for the end of the frame";
    // Finishing the frame carries out the destruction. From then on the grid answers null for the
    // piece, but the value is separate and stays until someone writes it.
    engine.Step();

    EXPECT_EQ(grid.GetPiece(1, 2), nullptr);
    EXPECT_EQ(grid.GetValue(1, 2), CellUnit);
    EXPECT_EQ(grid.GetPiece(2, 2), &b);
}

}  // namespace
}  // namespace ws
