// Tweens as the game relies on them: timing against the frame loop, kill and complete, sequences,
// loops, start values, rotation modes, handles and the authored tween animation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "platform/headless/HeadlessServices.h"

namespace ws {
namespace {

std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // The comparison is inclusive on each component, so a tolerance of 0 still passes on exact
    // equality, which the warp-in test uses for its final position. A NaN component compares false
    // and fails.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vec3(tolerance)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Str(actual) << ", expected " << Str(expected);
}

// Turn about y in degrees, in [0, 360); the tests rotate about y only.
float Yaw(const GameObject& o) {
    // For a turn about y, q.y and q.w are the sine and cosine of half the angle, hence the
    // doubling. The result can be negative, and fmod keeps the sign, so 720 is added first. The
    // negated quaternion of a 270 degree turn gives -90, then 630, then 270 again.
    const Quat q = o.rotation();
    return std::fmod(glm::degrees(2.0f * std::atan2(q.y, q.w)) + 720.0f, 360.0f);
}

// Compares across the wrap: remainder folds the difference into -180 to 180, so 359.99 against 0
// is a gap of 0.01 and not 359.99. Use it wherever the expected yaw is near 0.
float AngleGap(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

// Runs a function in its first OnUpdate, i.e. in the middle of a frame, before the tween phase.
class RunsOnFirstUpdate : public Component {
public:
    std::function<void()> fn;

protected:
    void OnUpdate() override {
        // The exchange empties fn before the call, so it runs once, while the returned copy stays
        // alive until the call is over. A function that sets fn again from inside would be kept
        // for the next update.
        if (fn) std::exchange(fn, nullptr)();
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Must stay the first member, since the ones below are initialised from it in declaration
    // order. Each test gets its own engine, which is why tests may compare frameCount with
    // absolute frame numbers.
    Engine engine{{.echoLog = false}, HeadlessServices()};
    Tweens& tweens = engine.tweens();
    GameObject& obj = engine.CreateObject("cube");
    float dt = engine.frameTime();
};

TEST(EaseTest, CurvesPassThroughTheirKnownPoints) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Values follow from the curves: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at 0.25
    // is 2 * 0.0625 = 0.125. The in and out curves mirror each other, so InBack at 0.5 is 1 -
    // 1.0876975 = -0.0876975.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::Default, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},       {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-6f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
        // The ends are compared exactly, not within a tolerance, because later tests expect
        // finished tweens to sit exactly on their end value.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    }
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayIsOver) {
    Tween t = tweens.MoveAxis(obj, Axis::X, 1.0f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    // Ten frames are about 0.167 s, still inside the 0.25 s delay, which lasts 15 frames.
    engine.Advance(10);
    EXPECT_EQ(obj.position().x, 0.0f);
    obj.SetPosition({-1, 0, 0});  // moved by something else while the tween waits
    // Frame 30 is 0.5 s, so 0.25 s of the 0.5 s move has played: -1 + 0.5 * 2 = 0. Had the start
    // been read when the tween was made, x would be 0.5 here.
    engine.Advance(20);
    EXPECT_NEAR(obj.position().x, 0.0f, 1e-3f) << "halfway from -1 to 1";
    // Reaches frame 44; delay and duration together are 0.75 s, or 45 frames, so the next step is
    // the last.
    engine.Advance(14);
    EXPECT_TRUE(t.IsActive());
    engine.Step();
    EXPECT_FALSE(t.IsActive()) << "ends at delay + duration";
    EXPECT_EQ(obj.position().x, 1.0f);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeedWorkedOutAtStart) {
    struct Case {
        const char* what;
        std::function<Tween(Tweens&, GameObject&)> make;
        float duration;
        int frames;  // of 1/60 s until it ends
        Vec3 endPosition;
    };
    // Once SetSpeedBased is called, the number passed as duration is read as units or degrees per
    // second. The offset (6, 0, 8) has length 10, so 10 / 8 = 1.25 s, or 75 frames; 90 degrees at
    // 45 per second take 2 s, or 120 frames.
    const std::vector<Case> cases = {
        {"move 10 units at 8/s", [](Tweens& t, GameObject& o) { return t.Move(o, {6, 0, 8}, 8.0f); }, 1.25f, 75, {6, 0, 8}},
        {"one axis, 3 units at 2/s", [](Tweens& t, GameObject& o) { return t.MoveAxis(o, Axis::Y, -3.0f, 2.0f); }, 1.5f, 90, {0, -3, 0}},
        {"turn 90 degrees at 45/s", [](Tweens& t, GameObject& o) { return t.Rotate(o, {0, 90, 0}, 45.0f); }, 2.0f, 120, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one object, and the duration depends on the distance from where it
        // stands, so both position and rotation go back to the start.
        obj.SetPosition(Vec3(0.0f));
        obj.SetRotation(Quat(1, 0, 0, 0));
        int completions = 0;
        Tween t = c.make(tweens, obj).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        // The duration can be checked only after a step, because the distance is measured when the
        // tween starts playing.
        engine.Step();
        EXPECT_FLOAT_EQ(t.Duration(), c.duration);
        // One step has already run, so this brings the total to c.frames - 1; for the first case 1
        // + 73 = 74 of 75.
        engine.Advance(c.frames - 2);
        EXPECT_TRUE(t.IsActive()) << "one frame short of the end";
        engine.Step();
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(obj.position(), c.endPosition) << "the end value is applied exactly";
    }
    // Relies on the turn being the last case: its rotation is still on the object after the loop,
    // while its expected end position only shows that turning moves nothing.
    EXPECT_NEAR(Yaw(obj), 90.0f, 1e-3f);
}

TEST_F(TweenTest, KillLeavesTheObjectWhereItIsAndCompleteJumpsToTheEndNeitherRunsCallbacks) {
    struct Case {
        const char* what;
        std::function<void(Tween&, Tweens&, GameObject&)> stop;
        bool atEnd;
    };
    // The calls on Tweens also have their return value checked: one tween on the object gives 1.
    const std::vector<Case> cases = {
        {"Kill()", [](Tween& t, Tweens&, GameObject&) { t.Kill(); }, false},
        {"Kill(true)", [](Tween& t, Tweens&, GameObject&) { t.Kill(true); }, true},
        {"Complete()", [](Tween& t, Tweens&, GameObject&) { t.Complete(); }, true},
        {"Tweens::Kill(obj)", [](Tween&, Tweens& all, GameObject& o) { EXPECT_EQ(all.Kill(o), 1); }, false},
        {"Tweens::Kill(obj, true)", [](Tween&, Tweens& all, GameObject& o) { EXPECT_EQ(all.Kill(o, true), 1); }, true},
        {"Tweens::Complete(obj)", [](Tween&, Tweens& all, GameObject& o) { EXPECT_EQ(all.Complete(o), 1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        obj.SetPosition(Vec3(0.0f));
        int completions = 0;
        Tween t = tweens.Move(obj, {5, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        engine.Advance(30);
        // Kept as the exact value rather than 2.5, so that the kill cases can be compared with
        // EXPECT_EQ and the smallest extra movement shows.
        const Vec3 halfway = obj.position();
        ASSERT_TRUE(Near(halfway, {2.5f, 0, 0}, 1e-3f));
        c.stop(t, tweens, obj);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(tweens.IsTweening(obj));
        EXPECT_EQ(obj.position(), c.atEnd ? Vec3(5, 0, 0) : halfway);
        // The move had 30 frames left, so 60 are enough for a tween that was still playing to
        // reach 5 and run its OnComplete.
        engine.Advance(60);
        EXPECT_EQ(obj.position(), c.atEnd ? Vec3(5, 0, 0) : halfway) << "nothing plays on";
        EXPECT_EQ(completions, 0);
    }
}

TEST_F(TweenTest, ObjectWideCallsReachSequencesHoldingATweenOnTheObject) {
    auto& other = engine.CreateObject("other");
    bool called = false;
    Tween seq = tweens.Sequence();
    // The scale on obj starts only at 0.5 s, after the move of the other object, so after a single
    // step it has not begun. IsTweening(obj) must be true all the same.
    seq.Append(tweens.Move(other, {1, 0, 0}, 0.5f)).Append(tweens.Scale(obj, 3.0f, 0.5f)).AppendCallback([&] { called = true; });
    engine.Step();
    EXPECT_TRUE(tweens.IsTweening(obj));
    // The count is 1 because the sequence is completed as a whole. That takes the other object to
    // its end too, and gives obj the end value of a scale that had not started.
    EXPECT_EQ(tweens.Complete(obj), 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(tweens.IsTweening(other));
    EXPECT_EQ(other.position(), Vec3(1, 0, 0));
    EXPECT_EQ(obj.localScale(), Vec3(3.0f));
    engine.Advance(60);
    EXPECT_FALSE(called) << "completing runs no callbacks, the sequence's own included";
}

// The unit's warp-in: the timeline the game builds, checked at the frames where its parts meet.
TEST_F(TweenTest, SequencePlaysInsertedTweensAndCallbacksAtTheirTimes) {
    const Vec3 p{2.0f, 0.0f, -1.0f};
    uint64_t callbackFrame = 0;
    Tween seq = tweens.Sequence();
    // Append places a part at the end of the whole timeline, inserted parts included. The move
    // fills 0 to 0.2 s, but the lift inserted at 0 lasts until 1.5 s, so the shrink runs from 1.5
    // to 1.8 s and the last turn from 1.8 to 2.8 s, where the callback sits.
    seq.Append(tweens.Move(obj, p, 0.2f))
        .Insert(0.0f, tweens.MoveAxis(obj, Axis::Y, 5.0f, 1.5f).SetEase(Ease::OutBack))
        .Insert(0.0f, tweens.Rotate(obj, {0, 360, 0}, 1.0f, RotateMode::Literal).SetEase(Ease::Linear))
        .Append(tweens.Scale(obj, 0.0f, 0.3f).SetEase(Ease::InBack))
        .Append(tweens.Rotate(obj, {0, 1, 0}, 1.0f, RotateMode::Shortest))
        .AppendCallback([&] { callbackFrame = engine.frameCount(); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.8f);
    EXPECT_EQ(tweens.PlayingCount(), 1) << "the nested tweens do not play on their own";

    // Advances to an absolute frame and returns its time in seconds. Frames must be asked for in
    // rising order, and the time matches the sequence's own only because the sequence was made at
    // frame 0.
    auto at = [&](int frame) {
        engine.Advance(frame - static_cast<int>(engine.frameCount()));
        return static_cast<float>(frame) * dt;
    };
    float t = at(12);  // the move ends; the lift goes on
    EXPECT_EQ(obj.position().x, p.x);
    EXPECT_EQ(obj.position().z, p.z);
    // Both the move, whose target has y = 0, and the lift write y during the first 0.2 s. The
    // lift's value has to be the one that remains.
    EXPECT_NEAR(obj.position().y, 5.0f * Evaluate(Ease::OutBack, t / 1.5f), 1e-4f);
    at(30);
    EXPECT_NEAR(Yaw(obj), 180.0f, 0.01f) << "halfway through a literal full turn";
    at(60);
    // The full turn ends where it began, and rounding may leave the yaw just under 360, so the gap
    // is checked instead of the value.
    EXPECT_LT(AngleGap(Yaw(obj), 0.0f), 0.01f);
    at(90);
    EXPECT_EQ(obj.position().y, 5.0f);
    EXPECT_TRUE(Near(obj.localScale(), Vec3(1.0f))) << "the shrink starts at 1.5 s";
    t = at(99);
    // Frame 99 is 1.65 s, so the shrink is at (1.65 - 1.5) / 0.3 = 0.5. InBack is about -0.088
    // there, which makes the scale about 1.088.
    EXPECT_NEAR(obj.localScale().x, 1.0f - Evaluate(Ease::InBack, (t - 1.5f) / 0.3f), 1e-4f);
    EXPECT_GT(obj.localScale().x, 1.05f) << "in-back swells first";
    at(108);
    EXPECT_EQ(obj.localScale(), Vec3(0.0f));
    EXPECT_LT(AngleGap(Yaw(obj), 0.0f), 0.01f) << "the last turn starts at 1.8 s";
    at(138);
    // Frame 138 is 2.3 s, half of the 1 s turn to 1 degree, so the default ease gives 0.75
    // degrees.
    EXPECT_NEAR(Yaw(obj), Evaluate(Ease::Default, 0.5f), 0.01f);
    // 2.8 s are 168 frames; one frame earlier the sequence must be alive and its callback not yet
    // run.
    at(167);
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(callbackFrame, 0u);
    at(168);
    EXPECT_EQ(callbackFrame, 168u) << "the callback runs when the timeline reaches 2.8 s";
    EXPECT_FALSE(seq.IsActive());
    EXPECT_NEAR(Yaw(obj), 1.0f, 1e-3f);
    EXPECT_TRUE(Near(obj.position(), {2, 5, -1}, 0.0f));
}

TEST_F(TweenTest, SequenceTimelinePlacesAppendJoinIntervalAndCallbacks) {
    auto& other = engine.CreateObject("other");
    std::vector<uint64_t> calls;
    Tween seq = tweens.Sequence();
    // Join starts with the part appended last, so the scale runs from 0 to 0.25 s. The interval
    // then pushes the end from 0.5 to 0.75 s, where the first callback and the second move begin,
    // and that move ends at 1.25 s. The callback inserted at 0.5 s adds no length.
    seq.Append(tweens.MoveAxis(obj, Axis::X, 1.0f, 0.5f))
        .Join(tweens.Scale(other, 2.0f, 0.25f))
        .AppendInterval(0.25f)
        .AppendCallback([&] { calls.push_back(engine.frameCount()); })
        .Append(tweens.MoveAxis(other, Axis::X, 1.0f, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { calls.push_back(engine.frameCount()); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
    // The ten paused frames do not advance the timeline, so every later frame number in this test
    // is ten higher than its timeline time suggests.
    seq.Pause();
    engine.Advance(10);
    EXPECT_EQ(obj.position(), Vec3(0.0f)) << "a paused sequence holds its tweens too";
    seq.Play();
    engine.Advance(15);
    EXPECT_EQ(other.localScale(), Vec3(2.0f)) << "joined at 0, ends at 0.25 s";
    engine.Advance(15);
    EXPECT_EQ(obj.position().x, 1.0f);
    engine.Advance(30);
    EXPECT_TRUE(Near(other.position(), {0.5f, 0, 0}, 1e-3f)) << "appended after the interval, at 0.75 s";
    // 0.5 s is 30 frames and 0.75 s is 45, each plus the ten paused ones. The callback inserted
    // last comes first, since the order follows the timeline and not the order of the calls.
    EXPECT_EQ(calls, (std::vector<uint64_t>{40, 55}));
    engine.Advance(14);
    EXPECT_TRUE(seq.IsActive());
    engine.Step();
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, DelayedTweensInASequenceShowTheirStartValuesAtOnce) {
    Tween seq = tweens.Sequence();
    // The delay counts towards the length of the sequence: 0.5 + 0.3 = 0.8 s, or 48 frames. From
    // must show at once, or the object would be seen at its normal scale until the delay had
    // passed.
    seq.Insert(0.0f, tweens.Scale(obj, 1.0f, 0.3f).From(0.0f).SetDelay(0.5f))
        .Insert(0.0f, tweens.MoveLocalAxis(obj, Axis::Y, 0.0f, 0.3f).From(-2.0f).SetDelay(0.5f));
    EXPECT_EQ(obj.localScale(), Vec3(0.0f)) << "From applies before any frame";
    EXPECT_EQ(obj.localPosition(), Vec3(0, -2, 0));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.8f);
    // Frame 29 is about 0.483 s, just before the 0.5 s delay ends. The 18 frames further down lead
    // to frame 47, one short of the end.
    engine.Advance(29);
    EXPECT_EQ(obj.localScale(), Vec3(0.0f)) << "still in the delay";
    EXPECT_EQ(obj.localPosition(), Vec3(0, -2, 0));
    engine.Advance(18);
    EXPECT_TRUE(seq.IsActive());
    engine.Step();
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(obj.localScale(), Vec3(1.0f));
    EXPECT_EQ(obj.localPosition(), Vec3(0.0f));
}

TEST_F(TweenTest, LoopsYoyoBackAndRestartJumpBack) {
    struct Case {
        LoopType type;
        int loops;
        float at6, at9, final;  // x after 6 and 9 frames, and at the end
    };
    // One pass is 0.1 s, or 6 frames. At frame 6 a yoyo is at its far end, while a restart has
    // already wrapped to 0. An even number of yoyo passes ends at the start value, an odd number
    // at the end value.
    const std::vector<Case> cases = {
        {LoopType::Yoyo, 2, 1.0f, 0.5f, 0.0f},
        {LoopType::Yoyo, 3, 1.0f, 0.5f, 1.0f},
        {LoopType::Restart, 2, 0.0f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        obj.SetPosition(Vec3(0.0f));
        // The count is compared with this baseline because the object is reused, and the earlier
        // cases and the reset above may have added to it.
        const uint64_t jumps = obj.jumpCount();
        Tween t = tweens.MoveAxis(obj, Axis::X, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        engine.Advance(6);
        EXPECT_NEAR(obj.position().x, c.at6, 1e-4f);
        engine.Advance(3);
        EXPECT_NEAR(obj.position().x, c.at9, 1e-4f);
        // Nine frames have run, so this stops one short of the end: with 2 loops, 9 + 2 = 11 of 12
        // frames.
        engine.Advance(6 * c.loops - 10);
        EXPECT_TRUE(t.IsActive());
        engine.Step();
        EXPECT_FALSE(t.IsActive()) << "ends after loops * 0.1 s";
        EXPECT_EQ(obj.position().x, c.final);
        // Two restart passes have one wrap between them, which is one jump. A yoyo turns round
        // without a break, so it must report none.
        EXPECT_EQ(obj.jumpCount() - jumps, c.type == LoopType::Restart ? 1u : 0u);
    }
}

TEST_F(TweenTest, SequenceRestartLoopsReplayTweensAndCallbacks) {
    int calls = 0;
    Tween seq = tweens.Sequence();
    seq.Append(tweens.MoveAxis(obj, Axis::X, 1.0f, 0.1f)).AppendCallback([&] { ++calls; }).SetLoops(2);
    // Frame 9 is one pass of 6 frames and half of the next, so the callback at the end of a pass
    // has run once.
    engine.Advance(9);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(obj.position().x, 1.0f) << "the second pass moves again from the start";
    engine.Advance(3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(obj.position().x, 1.0f);
}

TEST_F(TweenTest, FromAppliesTheStartValueAtOnceAndRelativeCountsFromIt) {
    // The target counts from the From value, not from where the object stood: 5 + 1 = 6, with 5.5
    // halfway.
    auto t = tweens.Move(obj, {1, 0, 0}, 1.0f).From(Vec3(5, 0, 0)).SetRelative().SetEase(Ease::Linear);
    EXPECT_EQ(obj.position(), Vec3(5, 0, 0));
    engine.Advance(30);
    EXPECT_TRUE(Near(obj.position(), {5.5f, 0, 0}, 1e-3f));
    t.Complete();
    EXPECT_EQ(obj.position(), Vec3(6, 0, 0));
}

TEST_F(TweenTest, RelativeOneAxisMoveChangesOnlyThatAxis) {
    struct Case {
        const char* what;
        bool local;
        Vec3 world, localEnd;
    };
    // The parent lifts by 2 and doubles the scale: local y 1 is world y 4.
    const std::vector<Case> cases = {
        {"world", false, {3, 7, 1}, {1, 2.5f, 1}},
        {"local", true, {3, 10, 1}, {1, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& parent = engine.CreateObject("parent");
        parent.SetPosition({1, 2, -1});
        parent.SetLocalScale(Vec3(2.0f));
        auto& child = engine.CreateObject("child", &parent);
        child.SetLocalPosition({1, 1, 1});
        Tween t = c.local ? tweens.MoveLocalAxis(child, Axis::Y, 3.0f, 0.5f) : tweens.MoveAxis(child, Axis::Y, 3.0f, 0.5f);
        t.SetRelative();
        engine.Advance(30);
        EXPECT_FALSE(t.IsActive());
        EXPECT_TRUE(Near(child.position(), c.world));
        EXPECT_TRUE(Near(child.localPosition(), c.localEnd));
        parent.Destroy();
        engine.Step();
    }
}

TEST_F(TweenTest, LiteralRotationTurnsTheWholeWayAndShortestTakesTheNearWay) {
    struct Case {
        Vec3 target;
        RotateMode mode;
        float halfway, end;
    };
    // The near way to 270 degrees is 90 degrees backwards, so halfway is -45, or 315. Turning to
    // 360 the near way is no turn at all, while the literal mode goes all the way round.
    const std::vector<Case> cases = {
        {{0, 360, 0}, RotateMode::Literal, 180.0f, 0.0f},
        {{0, 360, 0}, RotateMode::Shortest, 0.0f, 0.0f},
        {{0, 270, 0}, RotateMode::Literal, 135.0f, 270.0f},
        {{0, 270, 0}, RotateMode::Shortest, 315.0f, 270.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Str(c.target) + (c.mode == RotateMode::Literal ? " literal" : " shortest"));
        obj.SetRotation(Quat(1, 0, 0, 0));
        // The returned handle is dropped on purpose: a tween plays on without one.
        tweens.Rotate(obj, c.target, 1.0f, c.mode).SetEase(Ease::Linear);
        engine.Advance(30);
        EXPECT_LT(AngleGap(Yaw(obj), c.halfway), 0.01f) << "yaw " << Yaw(obj);
        engine.Advance(30);
        EXPECT_LT(AngleGap(Yaw(obj), c.end), 0.01f) << "yaw " << Yaw(obj);
        EXPECT_FALSE(tweens.IsTweening(obj));
    }
}

TEST_F(TweenTest, ZeroSecondTweenCompletesAtTheNextUpdate) {
    int completions = 0;
    Tween t = tweens.Move(obj, {3, 0, 0}, 0.0f).OnComplete([&] { ++completions; });
    // Even with no duration nothing is applied when the tween is made; the value and the callback
    // come with the next step.
    EXPECT_EQ(obj.position(), Vec3(0.0f));
    EXPECT_TRUE(t.IsActive());
    engine.Step();
    EXPECT_EQ(obj.position(), Vec3(3, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TweensMadeInAStepsUpdatesMoveInThatStepAndCallbacksTweensInTheNext) {
    std::vector<std::string> order;
    // The function runs in the update phase of step 1, and the tween phase follows in the same
    // step. The inner tween is made during that tween phase and has to wait, or a callback that
    // keeps making zero-second tweens could hold up a single step without end.
    obj.AddComponent<RunsOnFirstUpdate>().fn = [&] {
        tweens.MoveAxis(obj, Axis::X, 1.0f, 0.0f).OnComplete([&] {
            order.push_back("first@" + std::to_string(engine.frameCount()));
            tweens.MoveAxis(obj, Axis::X, 2.0f, 0.0f).OnComplete([&] { order.push_back("second@" + std::to_string(engine.frameCount())); });
        });
    };
    engine.Step();
    EXPECT_EQ(obj.position().x, 1.0f) << "made in step 1's update, it moves in step 1";
    engine.Step();
    EXPECT_EQ(obj.position().x, 2.0f) << "made by a callback, it waits for the next step";
    EXPECT_EQ(order, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST_F(TweenTest, TweenNoLongerCountsInsideItsCompletionCallback) {
    // Both flags start as true, so the test also fails if the callback never runs.
    bool tweeningInCallback = true;
    bool activeInCallback = true;
    Tween t = tweens.Scale(obj, 2.0f, 0.1f);
    // The callback reads its own tween through t, which is captured by reference and must
    // therefore outlive the tween.
    t.OnComplete([&] {
        tweeningInCallback = tweens.IsTweening(obj);
        activeInCallback = t.IsActive();
    });
    EXPECT_TRUE(tweens.IsTweening(obj)) << "counts from the moment it is made";
    engine.Advance(6);
    EXPECT_FALSE(tweeningInCallback);
    EXPECT_FALSE(activeInCallback);
}

TEST_F(TweenTest, PauseHoldsRewindGoesBackPausedRestartReplays) {
    Tween t = tweens.MoveAxis(obj, Axis::X, 1.0f, 1.0f).SetEase(Ease::Linear);
    engine.Advance(30);
    t.Pause();
    const float held = obj.position().x;
    engine.Advance(10);
    EXPECT_EQ(obj.position().x, held);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(tweens.IsTweening(obj)) << "a paused tween is not tweening";
    t.Play();
    // 30 frames before the pause and 6 after it make 36, or 0.6 s; the paused frames count for
    // nothing.
    engine.Advance(6);
    EXPECT_NEAR(obj.position().x, 0.6f, 1e-3f);
    t.Rewind();
    EXPECT_EQ(obj.position().x, 0.0f);
    engine.Advance(10);
    EXPECT_EQ(obj.position().x, 0.0f) << "rewound tweens stay paused";
    // Restart also ends the pause, so no Play is needed: 30 frames later x is 0.5.
    t.Restart();
    engine.Advance(30);
    EXPECT_NEAR(obj.position().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, TweenOnADestroyedObjectDiesSilently) {
    auto& doomed = engine.CreateObject("doomed");
    int calls = 0;
    Tween alone = tweens.Move(doomed, {1, 0, 0}, 0.1f).OnComplete([&] { ++calls; });
    Tween seq = tweens.Sequence();
    // The sequence touches two objects, and the doomed one only from 0.05 s on. Losing that object
    // must end the whole sequence, without its callback in the timeline or its OnComplete.
    seq.Append(tweens.Scale(obj, 2.0f, 0.05f)).Append(tweens.Scale(doomed, 2.0f, 0.1f)).AppendCallback([&] { ++calls; });
    seq.OnComplete([&] { ++calls; });
    engine.Step();
    doomed.Destroy();
    // Twenty frames go past both the 0.1 s move and the 0.15 s sequence, so any callback that was
    // still due would have run.
    engine.Advance(20);
    EXPECT_FALSE(alone.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(calls, 0);
}

// The player looks a tween's object up only in a step after objects were removed: one removed after
// any phase of any step, while many tweens play, still ends its tweens and no other.
TEST_F(TweenTest, ObjectsRemovedInAnyPhaseEndTheirTweensAndOnlyThem) {
    enum class When { Update, TweenCallback, Routine };
    struct Doomer : Component {
        When when = When::Update;
        GameObject* doomed = nullptr;
        int atStep = 0, steps = 0;
        Routine Later() {
            // The wait takes the Destroy out of OnUpdate, so that the object goes in the routine
            // phase.
            co_await Wait(0.0);
            doomed->Destroy();
        }
        void OnUpdate() override {
            ++steps;
            if (when == When::Update && steps == atStep) doomed->Destroy();
            // Started one update before atStep, in the fourth update when atStep is 5, to leave
            // room for the wait.
            if (when == When::Routine && steps + 1 == atStep) StartRoutine(Later());
        }
    };
    for (const When when : {When::Update, When::TweenCallback, When::Routine}) {
        SCOPED_TRACE(static_cast<int>(when));
        std::vector<GameObject*> movers;
        std::vector<Tween> moves;
        // The third of six movers is the one removed, so there are tweens both before and after it
        // that could be ended or skipped by mistake.
        for (int i = 0; i < 6; ++i) {
            movers.push_back(&engine.CreateObject("mover" + std::to_string(i)));
            moves.push_back(tweens.Move(*movers.back(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear));
        }
        auto& doomer = engine.CreateObject("doomer").AddComponent<Doomer>();
        doomer.when = when;
        doomer.doomed = movers[2];
        doomer.atStep = 5;
        // This sequence belongs to no object, so destroying the mover from its callback removes an
        // object while the tween phase is still running.
        if (when == When::TweenCallback) tweens.Sequence().AppendInterval(4.0f / 60.0f).AppendCallback([&] { movers[2]->Destroy(); });
        engine.Advance(12);
        EXPECT_FALSE(moves[2].IsActive());
        for (int i : {0, 1, 3, 4, 5}) {
            EXPECT_TRUE(moves[i].IsActive());
            // Twelve of 30 frames give 0.4. A tween that missed a frame or moved twice because of
            // the removal would be off by 1 / 30.
            EXPECT_NEAR(movers[i]->position().x, 12.0f / 30.0f, 1e-4f);
        }
        engine.Advance(20);
        for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(movers[i]->position(), Vec3(1, 0, 0));
        // The survivors go before the next pass, so that no old tweens play along. movers[2] is
        // left out because its object is already gone and the pointer must not be used.
        for (int i : {0, 1, 3, 4, 5}) movers[i]->Destroy();
        doomer.gameObject().Destroy();
        engine.Step();
    }
}

TEST_F(TweenTest, HandlesStaySafeAfterTheirTweenIsGone) {
    // A handle made without a tween accepts every call, and the setters still return something to
    // chain on.
    Tween empty;
    empty.SetDelay(1).SetLoops(2).From(1.0f).OnComplete([] {}).Append(Tween{});
    empty.Play();
    empty.Kill();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty);

    Tween done = tweens.Move(obj, {1, 0, 0}, 0.0f);
    engine.Step();
    done.Play();
    done.Restart();
    // On a live tween From moves the object at once, so a stale handle that still had an effect
    // would put it at 9.
    done.From(Vec3(9.0f));
    engine.Step();
    EXPECT_FALSE(done.IsActive()) << "a finished tween cannot be revived";
    EXPECT_EQ(obj.position(), Vec3(1, 0, 0));

    Tween orphan;
    {
        // The engine dies at the end of this block while the handle lives on. The calls after it
        // must notice that the player is gone instead of reaching into it.
        Engine other({.echoLog = false}, HeadlessServices());
        orphan = other.tweens().Move(other.CreateObject("o"), {1, 0, 0}, 1.0f);
        other.Step();
    }
    orphan.Play();
    orphan.Complete();
    EXPECT_FALSE(orphan.IsActive());
}

TEST_F(TweenTest, BadInputIsReportedWithWhereAndWhat) {
    struct Case {
        std::function<void()> act;
        std::vector<std::string> words;
    };
    Tween seq = tweens.Sequence();
    Tween taken = tweens.Scale(obj, 1.0f, 1.0f);
    seq.Append(taken);
    const std::vector<Case> cases = {
        {[&] { tweens.Move(obj, {1, 0, 0}, -1.0f); }, {"cube", "duration", "-1"}},
        {[&] { tweens.Move(obj, {1, 0, 0}, 1.0f).SetLoops(0); }, {"cube", "SetLoops(0)"}},
        {[&] { tweens.Sequence().Append(taken); }, {"Append", "already belongs to a sequence"}},
        {[&] { taken.Kill(); }, {"cube", "Kill", "inside a sequence"}},
        {[&] { tweens.Move(obj, {1, 0, 0}, 1.0f).From(2.0f); }, {"cube", "From(2"}},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines apart, so exactly one warning has to come
        // from the call under test.
        LogCapture log(engine.log());
        c.act();
        // ASSERT rather than EXPECT, because the lines below read element 0.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        // Only fragments are looked for: the object's name, the call and the value. The rest of
        // the wording may change freely.
        for (const auto& word : c.words) EXPECT_NE(log.lines()[0].text.find(word), std::string::npos) << log.lines()[0].text;
    }
    // Both the second Append and the Kill were refused, not just reported, so the tween still
    // belongs to seq.
    EXPECT_TRUE(taken.IsActive()) << "the sequence still holds it";
}

TEST_F(TweenTest, TweenAnimationAutoplaysRestartsAndRewindsToItsFirstStartValue) {
    auto& button = engine.CreateObject("button");
    auto& anim = obj.AddComponent<TweenAnimation>();
    // The component sits on obj but animates another object, so the checks look at the button's
    // scale.
    anim.target = &button;
    anim.to = Vec3(2.0f);
    anim.duration = 0.5f;
    anim.ease = Ease::Linear;
    anim.loops = -1;
    anim.loopType = LoopType::Yoyo;

    engine.Step();  // OnStart makes the animation; it plays in that step already
    EXPECT_TRUE(anim.IsPlaying());
    // With the step above this makes 15 frames, half of the 0.5 s pass from 1 to 2. The 30 frames
    // after that lead to the middle of the way back, again 1.5.
    engine.Advance(14);
    EXPECT_TRUE(Near(button.localScale(), Vec3(1.5f), 1e-3f));
    engine.Advance(30);
    EXPECT_TRUE(Near(button.localScale(), Vec3(1.5f), 1e-3f)) << "on the way back";

    anim.Rewind();
    anim.Pause();
    EXPECT_EQ(button.localScale(), Vec3(1.0f));
    engine.Advance(10);
    EXPECT_EQ(button.localScale(), Vec3(1.0f));
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_FALSE(tweens.IsTweening(button));

    // A scale set from outside must not become the new start. After the restart, 15 frames from 1
    // give 1.5; from 3 they would give 2.5.
    button.SetLocalScale(Vec3(3.0f));
    anim.Restart();
    EXPECT_EQ(button.localScale(), Vec3(1.0f)) << "every play starts from the first start value";
    engine.Advance(15);
    EXPECT_TRUE(Near(button.localScale(), Vec3(1.5f), 1e-3f));

    auto& idle = engine.CreateObject("idle");
    auto& still = idle.AddComponent<TweenAnimation>();
    // Has to be set before the first step, since OnStart is where the animation is made.
    still.autoPlay = false;
    engine.Advance(5);
    EXPECT_FALSE(still.IsPlaying());
    EXPECT_EQ(idle.localScale(), Vec3(1.0f));
}

}  // namespace
}  // namespace ws
