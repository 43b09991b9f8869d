// Player input: swipe thresholds, key priority, the task counter holding input back, the restart key and
// the swipe sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "motion/GetInput.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "support/TestBoard.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/ScriptedInput.h"
#include "support/ChannelRecorder.h"

namespace ws {
namespace {

// Scripts touches and keys into a headless engine and checks which directions, restart requests
// and swipe sounds come out. Each test queues input on the scripted source, lets an engine step
// hand it to the GetInput component, then reads recorders listening on its channels. Those
// channels are static members, so tests can raise the task counter or the sound switch directly,
// without a board or a sound manager.
class GetInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clip has to be in place before any direction is accepted, as one test looks for its
        // name among the played sounds. The step gives the engine a first frame before a test
        // scripts input.
        input.swipe_Clip = std::make_shared<AudioClip>(AudioClip{"swipe", 0.2});
        engine.Step();
    }

    // One touch from `from` to `to`, ending `seconds` of wall clock after it began.
    void Swipe(Vec2 from, Vec2 to, float seconds) {
        // Begin and end go into separate frames. The second step carries the wall-clock time, so
        // the release is seen that many seconds after the touch began.
        script.BeginTouch(from);
        engine.Step();
        script.EndTouch(to);
        engine.Step(seconds);
    }

    // Hands back the direction raised since the last call, or nullopt for none, and empties the
    // recorder so that the next table row starts fresh. A double raise fails the check but does
    // not end the test.
    std::optional<Vec2> TakeRaised() {
        std::optional<Vec2> last;
        if (!raised.calls().empty()) last = raised.calls().back();
        EXPECT_LE(raised.calls().size(), 1u);
        raised.Clear();
        return last;
    }

    const std::vector<SoundPlay>& Plays() { return static_cast<HeadlessAudio&>(engine.audio()).plays(); }

    // Members are built in this order: script and input refer into the engine, so it has to come
    // first and is destroyed last.
    Engine engine{{.echoLog = false}, HeadlessServices()};
    ScriptedInput& script = static_cast<ScriptedInput&>(engine.inputSource());
    GetInput& input = test::CreateInput(engine);
    test::ChannelRecorder<Vec2> raised{GetInput::moveDir};
    test::ChannelRecorder<> restarts{GetInput::ResetLevel};
};

TEST_F(GetInputTest, SwipeNeedsToBeQuickAndLongerThanTheThreshold) {
    struct Case {
        Vec2 displacement;
        float seconds;
        std::optional<Vec2> expected;
    };
    // Rows come in pairs around the limits: 0.31 s is too slow and 0.29 s quick enough, while
    // exactly 50 along one axis raises nothing and 50.5 does. In the last row the larger axis
    // decides, so 10 sideways does not stop it counting as down.
    const std::vector<Case> cases{
        {{200, 0}, 0.31f, std::nullopt},
        {{200, 0}, 0.29f, Direction::right},
        {{-200, 0}, 0.29f, Direction::left},
        {{60, 60}, 0.1f, Direction::up},  // a tie counts as vertical
        {{60, -60}, 0.1f, Direction::down},
        {{50, 0}, 0.1f, std::nullopt},
        {{50.5f, 0}, 0.1f, Direction::right},
        {{0, -50}, 0.1f, std::nullopt},
        {{10, -50.5f}, 0.1f, Direction::down},
    };
    const Vec2 start{100, 300};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displacement.x << "," << c.displacement.y << " in " << c.seconds);
        Swipe(start, start + c.displacement, c.seconds);
        EXPECT_EQ(TakeRaised(), c.expected);
    }
}

TEST_F(GetInputTest, OnlyTheFirstReleasedKeyOrArrowCounts) {
    struct Case {
        std::vector<Key> released;
        std::optional<Vec2> expected;
    };
    // Priority is fixed as left, right, up, down, whatever the tapping order: A wins over D in
    // both orders, and S, W, D together give right. Arrows follow the same ranking, as Down with
    // Left gives left.
    const std::vector<Case> cases{
        {{Key::A, Key::D}, Direction::left},
        {{Key::D, Key::A}, Direction::left},
        {{Key::S, Key::W, Key::D}, Direction::right},
        {{Key::S, Key::W}, Direction::up},
        {{Key::S}, Direction::down},
        {{Key::Q}, std::nullopt},
        {{Key::Up}, Direction::up},
        {{Key::Down, Key::Left}, Direction::left},
        {{Key::Right}, Direction::right},
        {{Key::Down}, Direction::down},
    };
    for (const Case& c : cases) {
        // The index comes from the address of the row, which works only because c is a reference
        // into the vector and not a copy.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        for (Key k : c.released) script.TapKey(k);
        engine.Step();
        EXPECT_EQ(TakeRaised(), c.expected);
    }
}

TEST_F(GetInputTest, InputWhileStepsRunIsDroppedNotRemembered) {
    // A count of one stands for a running step. The keys and the swipe all arrive while it is
    // held; the extra frames after its release would expose any input that had been queued. The
    // later X tap shows that restart works once the counter is back at zero.
    GetInput::TaskRunning.Raise(1);
    script.TapKey(Key::D);
    script.TapKey(Key::X);
    engine.Step();
    Swipe({0, 0}, {200, 0}, 0.1f);
    GetInput::TaskRunning.Raise(-1);
    engine.Advance(2);
    EXPECT_TRUE(raised.calls().empty());
    EXPECT_EQ(restarts.count(), 0u);

    script.TapKey(Key::X);
    engine.Step();
    EXPECT_EQ(restarts.count(), 1u);
}

TEST_F(GetInputTest, CounterNeverGoesBelowZeroAndIsResetByLoads) {
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    GetInput& listening = test::CreateInput(engine);  // enabled after the manager: hears level loads
    struct Step {
        int change;
        int expected;
    };
    // The clamp applies at each change and leaves no debt: from 2, a change of -3 gives 0, and the
    // following 3 then gives 3, not 2.
    for (const Step s : {Step{-1, 0}, Step{1, 1}, Step{-1, 0}, Step{-1, 0}, Step{2, 2}, Step{-3, 0}, Step{3, 3}}) {
        GetInput::TaskRunning.Raise(s.change);
        EXPECT_EQ(listening.totalBgTask, s.expected);
        EXPECT_EQ(GetInput::GetTaskRunningValue.Ask(), s.expected);
    }
    GameManager::instance->LevelLoad.Raise();
    EXPECT_EQ(listening.totalBgTask, 0);
    // The counter is raised again because the level load has just cleared it; otherwise the reset
    // channel would have nothing to prove.
    GetInput::TaskRunning.Raise(2);
    GetInput::_ResetVariablesValues.Raise();
    EXPECT_EQ(listening.totalBgTask, 0);
}

TEST_F(GetInputTest, EveryAcceptedDirectionPlaysTheSwipeSoundAtARandomPitch) {
    for (int i = 0; i < 20; ++i) {
        script.TapKey(i % 2 ? Key::W : Key::A);
        engine.Step();
    }
    Swipe({0, 0}, {0, 10}, 0.1f);  // too short: no direction, no sound
    ASSERT_EQ(Plays().size(), 20u);
    // Each extreme starts at the opposite end of the allowed range, so the first pitch replaces
    // both. Twenty equal pitches would leave them equal and fail the last check.
    float lowest = 3.0f, highest = 0.5f;
    for (const SoundPlay& p : Plays()) {
        EXPECT_EQ(p.clip, "swipe");
        EXPECT_GE(p.pitch, 0.5f);
        EXPECT_LE(p.pitch, 3.0f);
        lowest = std::min(lowest, p.pitch);
        highest = std::max(highest, p.pitch);
    }
    EXPECT_LT(lowest, highest) << "the pitch varies";
}

TEST_F(GetInputTest, SoundSwitchSetsTheSwipeVolume) {
    SoundManager::UpdateAudio.Raise(0);
    EXPECT_FLOAT_EQ(input.myAudioSource->volume, 0.0f);
    SoundManager::UpdateAudio.Raise(1);
    EXPECT_FLOAT_EQ(input.myAudioSource->volume, 1.0f);
}

}  // namespace
}  // namespace ws
