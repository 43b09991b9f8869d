// The level board: sweep order, sliding one pass per cell, the repeat routine, the cell channels and
// which boards the home screen removes.
#include <gtest/gtest.h>

#include <vector>

#include "flow/GameManager.h"
#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "objects/CollectableStar.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/TestBoard.h"
#include "platform/headless/HeadlessServices.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

using test::TestBoard;

// Plays swipes on small boards in a headless engine and checks where units end, what the cells
// hold and which step counts are reported. Raising moveDir makes a board sweep its units; a
// started step sends 1 on TaskRunning and an ended one -1, and the board repeats its pass once the
// running steps are over. A board needs one engine step after its pieces are added to have its
// grid, so each test takes that step before a swipe that should move something.
class LevelInfoTest : public ::testing::Test {
protected:
    // Runs frames until the board is at rest (bounded, so a board that never settles fails).
    void Settle(TestBoard& board) {
        // Both conditions count: the board's own flag and the number of steps still under way.
        for (int i = 0; i < 1000 && (board.info.isRunning || input.totalBgTask > 0); ++i) engine.Step();
        ASSERT_FALSE(board.info.isRunning);
        ASSERT_EQ(input.totalBgTask, 0);
    }

    Engine engine{{.echoLog = false}, HeadlessServices()};
    GetInput& input = test::CreateInput(engine);
    test::ChannelRecorder<int> counts{GetInput::TaskRunning};  // +1 for a step started, -1 for one ended
};

TEST_F(LevelInfoTest, LineOfUnitsAdvancesTogetherFrontUnitFirst) {
    TestBoard board(engine, {4, 1});
    UnitMover& back = board.AddUnit(1, 0, "back");
    UnitMover& front = board.AddUnit(2, 0, "front");
    engine.Step();

    std::vector<float> freed;  // x of each cell a starting step frees, in order
    LevelInfo::SetValueAt.Add({}, [&](Vec3 p, int v) {
        if (v == CellEmpty) freed.push_back(p.x);
    });
    GetInput::moveDir.Raise(Direction::right);
    // The front unit at x = 2 has to go first. Were the unit at x = 1 handled before it, its
    // target cell would still be taken and it would stay behind.
    EXPECT_EQ(freed, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_TRUE(board.info.isRunning);

    Settle(board);
    EXPECT_EQ(front.gameObject().position(), board.At(3, 0));
    EXPECT_EQ(back.gameObject().position(), board.At(2, 0));
    EXPECT_EQ((std::vector<int>{board.Cell(0, 0), board.Cell(1, 0), board.Cell(2, 0), board.Cell(3, 0)}),
              (std::vector<int>{CellEmpty, CellEmpty, CellUnit, CellUnit}));
    EXPECT_EQ(counts.calls(), (std::vector<int>{1, 1, -1, -1})) << "the repeat pass moves neither unit";
}

TEST_F(LevelInfoTest, UnitSlidesUpToAnObstacleOnePassPerCell) {
    TestBoard board(engine, {1, 5});
    UnitMover& unit = board.AddUnit(0, 0);
    board.AddObstacle(0, 4);
    engine.Step();

    GetInput::moveDir.Raise(Direction::up);
    Settle(board);
    EXPECT_EQ(unit.gameObject().position(), board.At(0, 3));
    EXPECT_EQ(board.Cell(0, 3), CellUnit);
    // The unit goes from y = 0 to y = 3, below the obstacle at 4: three cells, hence three pairs
    // of 1 and -1.
    EXPECT_EQ(board.Cell(0, 4), CellObstacle);
    // Each repeat waits for the step before it to end.
    EXPECT_EQ(counts.calls(), (std::vector<int>{1, -1, 1, -1, 1, -1}));
}

TEST_F(LevelInfoTest, RepeatRoutineRunsAtOnceWhenNobodyCountsSteps) {
    // Without the GetInput object nothing adds up the step counts, so the repeat pass has no
    // running step to wait for. The frame after Destroy carries the removal out.
    input.gameObject().Destroy();
    engine.Step();
    TestBoard board(engine, {4, 1});
    UnitMover& unit = board.AddUnit(0, 0);
    engine.Step();

    GetInput::moveDir.Raise(Direction::right);
    // The repeat pass already ran inside the swipe, while the unit's cells read free: the board is at rest.
    EXPECT_FALSE(board.info.isRunning);
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(unit.gameObject().position(), board.At(1, 0)) << "one step only, though the way is free";
    EXPECT_EQ(board.Cell(1, 0), CellUnit);
}

TEST_F(LevelInfoTest, DirectionsWhileSlidingAreDropped) {
    TestBoard board(engine, {5, 5});
    UnitMover& unit = board.AddUnit(0, 0);
    engine.Step();

    GetInput::moveDir.Raise(Direction::up);
    // Three frames fall inside the first step, so the second swipe arrives while the unit is still
    // between cells.
    engine.Advance(3);
    GetInput::moveDir.Raise(Direction::right);
    EXPECT_EQ(board.info.oldDir, Direction::up);
    Settle(board);
    EXPECT_EQ(unit.gameObject().position(), board.At(0, 4));
}

TEST_F(LevelInfoTest, RefusedDirectionHoldsTheUnitAndTheLineBehindIt) {
    TestBoard board(engine, {4, 1});
    UnitMover& back = board.AddUnit(0, 0, "back");
    UnitMover& front = board.AddUnit(1, 0, "front");
    // The front unit refuses to go right, so its cell stays taken and blocks the one behind it. No
    // step starts, which is why no count is heard.
    front.right = false;
    engine.Step();

    GetInput::moveDir.Raise(Direction::right);
    Settle(board);
    EXPECT_EQ(front.gameObject().position(), board.At(1, 0));
    EXPECT_EQ(back.gameObject().position(), board.At(0, 0));
    EXPECT_TRUE(counts.calls().empty());
}

TEST_F(LevelInfoTest, OnlyTheSpikeChannelKillsAUnitOnItsCell) {
    TestBoard board(engine, {3, 1});
    UnitMover& kept = board.AddUnit(0, 0, "kept");
    UnitMover& killed = board.AddUnit(2, 0, "killed");
    engine.Step();

    // Both channels write the same value to the cell; the difference is that setCellValue also
    // kills the unit standing there. A killed unit is made inactive, not destroyed, so the grid
    // can still answer with its object.
    LevelInfo::SetValueAt.Raise(board.At(0, 0), CellObstacle);
    LevelInfo::setCellValue.Raise(board.At(2, 0), CellObstacle);
    EXPECT_TRUE(kept.gameObject().activeSelf());
    EXPECT_FALSE(killed.gameObject().activeSelf());
    EXPECT_EQ(board.Cell(0, 0), CellObstacle);
    EXPECT_EQ(board.Cell(2, 0), CellObstacle);
    EXPECT_EQ(LevelInfo::GetPieceAt.Ask(board.At(2, 0)).value_or(nullptr), &killed.gameObject()) << "the piece reference is left";
}

TEST_F(LevelInfoTest, HomeScreenRemovesLevelBoardsButKeepsTheMenu) {
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    TestBoard level(engine, {2, 2}, 1.0f, "Level");
    TestBoard menu(engine, {2, 2}, 1.0f, "Menu");
    menu.info.isMenuLevel = true;
    // These references can be tested after the objects are gone, where level.root would then refer
    // to a destroyed object.
    const Ref<GameObject> levelRoot(&level.root);
    const Ref<GameObject> menuRoot(&menu.root);
    engine.Step();

    GameManager::instance->HomeScreenOpen.Raise();
    // The removal takes effect at the end of a frame, so the result can be read only after this
    // step.
    engine.Step();
    EXPECT_FALSE(levelRoot);
    EXPECT_TRUE(menuRoot);
}

TEST_F(LevelInfoTest, UnitOutsideTheGridNeverMoves) {
    TestBoard board(engine, {3, 1});
    UnitMover& outside = board.AddUnit(5, 0);
    engine.Step();

    // All four directions are tried, including left, which leads from x = 5 back towards the board
    // of width 3.
    for (const Vec2 d : {Direction::left, Direction::right, Direction::up, Direction::down}) {
        GetInput::moveDir.Raise(d);
        engine.AdvanceSeconds(0.5);
    }
    EXPECT_EQ(outside.gameObject().position(), board.At(5, 0));
    EXPECT_TRUE(counts.calls().empty());
}

TEST_F(LevelInfoTest, CellOfAVanishedUnitIsFreedByTheNextPass) {
    TestBoard board(engine, {3, 1});
    board.AddUnit(1, 0).gameObject().Destroy();
    engine.Step();
    // Destruction waits for the end of the frame, so the board still entered the unit when it set
    // up its grid. The cell now says unit although no unit is left.
    ASSERT_EQ(board.Cell(1, 0), CellUnit);

    GetInput::moveDir.Raise(Direction::left);
    EXPECT_EQ(board.Cell(1, 0), CellEmpty);
    EXPECT_TRUE(counts.calls().empty());
}

TEST_F(LevelInfoTest, StarsAreCountedFromTheStarGroup) {
    TestBoard empty(engine, {1, 1}, 1.0f, "NoStars");
    TestBoard starred(engine, {1, 1}, 1.0f, "TwoStars");
    engine.CreateObject("Star", &starred.stars);
    engine.CreateObject("Star", &starred.stars);
    engine.Step();

    EXPECT_TRUE(empty.info._IsCollectedAllStar()) << "no stars: all collected at once";
    EXPECT_EQ(starred.info.TotalLevelStar, 2);
    // Two stars are needed, so the first raise must not be enough and the second must be.
    CollectableStar::starColleted.Raise();
    EXPECT_FALSE(starred.info._IsCollectedAllStar());
    CollectableStar::starColleted.Raise();
    EXPECT_TRUE(starred.info._IsCollectedAllStar());
    LevelInfo::ResetLevelCollectedStar.Raise();
    EXPECT_EQ(starred.info.currentColletedStarCount, 0);
}

TEST_F(LevelInfoTest, MissingGridIsReportedAndMovesNothing) {
    LogCapture log(engine.log());
    TestBoard board(engine, {2, 1});
    board.AddUnit(0, 0);
    GetInput::moveDir.Raise(Direction::right);  // before its first frame: no grid yet
    EXPECT_TRUE(log.Contains("Grid null you tried to move"));
    // The direction is noted even though the swipe moved nothing.
    EXPECT_EQ(board.info.oldDir, Direction::right);
    EXPECT_TRUE(counts.calls().empty());
}

TEST_F(LevelInfoTest, BoardNamesEveryPieceGroupItLacks) {
    LogCapture log(engine.log());
    TestBoard board(engine, {2, 1}, 1.0f, "Bare");
    board.info.ObsticalTileMap = nullptr;
    board.info.MovingUnitTileMap = nullptr;
    board.info.StarTileMap = nullptr;
    // The three warnings come from the board's first frame, so the groups have to be taken away
    // before it.
    engine.Step();
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{
                               {LogLevel::Warning, "Level Bare: ObsticalTileMap is not assigned, the board has none of its pieces"},
                               {LogLevel::Warning, "Level Bare: MovingUnitTileMap is not assigned, the board has none of its pieces"},
                               {LogLevel::Warning, "Level Bare: StarTileMap is not assigned, the board counts no stars"},
                           }));
    EXPECT_EQ(board.info.TotalLevelStar, 0);
}

TEST_F(LevelInfoTest, SpikesUnderAUnitThatCannotDieAreReported) {
    TestBoard board(engine, {1, 1});
    GameObject& unit = engine.CreateObject("Ghost", &board.units);  // a unit without its DeathEffect
    unit.AddComponent<UnitMover>();
    engine.Step();

    LogCapture log(engine.log());
    LevelInfo::setCellValue.Raise(board.At(0, 0), CellObstacle);
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{LogLevel::Warning, "Unit Board/Units/Ghost has no DeathEffect and cannot die"}}));
    EXPECT_EQ(board.Cell(0, 0), CellObstacle) << "the wall rises all the same";
}

// A level change between two frames: the counter goes back to 0, the old board goes at the end of the
// next frame and the next board sets up its grid in that frame, while an old unit's step ends in it.
TEST_F(LevelInfoTest, ABoardThatIsGoingMovesCountsAndWritesNothing) {
    TestBoard old(engine, {4, 1}, 1.0f, "Old");
    old.AddUnit(0, 0, "old");
    engine.Step();
    GetInput::moveDir.Raise(Direction::right);
    engine.Advance(7);  // the step of an eighth of a second ends in the next frame
    ASSERT_EQ(counts.calls(), (std::vector<int>{1}));

    // The counter returns to 0 while the old unit's step is still open. If that step gave back its
    // count when it ended, the counter would fall to -1.
    input.ResetVariablesValues();
    old.root.Destroy();
    TestBoard next(engine, {4, 1}, 1.0f, "Next");
    UnitMover& unit = next.AddUnit(0, 0, "next");
    next.AddObstacle(3, 0);
    // Both boards exist at this point: the old one is only marked for removal, and the next one
    // has had no frame and so has no grid. Neither may start a step.
    GetInput::moveDir.Raise(Direction::right);
    engine.Step();

    EXPECT_EQ(counts.calls(), (std::vector<int>{1})) << "the old unit neither gave back nor took a count";
    EXPECT_EQ(input.totalBgTask, 0);
    // Both boards have the same size, so a late write by the old unit for the cell it was
    // entering, x = 1, would show up here as a unit in cell 1.
    EXPECT_EQ((std::vector<int>{next.Cell(0, 0), next.Cell(1, 0), next.Cell(2, 0), next.Cell(3, 0)}),
              (std::vector<int>{CellUnit, CellEmpty, CellEmpty, CellObstacle}))
        << "the old unit wrote into the next board's grid";
    GetInput::moveDir.Raise(Direction::right);
    Settle(next);
    EXPECT_EQ(unit.gameObject().position(), next.At(2, 0));
    // The leading 1 is the old unit's unfinished step. The next board's unit then moves from x = 0
    // to x = 2, stopped by the obstacle at 3, which adds two pairs.
    EXPECT_EQ(counts.calls(), (std::vector<int>{1, 1, -1, 1, -1}));
}

}  // namespace
}  // namespace ws
