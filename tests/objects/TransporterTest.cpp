// Transporter pads: the hand-off to the end point (jump, shrink and grow back, the count released, the
// cells written), a blocked end point, a two-way pair, the pad colours and a broken end point.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ObjectScene.h"
#include "motion/GetInput.h"
#include "objects/Transporter.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "support/TestBoard.h"
#include "platform/headless/HeadlessServices.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

// Sends units into trigger pads by a tweened move, a jump or a swipe, and reads the outcome from
// the unit's transform, the cell record, the GetInput::TaskRunning channel and the clips heard.
// The fixture tests use fake cells and start moves themselves, so a count seen on the channel
// comes from the pad and not from input. Pads react while frames run, so a test places or moves
// the unit first and steps the engine before it checks. The last test instead runs its own engine
// with real input and a real board, where the cells and the task count must balance once
// everything rests.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Vec3 kPadA{0, 0, 0};
constexpr Vec3 kPadB{0, 0, 20};

// Outlive the scene, whose teardown may still reach them.
struct Records {
    test::FakeCells cells;
    test::ChannelRecorder<int> taskChanges{GetInput::TaskRunning};
};

// Bases are built left to right and destroyed in reverse, so Records has to stay ahead of
// ObjectScene to outlive it.
class TransporterTest : public ::testing::Test, protected Records, protected test::ObjectScene {
protected:
    TransporterTest() {
        cells.Register();
        EffectPool();
    }

    struct Pair {
        Transporter* a = nullptr;
        Transporter* b = nullptr;
    };

    // Pads A and B naming each other, red and blue, wired before they are enabled.
    Pair TwoWay(std::function<void(Transporter& a, Transporter& b)> tune = {}) {
        Pair pair;
        const auto pad = [](GameObject& parent, const char* name, Vec3 at, Color color) -> Transporter& {
            GameObject& o = parent.engine().CreateObject(name, &parent);
            o.SetPosition(at);
            o.AddComponent<BoxCollider>().SetTrigger(true);
            auto& t = o.AddComponent<Transporter>();
            t.myMeshRenderer = &o.AddComponent<MeshRenderer>();
            t.MyColor = color;
            return t;
        };
        engine.Instantiate(Template{.name = "Pads", .build = [&](GameObject& root) {
                                        pair.a = &pad(root, "A", kPadA, kRed);
                                        pair.b = &pad(root, "B", kPadB, kBlue);
                                        // The links can only be set once both pads exist, so they
                                        // are made here and not in the pad helper.
                                        pair.a->EndPoint = pair.b;
                                        pair.b->EndPoint = pair.a;
                                        // Runs last, so a test can override the links and colours
                                        // set above while still inside the template's build.
                                        if (tune) tune(*pair.a, *pair.b);
                                    }});
        return pair;
    }

    // Runs frames until the unit stands exactly at a place (bounded).
    bool StepUntilAt(const GameObject& unit, Vec3 place) {
        // The position is checked after each frame, so the caller resumes in the very frame of
        // arrival. The limit of 120 frames turns a unit that never arrives into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 120; ++i) {
            engine.Step();
            if (unit.position() == place) return true;
        }
        return false;
    }
};

TEST_F(TransporterTest, UnitSteppingOntoAPadIsPutOnTheEndPointShrunkAndGrownBack) {
    TwoWay();
    GameObject& unit = Unit("Unit", {-5, 0, 0});
    engine.Step();
    // The target lies well beyond A at x 0, so a move that survived the hand-off would drag the
    // unit away from B and fail the later position check.
    engine.tweens().Move(unit, {10, 0, 0}, 8.0f).SetSpeedBased().SetEase(Ease::Linear);  // a step through A

    ASSERT_TRUE(StepUntilAt(unit, kPadB));
    // The test started the move directly on the tweens, so no +1 came before; the single -1 is the
    // pad's own.
    EXPECT_EQ(taskChanges.calls(), (std::vector<int>{-1})) << "the cut-off step's count is released";
    EXPECT_EQ(cells.Value(kPadB), CellUnit);
    EXPECT_EQ(cells.Piece(kPadB), &unit);
    // Asks whether the key exists, because a cell written as empty would also show that the pad
    // had touched A.
    EXPECT_FALSE(cells.values.contains(test::FakeCells::At(kPadA))) << "the unit was never recorded on A";
    // In the frame of arrival the unit is already on B but nothing has sounded; the clip and the
    // zero scale show one frame later.
    EXPECT_EQ(Count(Heard(), "wormhole"), 0);

    engine.Step();
    EXPECT_EQ(unit.localScale(), Vec3(0.0f));
    EXPECT_EQ(Count(Heard(), "wormhole"), 1);
    // Growing back is under way after 0.1 s and complete by 0.16 s, both counted from the frame
    // with zero scale.
    engine.AdvanceSeconds(0.1);
    EXPECT_GT(unit.localScale().x, 0.0f);
    EXPECT_LT(unit.localScale().x, 1.0f);
    engine.AdvanceSeconds(0.06);
    EXPECT_EQ(unit.localScale(), Vec3(1.0f));

    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(unit.position(), kPadB) << "the step was killed and B does not send the unit back";
    EXPECT_EQ(taskChanges.calls().size(), 1u);
}

TEST_F(TransporterTest, OccupiedEndPointLetsTheUnitFinishItsStepAcrossThePad) {
    TwoWay();
    // Marks B as taken with no piece behind it, so the cell value alone has to stop the transport.
    cells.values[test::FakeCells::At(kPadB)] = CellUnit;
    GameObject& unit = Unit("Unit", {-5, 0, 0});
    engine.Step();
    engine.tweens().Move(unit, {5, 0, 0}, 8.0f).SetSpeedBased().SetEase(Ease::Linear);

    // The move covers 10 units at 8 a second, which takes 1.25 s, so 1.5 s is enough for it to
    // finish.
    engine.AdvanceSeconds(1.5);
    EXPECT_EQ(unit.position(), Vec3(5, 0, 0));
    EXPECT_EQ(unit.localScale(), Vec3(1.0f));
    // The step was not cut short, so the pad must not release its count.
    EXPECT_TRUE(taskChanges.calls().empty());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(TransporterTest, TwoWayPairSendsTheUnitBackOnlyAfterItLeftTheEndPoint) {
    const Pair pair = TwoWay();
    GameObject& unit = Unit("Unit", {-5, 0, 0});
    engine.Step();

    unit.SetPosition(kPadA, Motion::Jump);
    ASSERT_TRUE(StepUntilAt(unit, kPadB));
    // Half a second of frames on B, which would be ample time for it to send the unit back if it
    // reacted to an arrival by transport.
    engine.Advance(30);
    EXPECT_EQ(unit.position(), kPadB);
    // B remembers the unit that was handed to it and lets it stay; the memory is dropped when the
    // unit leaves, and only then does a new entry transport it.
    EXPECT_EQ(pair.b->comeByTransport.get(), &unit);

    unit.SetPosition({0, 0, 30});  // slides off B
    engine.Step();
    EXPECT_FALSE(pair.b->comeByTransport);
    unit.SetPosition(kPadB);  // and back onto it
    engine.Step();
    EXPECT_EQ(unit.position(), kPadA);
    // B's cell held the unit since the first hand-off, so it is cleared as the unit leaves.
    EXPECT_EQ(cells.Value(kPadB), CellEmpty);
    EXPECT_EQ(cells.Piece(kPadB), nullptr);
    // The first hand-off left A's cell alone, so this entry comes from the way back.
    EXPECT_EQ(cells.Value(kPadA), CellUnit);
    EXPECT_EQ(cells.Piece(kPadA), &unit);
}

TEST_F(TransporterTest, PadShowsItsOwnColourOrItsEndPointsColour) {
    for (const bool takeMyColor : {true, false}) {
        SCOPED_TRACE(takeMyColor ? "TakeMyColor" : "end point's colour");
        // Only A's setting varies. B keeps its own blue in both rounds, so A shows red with
        // TakeMyColor and blue without it.
        const Pair pair = TwoWay([&](Transporter& a, Transporter& b) {
            a.TakeMyColor = takeMyColor;
            b.TakeMyColor = true;
        });
        EXPECT_EQ(pair.a->myMeshRenderer->material().color, takeMyColor ? kRed : kBlue);
        EXPECT_EQ(pair.b->myMeshRenderer->material().color, kBlue);
    }
}

TEST_F(TransporterTest, PadWithoutAProperEndPointReportsItAndNeverTransports) {
    GameObject& o = Volume("Broken", {0, 0, 0});
    auto& missing = o.AddComponent<Transporter>();
    GameObject& o2 = Volume("Self", {0, 0, 20});
    auto& self = o2.AddComponent<Transporter>();
    // A pad naming itself is as unusable as one with no end point, and each of the two reports
    // once.
    self.EndPoint = &self;
    GameObject& first = Unit("First", {-5, 0, 0});
    GameObject& second = Unit("Second", {-5, 0, 20});
    engine.Step();
    int reports = 0;
    for (const LogLine& line : log.lines())
        reports += line == LogLine{LogLevel::Error, "Please Check end point OF Transporter"} ? 1 : 0;
    EXPECT_EQ(reports, 2);

    first.SetPosition(missing.gameObject().position(), Motion::Jump);
    second.SetPosition(self.gameObject().position(), Motion::Jump);
    engine.Advance(5);
    EXPECT_EQ(first.position(), Vec3(0, 0, 0));
    // A transport onto itself would leave the unit in the same place, so the position alone proves
    // little here; the untouched scale, task count and cells below show that no hand-off ran.
    EXPECT_EQ(second.position(), Vec3(0, 0, 20));
    EXPECT_EQ(second.localScale(), Vec3(1.0f));
    EXPECT_TRUE(taskChanges.calls().empty());
    EXPECT_TRUE(cells.values.empty());
}

// On a real board the transported unit slides on from the end point, or rests there when blocked.
TEST(TransporterOnABoard, UnitSlidesOnFromTheEndPointUntilBlocked) {
    struct Case {
        bool obstacleBeyond;
        int restsAt;
    };
    // The row has cells 0 to 5, with the unit on 0, A on 1 and B on 3. Sliding right, the unit
    // goes from 1 to 3 and on to the edge at 5; an obstacle on 4 makes it rest on B itself.
    for (const Case c : {Case{false, 5}, Case{true, 3}}) {
        SCOPED_TRACE(c.obstacleBeyond ? "blocked beyond the end point" : "free beyond the end point");
        Engine engine({.echoLog = false}, HeadlessServices());
        GetInput& input = test::CreateInput(engine);
        test::TestBoard board(engine, {6, 1});
        UnitMover& unit = board.AddUnit(0, 0);
        unit.gameObject().AddComponent<BoxCollider>().SetSize(Vec3(0.8f));
        if (c.obstacleBeyond) board.AddObstacle(4, 0);
        engine.Instantiate(Template{.name = "Pads", .build = [&](GameObject& root) {
                                        auto pad = [&](const char* name, Vec3 at) -> Transporter& {
                                            GameObject& o = engine.CreateObject(name, &root);
                                            o.SetPosition(at);
                                            o.AddComponent<BoxCollider>().SetTrigger(true);
                                            return o.AddComponent<Transporter>();
                                        };
                                        Transporter& a = pad("A", board.At(1, 0));
                                        Transporter& b = pad("B", board.At(3, 0));
                                        a.EndPoint = &b;
                                        b.EndPoint = &a;
                                    }});
        engine.Step();

        GetInput::moveDir.Raise(Direction::right);
        // Waits for both the board and the background tasks to finish. A count left unreleased by
        // the cut-off step would use up all 300 frames and fail the checks below.
        for (int i = 0; i < 300 && (board.info.isRunning || input.totalBgTask > 0); ++i) engine.Step();
        EXPECT_FALSE(board.info.isRunning);
        EXPECT_EQ(input.totalBgTask, 0);
        EXPECT_EQ(unit.gameObject().position(), board.At(c.restsAt, 0));
        EXPECT_EQ(board.Cell(c.restsAt, 0), CellUnit);
        // Neither the start cell nor A's cell may still hold the unit, or the board would stay
        // blocked where nothing stands.
        EXPECT_EQ(board.Cell(0, 0), CellEmpty);
        EXPECT_EQ(board.Cell(1, 0), CellEmpty);
    }
}

}  // namespace
}  // namespace ws
