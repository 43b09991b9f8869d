// The grid debug view: the missing-grid report and the markers that follow the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GridManager.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/TestBoard.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

using test::TestBoard;

// Puts a GridManager and a TestHelper on one object, raises swipes and board changes, and reads
// back the error log and the debug markers. Colours folds the markers into one letter per cell, so
// a whole board compares as one string.
class GridManagerTest : public ::testing::Test {
protected:
    // Marker colours along the board's cells, x outer and y inner: 'w' free, 'r' taken.
    std::string Colours() const {
        std::string out;
        for (const auto& m : helper.DebugMarkers()) out += m.color == Color{1, 0, 0, 1} ? 'r' : 'w';
        return out;
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    GameObject& debug = engine.CreateObject("Debug");
    GridManager& manager = debug.AddComponent<GridManager>();
    TestHelper& helper = debug.AddComponent<TestHelper>();
};

TEST_F(GridManagerTest, SwipeBeforeAnyGridIsReportedOnlyUntilOneIsAnnounced) {
    LogCapture log(engine.log());
    GetInput::moveDir.Raise(Direction::up);
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{{LogLevel::Error, "Cant input move grid null"}}));

    {
        TestBoard board(engine, {2, 2});
        // The first frame lets the board announce its grid; the frame after Destroy carries the
        // removal out, so the second swipe comes with no board left.
        engine.Step();
        board.root.Destroy();
        engine.Step();
    }
    GetInput::moveDir.Raise(Direction::up);
    EXPECT_TRUE(log.lines().empty()) << "the last announced grid is kept after its board is gone";
}

TEST_F(GridManagerTest, MarkersShowTakenCellsAndFollowASlidingUnit) {
    EXPECT_TRUE(helper.DebugMarkers().empty()) << "nothing to draw before a grid";
    test::CreateInput(engine);
    TestBoard board(engine, {3, 2});
    board.AddObstacle(0, 0);
    board.AddUnit(1, 0);
    engine.Step();

    const auto markers = helper.DebugMarkers();
    ASSERT_EQ(markers.size(), 6u);
    EXPECT_EQ(markers[2].center, board.At(1, 0));
    EXPECT_FLOAT_EQ(markers[2].radius, 0.1f);
    // With a height of 2, cell x,y has index x * 2 + y: the obstacle at 0,0 is index 0 and the
    // unit at 1,0 is index 2.
    EXPECT_EQ(Colours(), "rwrwww");

    GetInput::moveDir.Raise(Direction::right);
    EXPECT_EQ(Colours(), "rwwwww") << "between cells the unit is in neither";
    engine.AdvanceSeconds(1.0);
    // The unit has come to rest at 2,0, which is index 2 * 2 + 0 = 4.
    EXPECT_EQ(Colours(), "rwwwrw");
}

}  // namespace
}  // namespace ws
