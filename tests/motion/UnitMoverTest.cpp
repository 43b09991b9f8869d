// A unit's step: direction flags, step timing, the count it holds while stepping, death on a cell
// blocked under it, and the player's idle animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "motion/UnitAnimations.h"
#include "motion/UnitMover.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "support/TestBoard.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

using test::TestBoard;

// Runs units on small boards frame by frame and checks how a step starts, ends or is cut short. A
// raised direction or a direct MoveToPosition call starts a step, which adds one to the shared
// task counter and takes it back on arrival, death or disabling. The tests read that balance from
// the recorded changes or from the GetInput total, and compare it with the unit's position and the
// board's cells. A board gets a first engine step before its units are told to move.
constexpr float kFrame = 1.0f / 60.0f;  // one logic step a frame

class UnitMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both lists grow together, so times[i] is the moment of counts[i]. An undisturbed step
        // leaves a pair, 1 at the start and -1 at the end.
        GetInput::TaskRunning.Add({}, [this](int change) {
            counts.push_back(change);
            times.push_back(engine.time());
        });
    }

    // A looping scale pulse on the unit itself, as the player's idle animation.
    TweenAnimation& AddIdleAnimation(UnitMover& player) {
        auto& idle = player.gameObject().AddComponent<TweenAnimation>();
        idle.to = Vec3(1.2f);
        idle.duration = 0.5f;
        // Endless looping means the pulse does not finish by itself, so a stopped state in a test
        // comes from the unit's own handling.
        idle.loops = -1;
        idle.loopType = LoopType::Yoyo;
        player.gameObject().AddComponent<UnitAnimations>().IdealAnimation = &idle;
        return idle;
    }

    Engine engine{{.frameTime = kFrame, .echoLog = false}, HeadlessServices()};
    GetInput& input = test::CreateInput(engine);
    std::vector<int> counts;
    std::vector<double> times;  // game time of each count change
};

TEST_F(UnitMoverTest, DirectionFlagsAndNonUnitDirections) {
    UnitMover& mover = engine.CreateObject("unit").AddComponent<UnitMover>();
    mover.left = false;
    struct Case {
        Vec2 direction;
        bool valid;
    };
    // A valid direction needs its flag on and has to be one of the four unit vectors within a
    // small tolerance: 1.000005 passes as right, while a diagonal, zero or half length fails.
    for (const Case& c : {Case{Direction::left, false}, Case{Direction::right, true}, Case{Direction::up, true},
                          Case{Direction::down, true}, Case{{1, 1}, false}, Case{{0, 0}, false},
                          Case{{0.5f, 0}, false}, Case{{1.000005f, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y);
        EXPECT_EQ(mover.isValidMoveDir(c.direction), c.valid);
    }
}

TEST_F(UnitMoverTest, SlideOfThreeCellsIsThreeStepsOfAnEighthSecond) {
    TestBoard board(engine, {4, 1});
    UnitMover& unit = board.AddUnit(0, 0);
    engine.Step();

    GetInput::moveDir.Raise(Direction::right);
    engine.AdvanceSeconds(2.0);
    ASSERT_EQ(counts, (std::vector<int>{1, -1, 1, -1, 1, -1}));
    // Even entries are starts and odd ones arrivals, hence the stride of two. At 60 frames a
    // second 0.125 s is 7.5 frames, so an arrival can only show on a frame boundary, which is why
    // the tolerance is one frame. The next start is compared exactly because it shares the
    // arrival's frame time.
    for (std::size_t i = 0; i < times.size(); i += 2) {
        SCOPED_TRACE(i / 2);
        EXPECT_NEAR(times[i + 1] - times[i], 0.125, kFrame + 1e-6);
        if (i > 0) {
            EXPECT_EQ(times[i], times[i - 1]) << "the repeat pass starts the next step in the frame of the arrival";
        }
    }
    EXPECT_EQ(unit.gameObject().position(), board.At(3, 0));
    EXPECT_EQ(LevelInfo::GetPieceAt.Ask(board.At(3, 0)).value_or(nullptr), &unit.gameObject());
}

TEST_F(UnitMoverTest, ASecondStartWhileAStepRunsIsIgnored) {
    TestBoard board(engine, {3, 1});
    UnitMover& unit = board.AddUnit(0, 0);
    engine.Step();

    unit.MoveToPosition(board.At(1, 0));
    engine.Step();
    // The first step is one frame old here. Were the second request accepted, it would show as an
    // extra count, a different resting place or a mark left in cell 2.
    unit.MoveToPosition(board.At(2, 0));  // another board asking, or a pass that came too soon
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(counts, (std::vector<int>{1, -1}));
    EXPECT_EQ(unit.gameObject().position(), board.At(1, 0));
    EXPECT_EQ((std::vector<int>{board.Cell(0, 0), board.Cell(1, 0), board.Cell(2, 0)}), (std::vector<int>{CellEmpty, CellUnit, CellEmpty}));
}

TEST_F(UnitMoverTest, SpikesRisingOnTheTargetKillTheUnitOnArrival) {
    TestBoard board(engine, {3, 1});
    UnitMover& unit = board.AddUnit(0, 0, "player", true);
    TweenAnimation& idle = AddIdleAnimation(unit);
    engine.Step();

    GetInput::moveDir.Raise(Direction::right);
    // Three frames are 0.05 s of a 0.125 s step, so the obstacle appears while the unit is under
    // way. The cell is judged again on arrival, and that is when the unit dies.
    engine.Advance(3);
    LevelInfo::setCellValue.Raise(board.At(1, 0), CellObstacle);
    EXPECT_TRUE(unit.gameObject().activeSelf()) << "the cell was free when the spikes rose";
    engine.AdvanceSeconds(1.0);

    EXPECT_FALSE(unit.gameObject().activeSelf());
    EXPECT_EQ(counts, (std::vector<int>{1, -1})) << "released once, and the board comes to rest";
    EXPECT_EQ(input.totalBgTask, 0);
    // The dying unit must leave the obstacle value alone, give up the cell it came from and not be
    // registered as the piece on the target.
    EXPECT_EQ(board.Cell(1, 0), CellObstacle);
    EXPECT_EQ(board.Cell(0, 0), CellEmpty);
    EXPECT_EQ(LevelInfo::GetPieceAt.Ask(board.At(1, 0)).value_or(nullptr), nullptr);
    EXPECT_FALSE(idle.IsPlaying()) << "a dead unit's idle animation stays stopped";
}

// A unit knows which board it is on: taken over by another board, it follows that one's going.
TEST_F(UnitMoverTest, AUnitMovedToAnotherBoardGoesWithThatBoard) {
    TestBoard board(engine, {3, 1});
    UnitMover& unit = board.AddUnit(0, 0);
    engine.Step();
    unit.MoveToPosition(board.At(1, 0));  // the unit has found its board
    engine.AdvanceSeconds(0.5);
    ASSERT_EQ(counts, (std::vector<int>{1, -1}));

    GameObject& other = engine.CreateObject("Other");
    other.AddComponent<LevelInfo>();
    GameObject& otherUnits = engine.CreateObject("Units", &other);
    // The order matters: the unit joins the new board before that board is destroyed, and the move
    // is requested with no engine step in between. A unit still tied to its first board would
    // start a step and add a third count.
    unit.gameObject().SetParent(&otherUnits);
    other.Destroy();
    unit.MoveToPosition(board.At(2, 0));
    EXPECT_EQ(counts, (std::vector<int>{1, -1})) << "its new board is going: it takes no count";
}

TEST_F(UnitMoverTest, DisabledMidStepReleasesExactlyOneCount) {
    TestBoard board(engine, {5, 1});
    UnitMover& behind = board.AddUnit(0, 0, "behind");
    UnitMover& cut = board.AddUnit(2, 0, "cut");
    UnitMover& resting = board.AddUnit(4, 0, "resting");  // at the edge: never steps right
    engine.Step();

    GetInput::moveDir.Raise(Direction::right);
    // Two frames in, both moving units are mid-step and hold one count each, while the one at the
    // edge holds none.
    engine.Advance(2);
    ASSERT_EQ(input.totalBgTask, 2);
    cut.gameObject().SetActive(false);
    EXPECT_EQ(input.totalBgTask, 1);
    resting.gameObject().SetActive(false);
    EXPECT_EQ(input.totalBgTask, 1) << "a unit at rest holds no count";

    // Taken after the cut and before reactivation, so that a resumed step would show up as a
    // changed position.
    const Vec3 cutAt = cut.gameObject().position();
    cut.gameObject().SetActive(true);
    engine.AdvanceSeconds(0.5);
    EXPECT_EQ(cut.gameObject().position(), cutAt) << "a cut step never resumes";
    // The unit behind travels on through cells 2 and 3, so the cut unit does not block its way,
    // and it comes to rest beside cell 4, where the resting unit was placed.
    EXPECT_EQ(behind.gameObject().position(), board.At(3, 0));
    EXPECT_EQ(input.totalBgTask, 0);
}

TEST_F(UnitMoverTest, IdleAnimationStopsForEveryStepAndRestartsOnArrival) {
    TestBoard board(engine, {4, 1});
    UnitMover& player = board.AddUnit(0, 0, "player", true);
    TweenAnimation& idle = AddIdleAnimation(player);
    board.AddObstacle(3, 0);
    engine.Step();

    // The animation's state after each frame, repeats collapsed: P playing, S stopped.
    std::string states = idle.IsPlaying() ? "P" : "S";
    GetInput::moveDir.Raise(Direction::right);
    // 64 frames are a little over a second, ample for two steps of 0.125 s. The state is sampled
    // before each engine step, so frame 0 already shows the effect of the raised direction. A
    // restart lasting to a frame's end between the steps would give PSPSP.
    for (int frame = 0; frame < 64; ++frame) {
        const char state = idle.IsPlaying() ? 'P' : 'S';
        if (states.back() != state) states += state;
        if (input.totalBgTask > 0) {
            EXPECT_EQ(state, 'S') << "frame " << frame;
        }
        engine.Step();
    }
    EXPECT_EQ(states, "PSP") << "two steps: the first arrival restarts it and the next step stops it in the same frame";
    EXPECT_EQ(player.gameObject().position(), board.At(2, 0));
    EXPECT_EQ(input.totalBgTask, 0) << "the idle tween on the unit is no running step";
}

TEST_F(UnitMoverTest, ArrivalOnABlockedCellWithoutDeathEffectIsReported) {
    TestBoard board(engine, {2, 1});
    GameObject& unit = engine.CreateObject("Ghost", &board.units);  // a unit without its DeathEffect
    unit.AddComponent<UnitMover>();
    engine.Step();

    GetInput::moveDir.Raise(Direction::right);
    engine.Advance(2);
    LevelInfo::setCellValue.Raise(board.At(1, 0), CellObstacle);
    // Capturing starts only now, so the list holds just what the arrival logs, and the exact
    // comparison also rules out a repeated warning.
    LogCapture log(engine.log());
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{LogLevel::Warning, "Unit Board/Units/Ghost has no DeathEffect and cannot die"}}));
    EXPECT_EQ(counts, (std::vector<int>{1, -1})) << "its count is released all the same";
    EXPECT_EQ(board.Cell(1, 0), CellObstacle);
}

}  // namespace
}  // namespace ws
